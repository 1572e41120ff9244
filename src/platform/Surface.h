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
// A copy that something else already shows on the screen (an animation
// frame the window system shows from its own copy, see WindowFrames.h) may be
// left pending: it is made by whoever next takes the lock, before any other
// use of the picture, so every reader and writer sees the picture as if it
// had been copied at once, and an animation that nobody else looks at does
// not pay for copying each frame. A pending copy of one slot that a later one
// of the same slot wholly covers is replaced by it, as the later copy would
// overwrite it anyway.
//
// A surface is measured in skin pixels but may hold its picture at a finer
// scale (two or three image pixels per skin pixel, for a screen with that
// device pixel ratio); the image carries the scale as its device pixel
// ratio, and every rectangle given to the drawing code is in skin pixels.

#include <QImage>
#include <QRect>
#include <array>
#include <functional>
#include <mutex>

#include "platform/PixelScale.h"

class Surface {
public:
    explicit Surface(QSize size = {}, int scale = 1) { Resize(size, scale); }

    // Replaces the picture by a black one of the given size in skin pixels,
    // held at the given picture scale.
    // Pending copies are dropped with the old picture.
    void Resize(QSize size, int scale = 1) {
        std::lock_guard guard(lock_);
        for (Pending& p : pending_) p = {};
        image_ = platform::NewScaledImage(size, scale);
    }

    // Held for every use of Image(). Pending copies are made first.
    [[nodiscard]] std::unique_lock<std::mutex> Lock() {
        std::unique_lock guard(lock_);
        MakePending();
        return guard;
    }

    // The copy function: copies sourceRect of source to `at` (skin pixels)
    // into the target, clipped, and returns the rectangle it changed.
    using CopyFunction = QRect (*)(QImage& target, const QImage& source, const QRect& sourceRect,
                                   QPoint at);
    static constexpr int kPendingSlots = 2;
    // Leaves the copy of sourceRect of source (kept by reference count) to
    // `at` pending in slot (0 .. kPendingSlots - 1). Pending copies are made
    // first when the slot's earlier one is not wholly covered by the new one
    // or another slot's overlaps it, so that the pending copies never overlap
    // and the order in which they are made does not matter. Returns the
    // rectangle the copy will change: its area clipped to the picture.
    QRect CopyLater(int slot, const QImage& source, const QRect& sourceRect, QPoint at,
                    CopyFunction copy) {
        std::lock_guard guard(lock_);
        const QRect area(at, sourceRect.size());
        bool makeFirst = false;
        for (size_t k = 0; k < pending_.size(); ++k) {
            const Pending& p = pending_[k];
            if (!p.copy)
                continue;
            const QRect earlier(p.at, p.sourceRect.size());
            makeFirst |=
                k == static_cast<size_t>(slot) ? !area.contains(earlier) : area.intersects(earlier);
        }
        if (makeFirst)
            MakePending();
        pending_[static_cast<size_t>(slot)] = {source, sourceRect, at, copy};
        return area & platform::LogicalRect(image_);
    }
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
        MakePending();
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
    struct Pending {
        QImage source;
        QRect sourceRect;
        QPoint at;
        CopyFunction copy = nullptr;  // null: nothing pending
    };
    // lock_ held. The pending copies do not overlap (see CopyLater).
    void MakePending() {
        for (Pending& p : pending_) {
            if (!p.copy)
                continue;
            p.copy(image_, p.source, p.sourceRect, p.at);
            p = {};
        }
    }

    std::mutex lock_;
    QImage image_;                                // protected by lock_
    std::array<Pending, kPendingSlots> pending_;  // protected by lock_
    std::function<void(const QRect&)> onUpdate_;  // protected by lock_
};
