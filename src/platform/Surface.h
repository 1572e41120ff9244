#pragma once
// A drawing surface: an image with its own lock.
//
// The main window has two of them. The back buffer holds the whole picture
// of the client area; the screen surface is what the window shows. Any thread
// may draw into a surface while it holds the surface's lock. A surface that
// stands for the screen also has an update callback, which the drawing code
// calls (outside the lock) with the rectangle it changed; the window turns
// that into a repaint on the user-interface thread.
//
// Lock order, whenever more than one is held: browse state, then the back
// buffer, then the screen surface.

#include <QImage>
#include <QRect>
#include <functional>
#include <mutex>

class Surface {
public:
    explicit Surface(QSize size = {}) { Resize(size); }

    // Replaces the picture by a black one of the given size.
    void Resize(QSize size) {
        std::lock_guard guard(lock_);
        image_ = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
        if (!image_.isNull()) image_.fill(Qt::black);
    }

    // Held for every use of Image().
    [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(lock_); }
    QImage& Image() { return image_; }  // protected by Lock()

    QSize Size() {
        std::lock_guard guard(lock_);
        return image_.size();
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
        if (cb) cb(r);
    }

private:
    std::mutex lock_;
    QImage image_;                                 // protected by lock_
    std::function<void(const QRect&)> onUpdate_;  // protected by lock_
};
