#pragma once
// A drawing surface: an image with its own lock.
//
// The main window has two of them. The back buffer holds the whole picture
// of the client area; the screen surface is what the window shows. Any thread
// may draw into a surface while it holds the surface's lock. A surface that
// stands for the screen also has an update callback, which the drawing code
// calls (outside the lock) with the rectangle it changed; the window turns
// that into a repaint on the user-interface thread. (A change that the
// window system shows by itself, from its own copy of the picture, needs no
// update; see WindowFrames.h.)
//
// Lock order, whenever more than one is held: browse state, then the back
// buffer, then the screen surface.
//
// A surface is measured in skin pixels but may hold its picture at a finer
// scale (two or three image pixels per skin pixel, for a screen with that
// device pixel ratio); the image carries the scale as its device pixel
// ratio, and every rectangle given to the drawing code is in skin pixels.

#include <QImage>
#include <QRect>
#include <functional>
#include <mutex>

#include "platform/PixelScale.h"

class Surface {
public:
    explicit Surface(QSize size = {}, int scale = 1) { Resize(size, scale); }

    // Replaces the picture by a black one of the given size in skin pixels,
    // held at the given picture scale.
    void Resize(QSize size, int scale = 1) {
        std::lock_guard guard(lock_);
        image_ = platform::NewScaledImage(size, scale);
    }

    // Held for every use of Image().
    [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(lock_); }
    QImage& Image() { return image_; }  // protected by Lock()

    // The size in skin pixels.
    QSize Size() {
        std::lock_guard guard(lock_);
        return platform::LogicalRect(image_).size();
    }
    int Scale() {
        std::lock_guard guard(lock_);
        return platform::ImageScale(image_);
    }

    // A copy of the whole picture, taken under the lock (for tests and paint).
    QImage Snapshot() {
        std::lock_guard guard(lock_);
        return image_.copy();
    }

    // Screen surfaces only: called with each changed rectangle, from any
    // thread, never with the lock held.
    void SetUpdateCallback(std::function<void(const QRect&)> callback) {
        std::lock_guard guard(lock_);
        onUpdate_ = std::move(callback);
    }
    void RequestUpdate(const QRect& r) {
        std::function<void(const QRect&)> cb;
        {
            std::lock_guard guard(lock_);
            cb = onUpdate_;
        }
        if (cb)
            cb(r);
    }

private:
    std::mutex lock_;
    QImage image_;                                // protected by lock_
    std::function<void(const QRect&)> onUpdate_;  // protected by lock_
};
