#include "platform/WindowFrames.h"

#include "platform/XcbReply.h"

#include <xcb/sync.h>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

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

// The id of the server's SERVERTIME counter, 0 when it has none. The list is
// read by hand: each entry is an id, a resolution, the name's length and the
// name, padded to four bytes, which xcb's iterator steps through wrongly.
uint32_t ServerTimeCounter(xcb_connection_t* connection) {
    const auto list = Owned(xcb_sync_list_system_counters_reply(
        connection, xcb_sync_list_system_counters(connection), nullptr));
    if (!list)
        return 0;
    const auto* begin = reinterpret_cast<const uint8_t*>(list.get());
    const uint8_t* end = begin + 32 + size_t{list->length} * 4;
    const uint8_t* at = begin + 32;
    static constexpr char kName[] = "SERVERTIME";
    const size_t nameLength = sizeof(kName) - 1;
    for (uint32_t k = 0; k < list->counters_len && at + 14 <= end; ++k) {
        uint32_t id = 0;
        uint16_t length = 0;
        std::memcpy(&id, at, 4);
        std::memcpy(&length, at + 12, 2);
        if (at + 14 + length > end)
            break;
        if (length == nameLength && std::memcmp(at + 14, kName, nameLength) == 0)
            return id;
        at += (14 + size_t{length} + 3) & ~size_t{3};
    }
    return 0;
}

// True when both connections see the window alike: the same root, depth and
// size, on a server of the same vendor and release, which another server
// that happens to have a window of that number does not.
bool SameWindow(xcb_connection_t* a, xcb_connection_t* b, xcb_window_t window) {
    const auto first = Owned(xcb_get_geometry_reply(a, xcb_get_geometry(a, window), nullptr));
    const auto second = Owned(xcb_get_geometry_reply(b, xcb_get_geometry(b, window), nullptr));
    if (!first || !second)
        return false;
    const xcb_setup_t* sa = xcb_get_setup(a);
    const xcb_setup_t* sb = xcb_get_setup(b);
    const auto vendor = [](const xcb_setup_t* s) {
        return std::string(xcb_setup_vendor(s), static_cast<size_t>(xcb_setup_vendor_length(s)));
    };
    return first->root == second->root && first->depth == second->depth &&
           first->width == second->width && first->height == second->height &&
           sa->release_number == sb->release_number && vendor(sa) == vendor(sb);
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
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (auto waiting = CreateWaiting(x11->connection(), nullptr, id, scale, pictures))
        return waiting;
    return Create(x11->connection(), id, scale, pictures);
}

std::shared_ptr<X11WindowFrames> X11WindowFrames::Create(xcb_connection_t* connection,
                                                         xcb_window_t window, int scale,
                                                         const std::vector<QImage>& pictures) {
    return Make(connection, connection, window, scale, pictures);
}

std::shared_ptr<X11WindowFrames> X11WindowFrames::CreateWaiting(
    xcb_connection_t* connection, const char* display, xcb_window_t window, int scale,
    const std::vector<QImage>& pictures) {
    if (!connection || xcb_connection_has_error(connection) || window == 0 || scale < 1 ||
        pictures.empty())
        return {};
    xcb_connection_t* own = xcb_connect(display, nullptr);
    const auto giveUp = [own] {
        xcb_disconnect(own);
        return std::shared_ptr<X11WindowFrames>();
    };
    if (xcb_connection_has_error(own) || !SameWindow(own, connection, window))
        return giveUp();
    const xcb_query_extension_reply_t* sync = xcb_get_extension_data(own, &xcb_sync_id);
    if (!sync || !sync->present)
        return giveUp();
    // Version 3.1 is what every server of the last twenty years speaks.
    const auto version =
        Owned(xcb_sync_initialize_reply(own, xcb_sync_initialize(own, 3, 1), nullptr));
    const uint32_t clock = version ? ServerTimeCounter(own) : 0;
    if (clock == 0)
        return giveUp();
    // The server's clock against the steady one, read halfway through the
    // round trip.
    const auto before = std::chrono::steady_clock::now();
    const auto reading =
        Owned(xcb_sync_query_counter_reply(own, xcb_sync_query_counter(own, clock), nullptr));
    const auto after = std::chrono::steady_clock::now();
    if (!reading)
        return giveUp();
    auto frames = Make(own, connection, window, scale, pictures);
    if (!frames)
        return giveUp();
    frames->serverTime_ = clock;
    frames->serverMsAtStart_ =
        (int64_t{reading->counter_value.hi} << 32) | reading->counter_value.lo;
    frames->steadyAtStart_ = before + (after - before) / 2;
    return frames;
}

std::shared_ptr<X11WindowFrames> X11WindowFrames::Make(xcb_connection_t* connection,
                                                       xcb_connection_t* windowConnection,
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

    std::shared_ptr<X11WindowFrames> frames(
        new X11WindowFrames(connection, windowConnection, window, scale));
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
        // An own connection is closed by the caller, which frees the rest.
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
    if (closed_)
        return;
    xcb_flush(connection_);
    // Nothing is asked to come back on an own connection; whatever does (an
    // error about a window that has just gone) is dropped, so it never piles up.
    if (OwnConnection())
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
}

bool X11WindowFrames::WaitUntil(std::chrono::steady_clock::time_point due) {
    std::lock_guard guard(lock_);
    if (closed_ || serverTime_ == 0)
        return false;
    const int64_t at = serverMsAtStart_ +
                       std::chrono::ceil<std::chrono::milliseconds>(due - steadyAtStart_).count();
    // Older servers keep their clock in 32 bits, which start again from 0
    // every 49.7 days; a wait past that point could last that long. From
    // there on the frames are shown at once instead.
    if ((at >> 32) != (serverMsAtStart_ >> 32))
        return false;
    xcb_sync_waitcondition_t condition{};
    condition.trigger.counter = serverTime_;
    condition.trigger.wait_type = XCB_SYNC_VALUETYPE_ABSOLUTE;
    condition.trigger.wait_value = {static_cast<int32_t>(at >> 32), static_cast<uint32_t>(at)};
    condition.trigger.test_type = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
    // A CounterNotify event comes when the counter is at least this far
    // past the time: never.
    condition.event_threshold = {std::numeric_limits<int32_t>::max(),
                                 std::numeric_limits<uint32_t>::max()};
    xcb_sync_await(connection_, 1, &condition);
    return true;
}

void X11WindowFrames::Close() {
    std::lock_guard guard(lock_);
    if (closed_)
        return;
    closed_ = true;
    if (!OwnConnection()) {
        FreeAll();
        xcb_flush(connection_);
        return;
    }
    // Copies still waiting in the server show nothing from now on: the
    // window's own connection clips their context to nothing, and whatever
    // it sends later (a repaint of the tubes) comes after that. The server
    // drops the rest with the connection.
    if (gc_ != 0) {
        const xcb_void_cookie_t clipped = xcb_set_clip_rectangles_checked(
            windowConnection_, XCB_CLIP_ORDERING_UNSORTED, gc_, 0, 0, 0, nullptr);
        std::free(xcb_request_check(windowConnection_, clipped));
    }
    pictures_.clear();
    gc_ = 0;
    xcb_disconnect(connection_);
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
