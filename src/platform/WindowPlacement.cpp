#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
// The window system's own interface, for exact places on X11.
#include <xcb/xcb.h>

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

}  // namespace platform
