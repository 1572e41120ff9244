#include "ui/MiniBarDlg.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QUrl>
#include <QWindow>
#include <algorithm>

#include "core/Commands.h"
#include "platform/DriveMap.h"
#include "platform/PixelScale.h"
#include "platform/WindowPlacement.h"
#include "res/Bitmaps.h"
#include "res/Menus.h"
#include "settings/OptionFlags.h"
#include "settings/SettingsTable.h"
#include "skin/Drawing.h"
#include "skin/Fonts.h"
#include "skin/TextBoxes.h"
#include "ui/DropPaths.h"
#include "ui/JukeboxHost.h"
#include "ui/TransportKeys.h"

namespace {

const QColor kMiniTextColour(180, 255, 240);

struct ElementSpec {
    int x;
    int bitmapId;
};
// Every button is 24 x 24 at y 3, in the order clicks are tested.
constexpr ElementSpec kElementSpecs[CMiniBarDlg::kElementCount] = {
    {39, 228},   // previous
    {66, 227},   // play
    {94, 226},   // pause
    {121, 229},  // stop
    {148, 225},  // next
    {221, 224},  // restore
    {248, 223},  // close
};
constexpr int kFaceBitmap = 222;

int SlotOf(int bitmapId) {
    return bitmapId - kFaceBitmap;
}

bool Inside(const skin::SkinElement& e, QPoint p) {
    return e.x + 1 < p.x() && p.x() < e.x + e.width - 1 && e.y + 1 < p.y() &&
           p.y() < e.y + e.height - 1;
}

bool InsideTimeBox(QPoint p) {
    return 179 < p.x() && p.x() < 215 && 8 < p.y() && p.y() < 23;
}

}  // namespace

CMiniBarDlg::CMiniBarDlg(ui::JukeboxHost& host, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      host_(host),
      screen_(QSize(kWidth, kHeight)) {
    setWindowTitle("Quaverly!");
    ui::InstallFaceAccessibility();
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Cut by transparency where the desktop composites, as the jukebox is;
    // chosen before the stored place makes the native window.
    outline_.Choose(*this);
    // The bar's pictures are drawn at its screen's scale; its numbers stay
    // in the bar's own pixels.
    scale_ = platform::PictureScale(devicePixelRatioF());
    screen_.Resize(QSize(kWidth, kHeight), scale_);
    screen_.SetUpdateCallback(
        [this](const QRect& r) { QMetaObject::invokeMethod(this, [this, r] { update(r); }); });

    LoadElements();
    // As the jukebox's: at a whole ratio above 1 the outline is cut at the
    // screen's resolution when the bar is shown.
    if (outline_.Active())
        outline_.SetOutline({{QRect(0, 0, 31, 31), true},
                             {QRect(15, 0, 262 - 15, 31), false},
                             {QRect(246, 0, 277 - 246, 31), true}},
                            QSize(kWidth, kHeight));
    else if (scale_ > 1 && devicePixelRatioF() == scale_ && platform::CanShapeInDevicePixels())
        deviceShape_ = MiniBarShape(scale_);
    else
        setMask(MiniBarShape());
    ApplyStoredPosition();
    PaintFace();
    // The bar shows the jukebox's counter and time as they change.
    seen_ = host_.Core().Now();
    connect(&host_.Core(), &core::Commands::Changed, this, &CMiniBarDlg::ShowChanges);
    host_.SetOpenMiniBar(this);
    setAcceptDrops(true);
}

CMiniBarDlg::~CMiniBarDlg() {
    SavePosition();
    if (host_.OpenMiniBar() == this)
        host_.SetOpenMiniBar(nullptr);
    screen_.SetUpdateCallback(nullptr);
}

void CMiniBarDlg::LoadElements() {
    for (int id = kFaceBitmap; id <= 229; ++id) {
        // A picture that cannot be had leaves its element without a look;
        // clicks on it still work.
        QImage image = res::BuiltInBitmapAt(id, scale_);
        if (!image.isNull())
            image = image.convertToFormat(QImage::Format_RGB32);
        bitmaps_[SlotOf(id)].image = image;
    }
    for (int i = 0; i < kElementCount; ++i) {
        elements_[i] = skin::SkinElement{kElementSpecs[i].x, 3, 24, 24,
                                         &bitmaps_[SlotOf(kElementSpecs[i].bitmapId)]};
    }
}

QRegion CMiniBarDlg::MiniBarShape() {
    return MiniBarShape(1);
}

QRegion CMiniBarDlg::MiniBarShape(int scale) {
    const auto box = [scale](int x, int y, int w, int h) {
        return QRect(x * scale, y * scale, w * scale, h * scale);
    };
    QRegion shape(box(0, 0, 31, 31), QRegion::Ellipse);
    shape = shape.united(box(15, 0, 262 - 15, 31));
    return shape.united(QRegion(box(246, 0, 277 - 246, 31), QRegion::Ellipse));
}

void CMiniBarDlg::ApplyStoredPosition() {
    const int x = settings::ReadPosition(settings::kMinibarXpos);
    const int y = settings::ReadPosition(settings::kMinibarYpos);
    if (!settings::IsPlaced(x, y))
        return;

    if (settings::options::MinibarOnTop())
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The stored place is in the desktop's pixels (see platform/PixelScale.h).
    // A place that no screen shows any more (a monitor was unplugged) would
    // leave the bar out of reach: it comes back on the primary screen. A
    // place partly off screen is the user's choice and stays.
    platform::PlaceWindowAtStored(*this, QPoint(x, y), QSize(kWidth, kHeight));
    positionApplied_ = true;
}

QPoint CMiniBarDlg::DesktopPlace() const {
    // The window system's answer, also for a minimised bar: where it would
    // come back.
    return platform::WindowPlaceOnDesktop(*this);
}

void CMiniBarDlg::done(int result) {
    placeAtEnd_ = DesktopPlace();
    QDialog::done(result);
}

void CMiniBarDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (internalWinId())
        knownPlace_ = DesktopPlace();
}

void CMiniBarDlg::SaveKnownPosition() {
    if (!platform::WindowPlacesKnown())
        return;
    if (const std::optional<QPoint> place = placeAtEnd_ ? placeAtEnd_ : knownPlace_) {
        settings::WritePosition(settings::kMinibarXpos, place->x());
        settings::WritePosition(settings::kMinibarYpos, place->y());
    }
}

void CMiniBarDlg::SavePosition() {
    if (!platform::WindowPlacesKnown())
        return;
    const QPoint place = placeAtEnd_.value_or(DesktopPlace());
    settings::WritePosition(settings::kMinibarXpos, place.x());
    settings::WritePosition(settings::kMinibarYpos, place.y());
}

void CMiniBarDlg::PaintFace() {
    skin::DrawBitmapAt(screen_, &bitmaps_[SlotOf(kFaceBitmap)], 0, 0);
    const core::Commands& jukebox = host_.Core();
    ShowMiniTrackNumber(jukebox.SongsLeft());
    ShowMiniTime(jukebox.ShowElapsed() ? jukebox.ElapsedText() : jukebox.RemainingText());
}

void CMiniBarDlg::ShowChanges(const core::NowPlaying& now) {
    if (now.counter != seen_.counter)
        ShowMiniTrackNumber(now.counter);
    if (now.timeText != seen_.timeText)
        ShowMiniTime(now.timeText);
    seen_ = now;
    ui::NotifyFaceChanged(*this);
}

void CMiniBarDlg::ShowMiniTime(const std::string& text) {
    skin::DrawTextBox(screen_, kTimeBox, text, skin::MakeSkinFont("Arial Bold", 110),
                      kMiniTextColour, Qt::black);
}

void CMiniBarDlg::ShowMiniTrackNumber(int n) {
    skin::DrawTextBox(screen_, kTrackNumberBox, skin::TrackNumberText(n),
                      skin::MakeSkinFont("Arial Bold", 110), kMiniTextColour, Qt::black);
}

void CMiniBarDlg::EndLikeRestoreButton() {
    accept();
}

void CMiniBarDlg::EndLikeCloseButton() {
    done(kClosedResult);
}

std::optional<CMiniBarDlg::Element> CMiniBarDlg::HitTest(QPoint p) const {
    for (int i = 0; i < kElementCount; ++i)
        if (Inside(elements_[i], p))
            return static_cast<Element>(i);
    return std::nullopt;
}

void CMiniBarDlg::RunElement(Element e) {
    switch (e) {
        case Element::Previous:
            host_.Core().Previous(false);
            break;
        case Element::Play:
            host_.Core().Play(false);
            break;
        case Element::Pause:
            host_.Core().Pause();
            break;
        case Element::Stop:
            host_.Core().Stop();
            break;
        case Element::Next:
            host_.Core().Next(false);
            break;
        case Element::Restore:
            EndLikeRestoreButton();
            break;
        case Element::Close:
            EndLikeCloseButton();
            break;
    }
}

namespace {

// The bar's parts for assistive technology: the counter, the buttons in the
// order of their elements, then the time.
constexpr const char* kElementNames[CMiniBarDlg::kElementCount] = {
    "Previous", "Play", "Pause", "Stop", "Next", "Restore", "Close"};

}  // namespace

int CMiniBarDlg::FacePartCount() const {
    return kElementCount + 2;
}

ui::FacePart CMiniBarDlg::FacePartAt(int index) const {
    ui::FacePart part;
    if (index == 0) {
        part.role = QAccessible::StaticText;
        part.name = seen_.counter <= 0   ? QStringLiteral("No songs left")
                    : seen_.counter == 1 ? QStringLiteral("1 song left")
                                         : QStringLiteral("%1 songs left").arg(seen_.counter);
        part.rect = kTrackNumberBox;
        return part;
    }
    if (index == kElementCount + 1) {
        const QString text = QString::fromLatin1(seen_.timeText.c_str()).trimmed();
        part.role = QAccessible::StaticText;
        part.name = host_.Core().ShowElapsed() ? QStringLiteral("Time played")
                                               : QStringLiteral("Time left");
        if (!text.isEmpty())
            part.name += ' ' + text;
        part.rect = kTimeBox;
        part.actions = {QAccessibleActionInterface::pressAction()};
        return part;
    }
    if (index < 0 || index > kElementCount + 1)
        return part;
    const skin::SkinElement& e = elements_[index - 1];
    part.role = QAccessible::Button;
    part.name = QString::fromLatin1(kElementNames[index - 1]);
    part.rect = QRect(e.x, e.y, e.width, e.height);
    part.actions = {QAccessibleActionInterface::pressAction()};
    const auto element = static_cast<Element>(index - 1);
    part.checked = (element == Element::Play && seen_.active && !seen_.paused) ||
                   (element == Element::Pause && seen_.active && seen_.paused);
    return part;
}

void CMiniBarDlg::RunFaceAction(int index, const QString&) {
    if (index == kElementCount + 1)
        host_.Core().ToggleTimeDisplay();
    else if (index >= 1 && index <= kElementCount)
        RunElement(static_cast<Element>(index - 1));
}

void CMiniBarDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect r = event->rect();
    auto lock = screen_.Lock();
    // The same rectangle of the surface's finer pixels (see the jukebox's
    // paint): a copy on a screen of whole ratio, drawn down on a fractional.
    const QImage& image = screen_.Image();
    const qreal scale = image.devicePixelRatio();
    if (scale != devicePixelRatioF())
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(r), image,
                      QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale));
    outline_.Cut(painter, *this, r);
}

void CMiniBarDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!deviceShape_.isEmpty())
        platform::ShapeWindowInDevicePixels(*this, deviceShape_);
    outline_.Apply(*this);
    PaintFace();
}

void CMiniBarDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    if (auto hit = HitTest(p)) {
        skin::DrawElement(screen_, ElementAt(*hit), 1);
        pressed_ = hit;
        RunElement(*hit);
        return;
    }
    if (InsideTimeBox(p)) {
        pressed_.reset();
        host_.Core().ToggleTimeDisplay();
        return;
    }
    // Any other spot drags the whole bar.
    QDialog::mousePressEvent(event);
    drag_.Start(*this, event->globalPosition());
}

void CMiniBarDlg::mouseMoveEvent(QMouseEvent* event) {
    if (drag_.ByHand() && (event->buttons() & Qt::LeftButton))
        drag_.Follow(*this, event->globalPosition());
    QDialog::mouseMoveEvent(event);
}

void CMiniBarDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        drag_.Stop();
        if (pressed_) {
            skin::DrawElement(screen_, ElementAt(*pressed_), 0);
            pressed_.reset();
        }
    }
    QDialog::mouseReleaseEvent(event);
}

void CMiniBarDlg::keyPressEvent(QKeyEvent* event) {
    // The bar has no buttons of the dialog kind, so Enter would do nothing
    // by itself; it ends the bar like OK, as Escape ends it like Cancel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    // A held transport key acts once, as on the jukebox.
    if (keyRepeats_.IsRepeat(*event) && ui::TransportKeyFor(event->key()) != ui::TransportKey::None)
        return;
    if (RunKey(event->key(), event->modifiers()))
        return;
    QDialog::keyPressEvent(event);
}

void CMiniBarDlg::keyReleaseEvent(QKeyEvent* event) {
    keyRepeats_.Released(*event);
    QDialog::keyReleaseEvent(event);
}

bool CMiniBarDlg::RunKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The same keys as the jukebox's transport, without the record changer,
    // as the bar's buttons.
    if (const int seconds = ui::SeekSecondsFor(qtKey, modifiers)) {
        ui::RunSeekKey(host_.Core(), seconds, false);
        return true;
    }
    const ui::TransportKey key = ui::TransportKeyFor(qtKey);
    if (key == ui::TransportKey::None)
        return false;
    ui::RunTransportKey(host_.Core(), key, false);
    return true;
}

void CMiniBarDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu;
    res::FillContextMenu(menu, true, host_.Core().Now().shuffle);
    const int command = res::CommandOf(menu.exec(event->globalPos()));
    // The commands are the main window's, as on its own menu.
    if (command != 0)
        host_.RunMenuCommand(command);
}

void CMiniBarDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMiniBarDlg::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMiniBarDlg::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    // In the order the file manager gives them, as dropped on the jukebox.
    host_.Core().OpenPaths(ui::LocalPathsOf(*event->mimeData()));
}

namespace ui {

void ToggleMiniBar(JukeboxHost& host) {
    if (CMiniBarDlg* open = host.OpenMiniBar()) {
        open->EndLikeRestoreButton();
        return;
    }
    host.PauseForMiniBar();
    QWidget* main = host.MainWidget();
    // Where the main window stands, as the window system says: it comes
    // back there.
    const QPoint mainPlace = main ? platform::WindowPlaceOnDesktop(*main) : QPoint();
    if (main) {
        // Hidden without QDialog::setVisible: a dialog hidden that way ends
        // its modal loop, and the main window's loop must go on. It is marked
        // minimised only once hidden: an iconify request sent to the window
        // manager while the window is still mapped can be carried out after
        // the window has come back, leaving it iconified behind the user.
        main->QWidget::setVisible(false);
        main->setWindowState(main->windowState() | Qt::WindowMinimized);
    }
    int result = QDialog::Rejected;
    {
        // The bar's window goes (and its place is stored) as its modal run
        // ends, before the main window comes back.
        CMiniBarDlg bar(host);
        result = bar.exec();
    }
    host.ResumeAfterMiniBar();
    // Placed while still hidden: a window manager manages a hidden window
    // anew as it comes back and shows it where it then stands, which would
    // otherwise be where Qt last believed it stood (0,0 for a window the
    // window manager placed itself).
    if (main)
        platform::PlaceWindowAt(*main, mainPlace);
    if (result == CMiniBarDlg::kClosedResult) {
        host.CloseLikeCloseButton();
    } else if (main) {
        main->showNormal();
    }
}

}  // namespace ui
