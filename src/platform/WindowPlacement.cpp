#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
// The window system's own interface, for exact places on X11.
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <vector>

#include "platform/PixelScale.h"
#include "platform/ScreenPlacement.h"

namespace platform {

namespace {

xcb_connection_t* X11Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

void PlaceWindowAt(QWidget& window, QPoint desktop) {
    // Qt is told first, so that its own idea of the place is as near as it
    // can say; the window system then gets the exact pixel.
    window.move(FromDesktopPixels(desktop));
    xcb_connection_t* connection = X11Connection();
    if (!connection || ToDesktopPixels(window.pos()) == desktop)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const uint32_t values[] = {static_cast<uint32_t>(desktop.x()),
                               static_cast<uint32_t>(desktop.y())};
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection);
}

void PlaceWindowAtStored(QWidget& window, QPoint desktop, QSize size) {
    const QPoint logical = FromDesktopPixels(desktop);
    const QPoint reachable = ReachablePlace(logical, size);
    if (reachable == logical)
        PlaceWindowAt(window, desktop);
    else
        window.move(reachable);
}

QPoint WindowPlaceOnDesktop(const QWidget& window) {
    const QPoint fallback = ToDesktopPixels(window.frameGeometry().topLeft());
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window.internalWinId())
        return fallback;
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!geometry)
        return fallback;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
    if (!at)
        return fallback;
    const QPoint place(at->dst_x, at->dst_y);
    std::free(at);
    // A window manager's frame stands around the window; the frameless
    // windows of this program have none, so the two agree. Qt's frame
    // position is used when they are further apart than a scale's rounding.
    if ((place - fallback).manhattanLength() > 2 * kLargestPictureScale)
        return fallback;
    return place;
}

bool CanShapeInDevicePixels() {
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return false;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    return shape && shape->present;
}

bool ShapeWindowInDevicePixels(QWidget& window, const QRegion& shape) {
    if (!CanShapeInDevicePixels())
        return false;
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<size_t>(shape.rectCount()));
    for (const QRect& r : shape)
        rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                         static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
    xcb_connection_t* connection = X11Connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, static_cast<uint32_t>(rects.size()),
                         rects.data());
    xcb_flush(connection);
    return true;
}

}  // namespace platform
