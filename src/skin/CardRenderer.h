#pragma once
// The cards: which face and caption an entry of the browse list gets, and
// how the caption is wrapped and placed on the card.
//
// Nothing is cached: the kind, the caption and the font are worked out at
// every drawing, so a change of the underscore switch shows at the next
// page. DrawCard reads the browse state, so its caller holds state.lock
// (the page drawer for a whole page, the user-interface thread otherwise).

#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "library/BrowseState.h"
#include "platform/Surface.h"
#include "skin/SkinLayout.h"

namespace skin {

enum class CardKind { Blank, Playlist, File, Folder, Drive };

struct CardContent {
    CardKind kind = CardKind::Blank;
    std::string caption;  // bytes, as the entry holds them
};

// Kind and caption of one entry. A name has an ending when its last '.' is
// after its first character; the ending makes a playlist exactly when the
// name's last three characters are "m3u", or when it is ".m3u8", ".pls" or
// ".xspf" in any case (the playlists of other players). Names without an ending are
// drives in the drive view and folders everywhere else. When the listing
// knows what the entry is on disk, that decides instead of the name: a
// folder ("R.E.M.", "Vol. 2") is a folder with its whole name, and a file
// without an ending is a file.
CardContent ClassifyEntry(const std::string& name, bool driveView,
                          library::OnDisk onDisk = library::OnDisk::Unknown);

// What card k of the current page shows: blank when PageOffset + k is not
// below EntryCount (the list is not read then), otherwise the entry's kind
// and caption, with '_' replaced by ' ' when replaceUnderscores is set.
CardContent CardContentFor(const library::BrowseState& state, int k, bool replaceUnderscores);

// The face a kind is drawn with (never NewCardFace).
const BitmapSlot* CardFaceFor(const SkinLayout& layout, CardKind kind);

// Where a caption goes. The text rectangle is the card less 5 pixels at the
// sides and 3 at the top and bottom (one pixel further right when pressed);
// its top is moved down by d = (card height - h - 6) / 2 when d is positive,
// h being the height of the wrapped lines, and further down to clearTop
// pixels below the card's top when it would start above that (the badge of
// a folder's or playlist's face). Only whole lines are kept: a caption with
// more lines than fit ends its last line with an ellipsis, and a word wider
// than the rectangle is shortened with one.
struct CaptionLayout {
    QRect clip;                  // the text rectangle after the move; drawing is cut to it
    std::vector<QString> lines;  // the caption broken at spaces
    std::vector<int> lineLeft;   // x of each line, centred in the rectangle
    int firstTop = 0;            // top of the first line
    int lineHeight = 0;
};
CaptionLayout LayOutCaption(const QRect& card, int cardState, const QString& caption,
                            const QFontMetrics& metrics, int clearTop = 0);

// Folder and playlist faces carry their kind's word in a tab in the top-left
// corner, down to this many pixels below the card's top; their captions
// keep below it.
inline constexpr int kBadgeBottom = 13;

// Breaks text at spaces so that each line fits width where it can; a word
// wider than the width stands on a line of its own.
std::vector<QString> WrapAtSpaces(const QString& text, int width, const QFontMetrics& metrics);

// Draws card k of the page, state 0 normal or 1 pressed, into the target
// and asks for an update of the card's rectangle. Cards outside 0 <=
// k < CardCount draw nothing.
void DrawCard(Surface& target, const SkinLayout& layout, const library::BrowseState& state, int k,
              int cardState, bool replaceUnderscores);

// The same for a caller that holds the target's lock already (a whole page
// drawn under one lock). Returns the card's rectangle within the image.
QRect DrawCardInto(QImage& target, const SkinLayout& layout, const library::BrowseState& state,
                   int k, int cardState, bool replaceUnderscores);

}  // namespace skin
