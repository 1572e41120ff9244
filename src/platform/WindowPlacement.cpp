#include "platform/WindowPlacement.h"

#include "platform/XcbReply.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// The root window of the screen the window is on; 0 when the server does not
// know the window.
xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window) {
    const auto geometry =
        Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return geometry ? geometry->root : 0;
}

xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name) {
    const auto reply = Owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window a property of type WINDOW names, or 0.
xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t on, xcb_atom_t property) {
    const auto reply = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, on, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// Whether a window manager runs that moves windows when asked
// (_NET_WM_MOVERESIZE among what it says it supports). A window manager
// that has gone may leave its list behind; its check window, which names
// itself while it lives, tells.
bool WindowManagerMoves(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t moveResize) {
    const xcb_atom_t check = AtomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t supported = AtomNamed(connection, "_NET_SUPPORTED");
    if (check == XCB_ATOM_NONE || supported == XCB_ATOM_NONE || moveResize == XCB_ATOM_NONE)
        return false;
    const xcb_window_t wm = WindowProperty(connection, root, check);
    if (wm == 0 || WindowProperty(connection, wm, check) != wm)
        return false;
    const auto reply = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 1024),
        nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, moveResize) != atoms + count;
}

// Asks the window manager to move the window with the pointer from
// `pointer` (desktop pixels), as a drag of a title bar would; false when no
// window manager does that.
bool AskWindowManagerToMove(xcb_connection_t* connection, xcb_window_t window, QPoint pointer) {
    const xcb_window_t root = RootOf(connection, window);
    const xcb_atom_t moveResize = AtomNamed(connection, "_NET_WM_MOVERESIZE");
    if (root == 0 || !WindowManagerMoves(connection, root, moveResize))
        return false;
    constexpr uint32_t kMove = 8;         // _NET_WM_MOVERESIZE_MOVE
    constexpr uint32_t kFromProgram = 1;  // a normal application asks
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = moveResize;
    message.data.data32[0] = static_cast<uint32_t>(pointer.x());
    message.data.data32[1] = static_cast<uint32_t>(pointer.y());
    message.data.data32[2] = kMove;
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    message.data.data32[4] = kFromProgram;
    // The press grabbed the pointer for this program; the window manager
    // takes it over.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return true;
}

// Where the pointer stands, in desktop pixels. Qt's positions of the
// pointer are rounded to its whole coordinates on the way, which at a
// fractional scale is a pixel off now and then; the server knows the pixel.
QPoint PointerOnDesktop(xcb_connection_t* connection, xcb_window_t window, QPointF logical) {
    if (connection) {
        const auto at = Owned(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr));
        if (at)
            return QPoint(at->root_x, at->root_y);
    }
    return ToDesktopPixels(logical);
}

}  // namespace

bool WindowPlacesKnown() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void PlaceWindowAt(QWidget& window, QPoint desktop) {
    if (!WindowPlacesKnown())
        return;
    // Qt is told first, so that its own idea of the place is as near as it
    // can say; the window system then gets the exact pixel, also when Qt
    // believes the window is there already and so asks nothing itself.
    window.move(FromDesktopPixels(desktop));
    xcb_connection_t* connection = X11Connection();
    if (!connection)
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
        PlaceWindowAt(window, ToDesktopPixels(reachable));
}

QPoint WindowPlaceOnDesktop(const QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    if (connection && window.internalWinId()) {
        const auto id = static_cast<xcb_window_t>(window.internalWinId());
        if (const xcb_window_t root = RootOf(connection, id)) {
            const auto at = Owned(xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr));
            if (at)
                return QPoint(at->dst_x, at->dst_y);
        }
    }
    return ToDesktopPixels(window.frameGeometry().topLeft());
}

void WindowDrag::Start(QWidget& window, QPointF pointer) {
    byHand_ = false;
    xcb_connection_t* connection = X11Connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    startPointer_ = PointerOnDesktop(connection, id, pointer);
    if (connection) {
        if (AskWindowManagerToMove(connection, id, startPointer_))
            return;
    } else if (QWindow* handle = window.windowHandle(); handle && handle->startSystemMove()) {
        return;
    }
    byHand_ = true;
    startPlace_ = WindowPlaceOnDesktop(window);
}

void WindowDrag::Follow(QWidget& window, QPointF pointer) {
    if (!byHand_)
        return;
    const QPoint now =
        PointerOnDesktop(X11Connection(), static_cast<xcb_window_t>(window.winId()), pointer);
    PlaceWindowAt(window, startPlace_ + (now - startPointer_));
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
