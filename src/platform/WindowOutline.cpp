/*
 * Shapes a window by alpha where the desktop blends windows, and gives the window system matching
 * regions for clicks. Choose fixes the mode in active_, and Apply and Cut return at once without
 * it. SetOutline stores the figures and drops the cached coverage image, which Refresh draws again
 * on the next Apply or Cut. That one image serves both: Cut multiplies the painted picture by it,
 * and on X11 Apply thresholds it into the bounding and input shapes.
 */
#include "platform/WindowOutline.h"

#include "platform/XcbReply.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The connection is Qt's own, so callers must not close it. Null means any platform but xcb, and
// Apply then takes the QWindow mask route.
xcb_connection_t* XcbConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The screen number of the display Qt connected to: "host:display.screen",
// the screen 0 when the name gives none.
int DefaultScreenNumber() {
    const char* name = std::getenv("DISPLAY");
    if (!name)
        return 0;
    const std::string display(name);
    const size_t colon = display.rfind(':');
    // The search starts at the last colon, so dots in a host name don't count: "a.b:0.1" gives 1,
    // while "a.b:0" has no dot after the colon and gives 0.
    const size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
    if (dot == std::string::npos)
        return 0;
    return std::atoi(display.c_str() + dot + 1);
}

bool CompositingManagerRuns(xcb_connection_t* connection) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreenNumber());
    // Only an atom some client has made can have an owner.
    const auto atom = Owned(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
    // A failed request gives a null reply, which counts as no compositor here and for the owner
    // below.
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const auto owner = Owned(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void SetShape(xcb_connection_t* connection, xcb_window_t window, xcb_shape_kind_t kind,
              const QRegion& region) {
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<size_t>(region.rectCount()));
    for (const QRect& r : region)
        rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                         static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
    // YX_BANDED promises the server rectangles sorted by row and then by x, the order in which
    // QRegion yields them. An empty region sends none, which makes the shape empty rather than
    // removing it.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_YX_BANDED, window, 0,
                         0, static_cast<uint32_t>(rects.size()), rects.data());
}

}  // namespace

bool DesktopComposites() {
    if (OnWayland())
        return true;
    xcb_connection_t* connection = XcbConnection();
    return connection && CompositingManagerRuns(connection);
}

QImage OutlineCoverage(const std::vector<OutlineFigure>& figures, QSize size, qreal ratio) {
    // Written as a negation so that a NaN ratio is refused too.
    if (size.isEmpty() || !(ratio > 0))
        return QImage();
    // A partly used last pixel counts whole: 101 at 1.5 is 151.5 and gives 152. The small
    // subtraction keeps rounding noise from adding a pixel, as 100 at 1.1 comes out slightly above
    // 110.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio - 1e-6)),
                       static_cast<int>(std::ceil(size.height() * ratio - 1e-6)));
    QImage coverage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (coverage.isNull())
        return coverage;
    coverage.fill(Qt::transparent);
    // Set before the painter is made, so that the figures can be drawn in skin pixels: a box 10
    // wide at 1.5 fills 15 device pixels.
    coverage.setDevicePixelRatio(ratio);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Each figure over the others: where two edges meet, the pixel is
    // covered by what either covers of it.
    for (const OutlineFigure& f : figures) {
        if (f.box.isEmpty())
            continue;
        if (f.ellipse)
            painter.drawEllipse(QRectF(f.box));
        else
            painter.drawRect(QRectF(f.box));
    }
    return coverage;
}

QRegion CoveredPixels(const QImage& coverage, int least) {
    if (coverage.isNull())
        return {};
    const QImage argb = coverage.format() == QImage::Format_ARGB32_Premultiplied
                            ? coverage
                            : coverage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // One band a row, each run of covered pixels one rectangle: the order
    // QRegion::setRects takes.
    std::vector<QRect> runs;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int x = 0;
        // With alphas 0, 64, 255, 255, 0, a least of 128 gives one run at x 2 of width 2, and a
        // least of 1 gives one at x 1 of width 3.
        while (x < argb.width()) {
            while (x < argb.width() && qAlpha(row[x]) < least) ++x;
            const int start = x;
            while (x < argb.width() && qAlpha(row[x]) >= least) ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

bool TranslucentOutline::Choose(QWidget& window) {
    active_ = DesktopComposites();
    if (active_)
        window.setAttribute(Qt::WA_TranslucentBackground, true);
    return active_;
}

void TranslucentOutline::SetOutline(std::vector<OutlineFigure> figures, QSize size) {
    figures_ = std::move(figures);
    size_ = size;
    // A null image makes Refresh draw again even when the ratio is unchanged.
    coverage_ = QImage();
    coverageRatio_ = 0;
}

bool TranslucentOutline::Refresh(QWidget& window) {
    const qreal ratio = window.devicePixelRatioF();
    if (!coverage_.isNull() && std::abs(ratio - coverageRatio_) < 1e-6)
        return false;
    coverage_ = OutlineCoverage(figures_, size_, ratio);
    coverageRatio_ = ratio;
    return true;
}

void TranslucentOutline::Apply(QWidget& window) {
    if (!active_)
        return;
    Refresh(window);
    if (xcb_connection_t* connection = XcbConnection()) {
        const auto id = static_cast<xcb_window_t>(window.winId());
        // X11 shapes are in device pixels, as the coverage is, so the regions go over unscaled.
        SetShape(connection, id, XCB_SHAPE_SK_BOUNDING, CoveredPixels(coverage_, 1));
        SetShape(connection, id, XCB_SHAPE_SK_INPUT, CoveredPixels(coverage_, 128));
        // The shape requests are only buffered until this flush.
        xcb_flush(connection);
    } else if (QWindow* handle = window.windowHandle()) {
        // The input region is in the window's own coordinates, which Qt
        // scales on the way; the outline's region in skin pixels is exact
        // enough for where a click lands.
        QRegion input;
        for (const OutlineFigure& f : figures_)
            if (!f.box.isEmpty())
                input =
                    input.united(QRegion(f.box, f.ellipse ? QRegion::Ellipse : QRegion::Rectangle));
        handle->setMask(input);
    }
}

void TranslucentOutline::Cut(QPainter& painter, QWidget& window, const QRect& rect) {
    if (!active_)
        return;
    // The window went to a screen of another ratio.
    if (Refresh(window))
        Apply(window);
    painter.save();
    // DestinationIn multiplies what is already painted by the coverage's alpha. It must therefore
    // run once on freshly drawn pixels: a half-covered edge cut twice would keep only a quarter.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // Pixels outside rect may still hold an earlier, already cut picture, so the clip keeps them
    // from being cut again.
    painter.setClipRect(rect);
    painter.drawImage(QPointF(0, 0), coverage_);
    painter.restore();
}

}  // namespace platform
