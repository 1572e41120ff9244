#include "app/JukeboxDlg.h"

#include <unistd.h>
#include <QApplication>
#include <QCloseEvent>
#include <QEnterEvent>
#include <QIcon>
#include <QMoveEvent>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/JukeboxToolTips.h"
#include "library/BrowseState.h"
#include "platform/MessageBox.h"
#include "platform/PixelScale.h"
#include "platform/ScreenUpdates.h"
#include "platform/WindowPlacement.h"
#include "res/Bitmaps.h"
#include "settings/OptionFlags.h"
#include "settings/SettingsTable.h"
#include "skin/CardRenderer.h"
#include "skin/Drawing.h"
#include "skin/SkinFile.h"
#include "skin/TextBoxes.h"
#include "skin/WindowShape.h"
#include "skin/workers/Workers.h"
#include "ui/MiniBarDlg.h"

namespace {

void SavePlace(QPoint where) {
    // Where the window system keeps places to itself, the stored one stays.
    if (!platform::WindowPlacesKnown())
        return;
    settings::WritePosition(settings::kQuaverlyXpos, where.x());
    settings::WritePosition(settings::kQuaverlyYpos, where.y());
}

QIcon ProgramIcon() {
    QIcon icon;
    QImage image = res::BuiltInBitmap(128);
    if (!image.isNull())
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

}  // namespace

CJukeboxDlg::CJukeboxDlg(core::Jukebox& jukebox)
    : jukebox_(jukebox),
      layout_(std::make_shared<skin::SkinLayout>()),
      browse_(jukebox.Browse()),
      backBuffer_(std::make_shared<Surface>()),
      screen_(std::make_shared<Surface>()),
      // A control pressed through the keyboard focus or assistive technology
      // does what a click does, and Shift+Enter or the Queue action on a card
      // what a middle click does.
      focus_(*this, *layout_, *browse_, jukebox,
             {[this](ui::HitTarget t) { RunControl(t, false); },
              [this](int card) { return QueueFolderCard(card); }}),
      face_(*layout_, *browse_, jukebox, focus_,
            {[this](ui::HitTarget t) { RunControl(t, false); },
             [this](int card) { return QueueFolderCard(card); }},
            {[this] { return initialised_ && !shutDown_; },
             [this] { return workers_ ? workers_->TitleLineHeight() : 0; }}) {
    setWindowTitle("Quaverly!");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowIcon(ProgramIcon());
    // Where the desktop composites, the outline is cut by transparency; the
    // choice is made before the native window is.
    outline_.Choose(*this);
    // Every mouse move, not only those with a button held: the title strip
    // must know whether the pointer is over it when nothing is pressed.
    setMouseTracking(true);
    // A screen reader reads the painted face through the parts its face
    // object describes (JukeboxFace.h).
    ui::InstallFaceAccessibility();
    ui::AttachFace(*this, &face_);
}

CJukeboxDlg::~CJukeboxDlg() {
    if (!shutDown_ && initialised_)
        Shutdown();
    ui::AttachFace(*this, nullptr);
}

bool CJukeboxDlg::eventFilter(QObject* watched, QEvent* event) {
    // The window system says when the window stops being on the screen
    // (minimised, on another desktop) and when it is back.
    if (event->type() == QEvent::Expose && watched == windowHandle() && workers_) {
        const bool shown = windowHandle()->isExposed();
        // A translucent window's pixels outside the outline must stay clear,
        // which copies of whole pictures would not keep: its tubes are
        // repainted.
        if (shown) {
            if (!shutDown_ && !outline_.Active())
                bubbleFrames_.Update(*windowHandle(), layout_->scale, *workers_);
            knownPlace_ = platform::WindowPlaceOnDesktop(*this);
        }
        workers_->SetWindowShown(shown);
    }
    if (event->type() == QEvent::PlatformSurface && watched == windowHandle() &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        bubbleFrames_.Drop(workers_.get());
    // A pointer that comes in straight onto the title strip brings no move
    // of its own, only the entry. Its point is taken here, as the window
    // system gives it: the widget's own enter event maps it from the screen
    // with the window's place as Qt last heard it, which after the window
    // manager has placed the window can still be the place asked for.
    if (event->type() == QEvent::Enter && watched == windowHandle())
        HoverAt(static_cast<QEnterEvent*>(event)->position().toPoint());
    return QDialog::eventFilter(watched, event);
}

void CJukeboxDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Before the window is mapped, on whatever native window it has now.
    if (!deviceShape_.isEmpty())
        platform::ShapeWindowInDevicePixels(*this, deviceShape_);
    outline_.Apply(*this);
    if (windowHandle() && !watchingExposure_) {
        windowHandle()->installEventFilter(this);
        watchingExposure_ = true;
    }
}

int CJukeboxDlg::DoModal() {
    Initialise();
    return exec();
}

void CJukeboxDlg::Initialise() {
    if (!initialised_)
        OnInitDialog();
}

void CJukeboxDlg::OnInitDialog() {
    pressed_.reset();
    skin::SkinLayout& layout = *layout_;
    // The pictures are drawn at the scale of the screen the window opens on;
    // every number of the layout stays in skin pixels.
    layout.scale = platform::PictureScale(devicePixelRatioF());
    skin::InitBuiltInSkin(layout);

    std::string skinName = settings::Read(settings::kSkin);
    if (skinName != settings::kNoSkin) {
        auto warn = [](const std::string& text) {
            platform::ShowMessageBox(text, "Quaverly!", platform::Icon::Warning,
                                     platform::Buttons::Ok);
        };
        if (!skin::ApplySkinFile(layout, skinName, warn)) {
            // The next start then uses the built-in skin without a message;
            // the user can choose the skin again in the Options dialog.
            settings::Write(settings::kSkin, settings::kNoSkin);
            warn("Skin load failed");
        }
    }
    skin::FinishGeometry(layout);

    // The window is frameless: its client area is the whole window, and the
    // outline is cut from it with the client-coordinate figures.
    setFixedSize(skin::kMainClientSize);
    backBuffer_->Resize(skin::kMainClientSize, layout.scale);
    screen_->Resize(skin::kMainClientSize, layout.scale);
    // On a screen of whole ratio above 1 the outline is cut at the screen's
    // resolution where the window system allows it (a mask through Qt would
    // round it to whole skin pixels); it is given as the window is shown.
    // A translucent window draws its outline at its own resolution instead.
    if (outline_.Active())
        outline_.SetOutline(skin::OutlineFigures(layout), skin::kMainClientSize);
    else if (layout.scale > 1 && devicePixelRatioF() == layout.scale &&
             platform::CanShapeInDevicePixels())
        deviceShape_ = skin::BuildWindowShape(layout, layout.scale);
    else
        setMask(skin::BuildWindowShape(layout));
    // Workers ask for repaints from their own threads. Their rectangles are
    // gathered and repainted together from the event loop (see
    // ScreenUpdates); the guard makes a delivery that arrives after the
    // window has gone do nothing.
    QPointer<CJukeboxDlg> guard(this);
    updates_ = platform::ScreenUpdates::Create(
        [](std::function<void()> call) {
            QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
        },
        [guard](const QRegion& r) {
            if (guard)
                guard->repaint(r);
        });
    screen_->SetUpdateCallback([updates = updates_](const QRect& r) { updates->Request(r); });

    workers_ = std::make_unique<skin::DrawingWorkers>(screen_);
    skin::PageDrawerParams page;
    {
        auto layoutRef = layout_;
        auto browseRef = browse_;
        auto back = backBuffer_;
        auto screen = screen_;
        page.drawPage = [layoutRef, browseRef, back] {
            std::lock_guard browseLock(browseRef->lock);
            auto lock = back->Lock();
            int cards = skin::CardCount(*layoutRef);
            bool under = settings::options::ReplaceUnderscores();
            for (int k = 0; k < cards; ++k)
                skin::DrawCardInto(back->Image(), *layoutRef, *browseRef, k, 0, under);
        };
        page.invalidate = [back, screen](const QRect& r) { skin::CopyRect(*back, *screen, r); };
        page.gridBounds = QRect(QPoint(layout.gridLeft, layout.gridTop),
                                QPoint(layout.gridRight - 1, layout.gridBottom - 1));
    }
    workers_->StartWorkers(layout.bubbles, layout.recordChanger, std::move(page));

    // The core starts in the stored folder with the volume on this face's
    // slider: the knob's x is the dial.
    core::VolumeDial dial;
    dial.clamp = [layoutRef = layout_](int x) { return skin::ClampKnobX(*layoutRef, x); };
    dial.volumeAt = [layoutRef = layout_](int x) { return skin::VolumeForKnobX(*layoutRef, x); };
    dial.shareAt = [layoutRef = layout_](int x) {
        const skin::KnobRangeValue range = skin::KnobRange(*layoutRef);
        if (range.largest <= range.smallest)
            return 0.0;
        return static_cast<double>(x - range.smallest) / (range.largest - range.smallest);
    };
    dial.placeFor = [layoutRef = layout_](double share) {
        const skin::KnobRangeValue range = skin::KnobRange(*layoutRef);
        return range.smallest +
               static_cast<int>(std::lround(share * (range.largest - range.smallest)));
    };
    dial.placeOf = [layoutRef = layout_](int volume) {
        return skin::KnobXForVolume(*layoutRef, volume);
    };
    jukebox_.Start(skin::CardCount(layout), std::move(dial));
    layout.volumeKnob.x = jukebox_.Now().volumeDial;

    {
        std::lock_guard lock(browse_->lock);
        skin::ComposeBackBuffer(*backBuffer_, layout, *browse_,
                                settings::ReadSwitch(settings::kUnderState));
    }

    workers_->ApplyAnimationSwitch();

    workers_->StartTitleScroller(
        skin::TitleScrollerParams::FromLayout(layout, skin::kMainClientSize.width()));

    // From here on the window draws what the core's changes say.
    seen_ = jukebox_.Now();
    connect(&jukebox_, &core::Jukebox::Changed, this, &CJukeboxDlg::ShowChanges);
    connect(&jukebox_, &core::Jukebox::Warning, this, [this](const std::string& text) {
        platform::ShowMessageBox(text, "Quaverly!", platform::Icon::Warning, platform::Buttons::Ok);
        ForgetLostPress();
    });
    connect(&jukebox_, &core::Jukebox::RaiseAsked, this, &CJukeboxDlg::Raise);
    connect(&jukebox_, &core::Jukebox::QuitAsked, this, &CJukeboxDlg::Quit);
    jukebox_.ShowIdle();
    // The queue of the last run, with its song paused where it was.
    jukebox_.ResumeQueue();
    skin::DrawTrackNumber(*backBuffer_, layout, jukebox_.SongsLeft());
    skin::DrawTimeText(*backBuffer_, layout, jukebox_.Now().timeText);
    skin::CopyRect(*backBuffer_, *screen_, QRect(QPoint(0, 0), skin::kMainClientSize));

    // The stored place is in the desktop's pixels (see platform/PixelScale.h).
    int x = settings::ReadPosition(settings::kQuaverlyXpos);
    int y = settings::ReadPosition(settings::kQuaverlyYpos);
    // A place no screen shows any more would leave the frameless window out
    // of reach; it is brought onto the primary screen instead.
    if (settings::IsPlaced(x, y))
        platform::PlaceWindowAtStored(*this, QPoint(x, y), size());

    setAcceptDrops(true);
    app::InstallToolTips(*this, *layout_, *browse_, jukebox_);
    initialised_ = true;
}

void CJukeboxDlg::done(int result) {
    if (!shutDown_ && initialised_)
        Shutdown();
    QDialog::done(result);
}

void CJukeboxDlg::closeEvent(QCloseEvent* event) {
    // The close command ends the program as Escape does.
    event->accept();
    reject();
}

void CJukeboxDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // Where the window system says the window stands, for a save that can
    // no longer ask.
    if (!shutDown_ && internalWinId())
        knownPlace_ = platform::WindowPlaceOnDesktop(*this);
}

void CJukeboxDlg::SaveWithoutWindowSystem() {
    if (shutDown_ || !initialised_)
        return;
    shutDown_ = true;
    workers_->WakeForStop();
    jukebox_.SaveState();
    // The drawing threads need no window system to stop; they are let
    // finish, within their bound, before the process ends.
    workers_->WaitForWorkers();
    // A window that never came on the screen has no place of its own: the
    // stored one stays.
    if (const std::optional<QPoint> where = placeAtClose_ ? placeAtClose_ : knownPlace_)
        SavePlace(*where);
    if (miniBar_)
        miniBar_->SaveKnownPosition();
}

void CJukeboxDlg::Shutdown() {
    shutDown_ = true;
    workers_->WakeForStop();
    jukebox_.SaveState();
    workers_->WaitForWorkers();
    bubbleFrames_.Drop(workers_.get());
    jukebox_.Shutdown();
    // The normal position, as the window system says: a minimised window
    // saves where it will come back.
    SavePlace(placeAtClose_.value_or(platform::WindowPlaceOnDesktop(*this)));
    screen_->SetUpdateCallback(nullptr);
}

void CJukeboxDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    auto lock = screen_->Lock();
    const QImage& image = screen_->Image();
    if (image.isNull())
        return;
    // Each rectangle is drawn under a clip of its own: under the clip of a
    // whole region of several rectangles the raster engine blends line by
    // line on a thread pool instead of copying.
    // The surface is held at the picture scale: each rectangle of the window
    // is the same rectangle of the surface's finer pixels. On a screen whose
    // ratio is that scale this is a copy of pixels; on a fractional one the
    // finer picture is drawn down smoothly.
    const qreal scale = image.devicePixelRatio();
    if (scale != painter.device()->devicePixelRatioF())
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const QRect& r : event->region()) {
        painter.setClipRect(r);
        painter.drawImage(
            QRectF(r), image,
            QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale));
        outline_.Cut(painter, *this, r);
    }
    painter.setClipping(false);
    focus_.PaintMark(painter, event->region());
}

QPoint CJukeboxDlg::DialogOffset() const {
    return {layout_->dialogOffsetX, layout_->dialogOffsetY};
}

void CJukeboxDlg::ApplyAnimationSwitch() {
    workers_->ApplyAnimationSwitch();
}
void CJukeboxDlg::PauseForMiniBar() {
    workers_->PauseForMiniBar();
}
void CJukeboxDlg::ResumeAfterMiniBar() {
    workers_->ResumeAfterMiniBar();
}

void CJukeboxDlg::CloseLikeCloseButton() {
    // The place it will be saved at is taken first: a window manager may
    // place a window that is shown minimised from hidden (as it is behind
    // the MiniBar) wherever it likes.
    placeAtClose_ = platform::WindowPlaceOnDesktop(*this);
    showMinimized();
    accept();
}
