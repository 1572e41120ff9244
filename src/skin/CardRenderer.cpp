/*
 * Turns one slot of the browse page into a painted card. The slot's entry is first classified into
 * a kind and a caption; the kind picks the face bitmap and decides whether room is kept for a
 * badge, and the caption is wrapped, shortened and centred before it is painted over the face.
 * DrawCardInto works on a plain image and returns the area it covers, while DrawCard runs it under
 * the surface's lock and then asks for that area to be updated.
 */
#include "skin/CardRenderer.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>

#include "platform/MediaEndings.h"
#include "platform/PixelScale.h"
#include "skin/Drawing.h"
#include "skin/Fonts.h"

namespace skin {

CardContent ClassifyEntry(const std::string& name, bool driveView, library::OnDisk onDisk) {
    // Tested before the dot, so a folder known as such keeps its whole name: "Vol.2" is not cut to
    // "Vol".
    if (!driveView && onDisk == library::OnDisk::Folder)
        return {CardKind::Folder, name};
    // The last dot counts, and one in first place does not: "a.b.mp3" becomes "a.b", while ".mp3"
    // stays whole.
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        // The jukebox's own m3u files by their last three characters, in
        // lower case only; the playlists of other players by their ending
        // in any case.
        const bool playlist = (name.size() >= 3 && name.compare(name.size() - 3, 3, "m3u") == 0) ||
                              platform::IsModernPlaylistName(name);
        return {playlist ? CardKind::Playlist : CardKind::File, name.substr(0, dot)};
    }
    if (driveView)
        return {CardKind::Drive, name};
    // Without a usable dot, an entry of unknown kind is taken for a folder.
    return {onDisk == library::OnDisk::File ? CardKind::File : CardKind::Folder, name};
}

CardContent CardContentFor(const library::BrowseState& state, int k, bool replaceUnderscores) {
    const int64_t i = int64_t{state.pageOffset} + k;
    // The list never shrinks and may hold stale names past EntryCount, so
    // only the count decides; the size check merely guards against a list
    // that was never grown to the count.
    if (i < 0 || i >= state.entryCount || i >= static_cast<int64_t>(state.browseList.size()))
        return {};
    const auto index = static_cast<size_t>(i);
    // onDisk may be shorter than the list; entries beyond its end count as Unknown.
    const library::OnDisk onDisk =
        index < state.onDisk.size() ? state.onDisk[index] : library::OnDisk::Unknown;
    CardContent content =
        ClassifyEntry(state.browseList[index], state.browseFolder.empty(), onDisk);
    // Done after classifying, so the ending is judged on the name as it is stored.
    if (replaceUnderscores)
        std::replace(content.caption.begin(), content.caption.end(), '_', ' ');
    return content;
}

const BitmapSlot* CardFaceFor(const SkinLayout& layout, CardKind kind) {
    switch (kind) {
        case CardKind::Playlist:
            return layout.playlistCardFace;
        case CardKind::Folder:
            return layout.albumCardFace;
        default:
            return layout.cardFace;
    }
}

// Greedy wrap: a word joins the line while the result still fits. Splitting an empty text gives
// one empty word, so there is at least one line. A word wider than the width gets a line of its
// own, left for LayOutCaption to shorten.
std::vector<QString> WrapAtSpaces(const QString& text, int width, const QFontMetrics& metrics) {
    const QStringList words = text.split(QLatin1Char(' '));
    std::vector<QString> lines;
    QString line = words.front();
    for (qsizetype w = 1; w < words.size(); ++w) {
        QString candidate = line + QLatin1Char(' ') + words[w];
        if (metrics.horizontalAdvance(candidate) <= width) {
            line = std::move(candidate);
        } else {
            // The space the line breaks at belongs to neither line.
            lines.push_back(line);
            line = words[w];
        }
    }
    lines.push_back(line);
    return lines;
}

// Centres the caption in the card, but not above firstFree. For a card at y 0 and 100 high with
// two lines of 15, d is (100 - 30 - 6) / 2 = 32 and the text starts at 35; with clearTop 40 it
// moves down to 40.
CaptionLayout LayOutCaption(const QRect& card, int cardState, const QString& caption,
                            const QFontMetrics& metrics, int clearTop) {
    CaptionLayout out;
    const int shift = cardState != 0 ? 1 : 0;
    const int left = card.x() + 5 + shift;
    const int right = card.x() + card.width() - 5 + shift;
    int top = card.y() + 3;
    const int bottom = card.y() + card.height() - 3;
    const int width = right - left;
    const int64_t firstFree = std::max<int64_t>(top, int64_t{card.y()} + std::max(clearTop, 0));

    out.lines = WrapAtSpaces(caption, width, metrics);
    out.lineHeight = metrics.height();
    // Only whole lines are shown, between the badge (or the top) and the
    // bottom; the last of them takes the rest of the caption and ends with
    // an ellipsis where it runs out of room, and so does a word too wide
    // for any line.
    if (out.lineHeight > 0) {
        // At least one line is kept even when none fits; the clip then cuts it.
        const int64_t fit = std::max<int64_t>(1, (bottom - firstFree) / out.lineHeight);
        if (static_cast<int64_t>(out.lines.size()) > fit) {
            const auto keep = static_cast<size_t>(fit);
            QString rest = out.lines[keep - 1];
            for (size_t i = keep; i < out.lines.size(); ++i)
                rest += QLatin1Char(' ') + out.lines[i];
            out.lines.resize(keep);
            // Wider than the line (the wrap broke it there), so always elided.
            out.lines.back() = metrics.elidedText(rest, Qt::ElideRight, std::max(width, 0));
        }
    }
    for (QString& line : out.lines)
        if (metrics.horizontalAdvance(line) > width)
            line = metrics.elidedText(line, Qt::ElideRight, std::max(width, 0));

    const int64_t h = int64_t{out.lineHeight} * static_cast<int64_t>(out.lines.size());
    const int64_t d = (int64_t{card.height()} - h - 6) / 2;
    if (d > 0)
        top += static_cast<int>(d);
    // Skipped when the badge reaches the bottom margin, since moving the text there would leave it
    // no room.
    if (top < firstFree && firstFree < bottom)
        top = static_cast<int>(firstFree);

    // QRect's corner points are inclusive, hence the -1. A card too small for its margins gives an
    // empty clip, on which DrawCardInto stops before painting.
    out.clip = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    out.firstTop = top;
    // Measured after shortening, so each line is centred by the text really shown.
    for (const QString& line : out.lines)
        out.lineLeft.push_back(left + (width - metrics.horizontalAdvance(line)) / 2);
    return out;
}

QRect DrawCardInto(QImage& target, const SkinLayout& layout, const library::BrowseState& state,
                   int k, int cardState, bool replaceUnderscores) {
    const QRect card = CardRect(layout, k);
    if (card.isEmpty())
        return {};
    const CardContent content = CardContentFor(state, k, replaceUnderscores);

    const BitmapSlot* face = CardFaceFor(layout, content.kind);
    if (face != nullptr && !face->IsEmpty()) {
        // The bitmap holds two faces side by side, and only state 1 takes the right-hand one,
        // whereas any non-zero state shifts the caption by a pixel.
        const int sourceX = cardState == 1 ? card.width() : 0;
        CopyPixels(target, face->image, QRect(sourceX, 0, card.width(), card.height()),
                   card.topLeft());
    }
    // A blank slot still gets its face, which paints over the card shown there before.
    if (content.kind == CardKind::Blank || target.isNull())
        return card & platform::LogicalRect(target);

    const QFont font = MakeSkinFont(layout.cardFont);
    // Measured for the target image, so widths agree with what the painter draws on it.
    const QFontMetrics metrics(font, &target);
    const bool badged = content.kind == CardKind::Folder || content.kind == CardKind::Playlist;
    const CaptionLayout caption = LayOutCaption(card, cardState, ToDisplayText(content.caption),
                                                metrics, badged ? kBadgeBottom : 0);
    if (caption.clip.isEmpty())
        return card & platform::LogicalRect(target);

    QPainter painter(&target);
    painter.setFont(font);
    painter.setPen(FontColour(layout.cardFont));
    painter.setClipRect(caption.clip);
    const int ascent = metrics.ascent();
    for (size_t i = 0; i < caption.lines.size(); ++i) {
        const int64_t lineTop = caption.firstTop + static_cast<int64_t>(i) * caption.lineHeight;
        if (lineTop > caption.clip.bottom())
            break;
        // drawText places the baseline, so the ascent is added to the line's top.
        painter.drawText(QPoint(caption.lineLeft[i], static_cast<int>(lineTop) + ascent),
                         caption.lines[i]);
    }
    return card & platform::LogicalRect(target);
}

void DrawCard(Surface& target, const SkinLayout& layout, const library::BrowseState& state, int k,
              int cardState, bool replaceUnderscores) {
    QRect changed;
    {
        // The guard's scope ends before RequestUpdate, so the lock is held only while drawing.
        auto guard = target.Lock();
        changed = DrawCardInto(target.Image(), layout, state, k, cardState, replaceUnderscores);
    }
    if (!changed.isEmpty())
        target.RequestUpdate(changed);
}

}  // namespace skin
