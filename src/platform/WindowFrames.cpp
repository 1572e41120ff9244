#include "platform/WindowFrames.h"

#include "platform/XcbReply.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// True when the visual of that depth keeps red, green and blue in the bytes
// where a Format_RGB32 pixel keeps them.
bool VisualHoldsRgb32(const xcb_setup_t* setup, xcb_visualid_t visual, uint8_t depth) {
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths)) {
            if (depths.data->depth != depth)
                continue;
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                const xcb_visualtype_t& v = *visuals.data;
                if (v.visual_id == visual)
                    return v._class == XCB_VISUAL_CLASS_TRUE_COLOR && v.red_mask == 0xff0000 &&
                           v.green_mask == 0x00ff00 && v.blue_mask == 0x0000ff;
            }
        }
    }
    return false;
}

// True when the server's pixmaps of that depth take 32 bits a pixel, so that
// an image's rows go over as they are.
bool PixmapsOf32Bits(const xcb_setup_t* setup, uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel == 32 && formats.data->scanline_pad <= 32;
    }
    return false;
}

bool FitsInt16(int64_t v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

}  // namespace

std::shared_ptr<X11WindowFrames> X11WindowFrames::ForWindow(QWindow& window, int scale,
                                                            const std::vector<QImage>& pictures) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11)
        return {};
    // At a fractional ratio the window shows the pictures drawn down
    // smoothly, which only a repaint does.
    if (std::abs(window.devicePixelRatio() - scale) > 1e-6)
        return {};
    return Create(x11->connection(), static_cast<xcb_window_t>(window.winId()), scale, pictures);
}

std::shared_ptr<X11WindowFrames> X11WindowFrames::Create(xcb_connection_t* connection,
                                                         xcb_window_t window, int scale,
                                                         const std::vector<QImage>& pictures) {
    if (!connection || xcb_connection_has_error(connection) || window == 0 || scale < 1 ||
        pictures.empty())
        return {};
    const auto geometry =
        Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    const auto attributes = Owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!geometry || !attributes)
        return {};
    const uint8_t depth = geometry->depth;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const auto hostOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                               ? XCB_IMAGE_ORDER_LSB_FIRST
                               : XCB_IMAGE_ORDER_MSB_FIRST;
    if ((depth != 24 && depth != 32) || !VisualHoldsRgb32(setup, attributes->visual, depth) ||
        !PixmapsOf32Bits(setup, depth) || setup->image_byte_order != hostOrder)
        return {};

    std::shared_ptr<X11WindowFrames> frames(new X11WindowFrames(connection, window, scale));
    std::lock_guard guard(frames->lock_);
    // The requests whose failure leaves nothing to free, and beside them
    // those that make something (the GC, each pixmap), so that only what was
    // made is freed again.
    std::vector<xcb_void_cookie_t> cookies;
    std::vector<std::pair<xcb_void_cookie_t, uint32_t*>> made;
    frames->gc_ = xcb_generate_id(connection);
    // No GraphicsExpose or NoExpose event for every copy: the pixmaps are
    // always whole, so there is never anything the server could not copy.
    const uint32_t noExposures[] = {0};
    const xcb_void_cookie_t gcMade = xcb_create_gc_checked(connection, frames->gc_, window,
                                                           XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    // The longest request the server takes, less the PutImage header (with
    // the length field of a big request).
    const size_t maxData = size_t{xcb_get_maximum_request_length(connection)} * 4 - 32;
    std::vector<uchar> rows;
    for (const QImage& picture : pictures) {
        Picture kept;
        const int w = picture.width(), h = picture.height();
        const size_t stride = size_t(w) * 4;
        if (!picture.isNull() && w <= 0xffff && h <= 0xffff && stride <= maxData) {
            const QImage rgb = picture.format() == QImage::Format_RGB32
                                   ? picture
                                   : picture.convertToFormat(QImage::Format_RGB32);
            kept.pixmap = xcb_generate_id(connection);
            kept.width = static_cast<uint16_t>(w);
            kept.height = static_cast<uint16_t>(h);
            made.emplace_back(xcb_create_pixmap_checked(connection, depth, kept.pixmap, window,
                                                        kept.width, kept.height),
                              nullptr);
            const int perPut = static_cast<int>(maxData / stride);
            for (int y = 0; y < h; y += perPut) {
                const int count = std::min(perPut, h - y);
                rows.resize(stride * size_t(count));
                for (int k = 0; k < count; ++k)
                    std::memcpy(rows.data() + stride * size_t(k), rgb.constScanLine(y + k), stride);
                cookies.push_back(xcb_put_image_checked(
                    connection, XCB_IMAGE_FORMAT_Z_PIXMAP, kept.pixmap, frames->gc_, kept.width,
                    static_cast<uint16_t>(count), 0, static_cast<int16_t>(y), 0, depth,
                    static_cast<uint32_t>(rows.size()), rows.data()));
            }
        }
        frames->pictures_.push_back(kept);
    }
    // The vector no longer grows: the places of its pixmaps stay put.
    size_t next = 0;
    for (Picture& p : frames->pictures_)
        if (p.pixmap != 0)
            made[next++].second = &p.pixmap;
    made.emplace_back(gcMade, &frames->gc_);
    bool refused = false;
    for (auto& [cookie, id] : made) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            refused = true;
            *id = 0;
            std::free(error);
        }
    }
    for (const xcb_void_cookie_t& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        frames->FreeAll();
        frames->closed_ = true;
        xcb_flush(connection);
        return {};
    }
    return frames;
}

X11WindowFrames::~X11WindowFrames() {
    Close();
}

bool X11WindowFrames::Show(size_t index, QPoint at) {
    std::lock_guard guard(lock_);
    if (closed_ || index >= pictures_.size() || pictures_[index].pixmap == 0)
        return false;
    const Picture& p = pictures_[index];
    // The window's pixels are the device's; a place beyond the protocol's
    // coordinates is left to a repaint, which clips it as it should.
    const int64_t x = int64_t{at.x()} * scale_, y = int64_t{at.y()} * scale_;
    if (!FitsInt16(x) || !FitsInt16(y))
        return false;
    xcb_copy_area(connection_, p.pixmap, window_, gc_, 0, 0, static_cast<int16_t>(x),
                  static_cast<int16_t>(y), p.width, p.height);
    return true;
}

void X11WindowFrames::Flush() {
    std::lock_guard guard(lock_);
    if (!closed_)
        xcb_flush(connection_);
}

void X11WindowFrames::Close() {
    std::lock_guard guard(lock_);
    if (closed_)
        return;
    closed_ = true;
    FreeAll();
    xcb_flush(connection_);
}

void X11WindowFrames::FreeAll() {
    for (Picture& p : pictures_)
        if (p.pixmap != 0)
            xcb_free_pixmap(connection_, p.pixmap);
    pictures_.clear();
    if (gc_ != 0)
        xcb_free_gc(connection_, gc_);
    gc_ = 0;
}

}  // namespace platform
