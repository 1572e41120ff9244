#pragma once
// The MiniBar: the compact capsule that stands in for the jukebox.
//
// It owns no playback state. It is a view of the jukebox core that the
// JukeboxHost it was opened by offers: its buttons and keys run the core's
// transport commands (never with the record changer), and its counter and
// time boxes are drawn from the core's change signal as far as they differ
// from what the bar last showed. It runs modally inside the main window's
// "MiniBar" command (ToggleMiniBar) while the main window is hidden.
//
// Everything here runs on the user-interface thread. What the bar shows is
// kept in a surface of its own: the face, the boxes and the pressed looks
// are drawn into it as they change, and paintEvent only copies it out.

#include <QDialog>
#include <QPoint>
#include <QRegion>
#include <array>
#include <optional>
#include <string>

#include "core/NowPlaying.h"
#include "platform/Surface.h"
#include "platform/WindowOutline.h"
#include "platform/WindowPlacement.h"
#include "skin/SkinLayout.h"
#include "ui/FaceAccessible.h"
#include "ui/TransportKeys.h"

namespace ui {
class JukeboxHost;
}

class CMiniBarDlg : public QDialog, public ui::AccessibleFace {
    Q_OBJECT
public:
    // The seven elements in the order clicks are tested.
    enum class Element { Previous, Play, Pause, Stop, Next, Restore, Close };
    static constexpr int kElementCount = 7;

    static constexpr int kWidth = 277;
    static constexpr int kHeight = 31;
    static constexpr QRect kTrackNumberBox{8, 8, 25, 15};
    static constexpr QRect kTimeBox{179, 8, 36, 15};

    // What the bar's modal run ends with besides QDialog's Accepted (restore
    // button, Enter) and Rejected (Escape): the close button, after which the
    // main window ends as its own close button ends it.
    static constexpr int kClosedResult = 2;

    // The bar's initialisation: pictures, elements, shape, the stored place
    // ("Minibar Xpos", "Minibar Ypos") and, with a place, "Minibar on top";
    // then it becomes its host's OpenMiniBar() and accepts dropped files. The host
    // is the main window that opens the bar and outlives it.
    explicit CMiniBarDlg(ui::JukeboxHost& host, QWidget* parent = nullptr);
    // Stores the bar's place and clears its host's OpenMiniBar().
    ~CMiniBarDlg() override;

    // Draws what changed of the counter and the time.
    void ShowChanges(const core::NowPlaying& now);
    // Draw into the boxes at once: the text given, and "%d" of n or three
    // spaces when n is 0; "Arial Bold" 11 points in RGB(180, 255, 240) on black.
    void ShowMiniTime(const std::string& text);
    void ShowMiniTrackNumber(int n);

    // Ends the bar as its restore button does: ends the modal loop with OK.
    void EndLikeRestoreButton();
    // Ends the bar as its close button does: ends the modal loop with
    // kClosedResult.
    void EndLikeCloseButton();

    // Union of the ellipse (0,0)-(31,31), the rectangle (15,0)-(262,31) and
    // the ellipse (246,0)-(277,31), right and bottom edges exclusive.
    static QRegion MiniBarShape();
    // The same outline in the image pixels of a picture scale.
    static QRegion MiniBarShape(int scale);

    const skin::SkinElement& ElementAt(Element e) const { return elements_[static_cast<int>(e)]; }
    // The first element with x + 1 < px < x + w - 1 and y + 1 < py < y + h - 1.
    std::optional<Element> HitTest(QPoint p) const;
    std::optional<Element> PressedElement() const { return pressed_; }
    // Whether the stored place was applied at initialisation.
    bool PositionApplied() const { return positionApplied_; }
    // What the bar shows.
    QImage Picture() { return screen_.Snapshot(); }
    // Stores the last place the bar was known at, for an end in which the
    // window system can no longer be asked (the display has gone). Without
    // a known place the stored one stays.
    void SaveKnownPosition();

    // AccessibleFace: the counter, the seven buttons and the time, as
    // assistive technology reads them.
    int FacePartCount() const override;
    ui::FacePart FacePartAt(int index) const override;
    void RunFaceAction(int index, const QString& action) override;
    void SetFaceValue(int, double) override {}

public slots:
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void LoadElements();
    void ApplyStoredPosition();
    // The face whole, then the counter and the time, as a repaint draws them.
    void PaintFace();
    void RunElement(Element e);
    void SavePosition();
    // Where the bar stands on the desktop, in its pixels.
    QPoint DesktopPlace() const;
    // Space, the media keys and Shift with an arrow; false for every other key.
    bool RunKey(int qtKey, Qt::KeyboardModifiers modifiers);

    ui::JukeboxHost& host_;
    // Resources 222 (face) to 229; see the element table in the source.
    std::array<skin::BitmapSlot, 8> bitmaps_;
    std::array<skin::SkinElement, kElementCount> elements_;
    std::optional<Element> pressed_;
    ui::KeyRepeats keyRepeats_;
    int scale_ = 1;  // picture scale of the bar's pictures and surface
    Surface screen_;
    bool positionApplied_ = false;
    // The place taken as the modal run ends, while the bar still has its
    // native window to ask.
    std::optional<QPoint> placeAtEnd_;
    core::NowPlaying seen_;  // what the counter and the time box show
    // Where the window system last said the bar stood, as it moved.
    std::optional<QPoint> knownPlace_;
    // The outline in device pixels, when the window system takes it so;
    // empty when the outline is the window's mask.
    QRegion deviceShape_;
    // Active where the desktop composites (see the jukebox's).
    platform::TranslucentOutline outline_;
    // The bar dragged by its face (by the window manager or by hand).
    platform::WindowDrag drag_;
};

namespace ui {

// The main window's "MiniBar" command. With a MiniBar open it ends that one
// as its restore button does. Otherwise it holds two of the main window's
// workers, takes the main window off the screen, runs a MiniBar modally,
// resumes the workers and then either ends the main window as its close
// button does (the bar ended with kClosedResult) or shows it again.
void ToggleMiniBar(JukeboxHost& host);

}  // namespace ui
