#pragma once
// Pictures the window system keeps for one window and shows on it by itself.
//
// An animation that shows the same few frames again and again need not hand
// them over anew for every frame. On X11 each picture is copied once into a
// pixmap of the X server's, and showing it is one CopyArea request of a few
// bytes that the server carries out on its own: nothing is repainted on the
// program's side, no event wakes the user-interface thread, no painter is
// set up, and there is no round trip. (Qt's shared-memory backing store waits
// for the server before it paints over an area it has just shown, which an
// animation does every frame.)
//
// The pictures are shown only where they are the window's own pixels one to
// one: on X11, at a device pixel ratio equal to the pictures' scale, on a
// window whose visual holds 0xRRGGBB in 32-bit pixels of the host's byte
// order, which is what a Format_RGB32 image holds. Elsewhere no frames are
// made and the caller repaints as before.
//
// Frames ahead of their time: an animation that knows its next frames can
// hand over a few at once, each behind a wait (WaitUntil) that the window
// system carries out by itself, so that the animation's thread wakes once for
// several frames instead of once a frame. On X11 a wait is a SYNC Await on
// the server's clock; as an Await holds up every later request of its
// connection, these frames have a connection of their own (ForWindow opens
// one; without it, or without SYNC, there are no waits and each frame is
// shown at once). Closing such frames cuts the copies still waiting there:
// their connection is closed, and their graphics context clipped to nothing
// first, through the window's own connection, before the window goes on with
// anything else.
//
// Threads: ForWindow, Create and Close run on the user-interface thread, Show,
// WaitUntil and Flush on any thread. lock_ protects the pixmaps and the closed
// state; it is a leaf, never held while another lock is taken. The requests
// go on the connection's own buffer, which xcb guards for use from several
// threads.

#include <xcb/xcb.h>
#include <QImage>
#include <QPoint>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

class QWindow;

namespace platform {

class WindowFrames {
public:
    virtual ~WindowFrames() = default;
    // Copies picture `index` onto the window with its top-left at `at` (skin
    // pixels). False when there is no such picture or the frames are closed;
    // then nothing was shown.
    virtual bool Show(size_t index, QPoint at) = 0;
    // Sends what Show asked for to the window system.
    virtual void Flush() = 0;
    // The copies asked for after this call are carried out by the window
    // system at `due`, not before. False when these frames cannot wait (the
    // default): then each copy is carried out as soon as it arrives.
    virtual bool WaitUntil(std::chrono::steady_clock::time_point due) {
        (void)due;
        return false;
    }
};

class X11WindowFrames final : public WindowFrames {
public:
    // The pictures for Qt's window on the xcb platform, each held as the
    // Format_RGB32 image of it; null pictures are kept as places that show
    // nothing. Null when the window cannot show them one to one (see above)
    // or the server refuses the pixmaps.
    static std::shared_ptr<X11WindowFrames> ForWindow(QWindow& window, int scale,
                                                      const std::vector<QImage>& pictures);
    // The same on any connection and window (window id of that connection);
    // these frames cannot wait.
    static std::shared_ptr<X11WindowFrames> Create(xcb_connection_t* connection,
                                                   xcb_window_t window, int scale,
                                                   const std::vector<QImage>& pictures);
    // Frames that can wait: on a connection of their own to `display` (null:
    // the DISPLAY of the environment), for `window` of `connection`, which
    // must be on the same server. Null when that server cannot be reached
    // again, is another one, has no SYNC, or refuses the pictures.
    static std::shared_ptr<X11WindowFrames> CreateWaiting(xcb_connection_t* connection,
                                                          const char* display, xcb_window_t window,
                                                          int scale,
                                                          const std::vector<QImage>& pictures);

    // Closes them; the owner closes them earlier, while the connection lives.
    ~X11WindowFrames() override;
    X11WindowFrames(const X11WindowFrames&) = delete;
    X11WindowFrames& operator=(const X11WindowFrames&) = delete;

    bool Show(size_t index, QPoint at) override;
    void Flush() override;
    bool WaitUntil(std::chrono::steady_clock::time_point due) override;
    // Frees the pixmaps; later calls of Show show nothing, and copies still
    // waiting in the window system show nothing either. Made before the
    // window goes, so no copy ever reaches a window that no longer exists.
    void Close();

private:
    struct Picture {
        xcb_pixmap_t pixmap = 0;  // 0: shows nothing
        uint16_t width = 0, height = 0;
    };
    X11WindowFrames(xcb_connection_t* connection, xcb_connection_t* windowConnection,
                    xcb_window_t window, int scale)
        : connection_(connection),
          windowConnection_(windowConnection),
          window_(window),
          scale_(scale) {}
    // Makes the pictures on `connection` (the frames' own one, or the
    // window's); closed frames and null when anything is refused.
    static std::shared_ptr<X11WindowFrames> Make(xcb_connection_t* connection,
                                                 xcb_connection_t* windowConnection,
                                                 xcb_window_t window, int scale,
                                                 const std::vector<QImage>& pictures);
    bool OwnConnection() const { return connection_ != windowConnection_; }
    void FreeAll();  // lock_ held

    // Where the pictures and the copies go: the window's connection, or for
    // frames that can wait one of their own, closed with them.
    xcb_connection_t* const connection_;        // immutable
    xcb_connection_t* const windowConnection_;  // immutable; the window's owner's
    const xcb_window_t window_;                 // immutable
    const int scale_;                           // immutable
    // Frames that can wait: the server's clock (SYNC's SERVERTIME counter),
    // its reading in milliseconds and the steady clock's at the same moment.
    uint32_t serverTime_ = 0;                              // immutable once made
    int64_t serverMsAtStart_ = 0;                          // immutable once made
    std::chrono::steady_clock::time_point steadyAtStart_;  // immutable once made
    std::mutex lock_;
    xcb_gcontext_t gc_ = 0;          // protected by lock_
    std::vector<Picture> pictures_;  // protected by lock_
    bool closed_ = false;            // protected by lock_
};

}  // namespace platform
