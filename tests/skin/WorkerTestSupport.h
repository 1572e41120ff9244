#pragma once
// Fixtures for the drawing-worker tests: a screen surface that logs every
// update it is asked for (when, where, and the pixels there at that moment),
// and animation strips whose frames can be told apart by their colour.

#include <QImage>
#include <QRect>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Surface.h"
#include "settings/OptionFlags.h"
#include "skin/SkinLayout.h"
#include "skin/workers/Workers.h"
#include "support/TestSupport.h"

namespace workertest {

using Clock = std::chrono::steady_clock;

struct Update {
    Clock::time_point time;
    QRect rect;
    QImage pixels;  // the screen inside rect, taken in the update callback
};

// A screen surface whose update callback records each request. The log is
// shared with the callback, so a worker still drawing after the test object
// is gone never reaches freed memory.
class ScreenLog {
public:
    // scale: the surface's picture scale; the logged pixels are the
    // rectangle's image pixels at that scale.
    explicit ScreenLog(QSize size = {480, 500}, int scale = 1)
        : screen(std::make_shared<Surface>(size, scale)), log_(std::make_shared<Log>()) {
        Surface* surface = screen.get();  // the callback is owned by the surface
        screen->SetUpdateCallback([surface, scale, log = log_](const QRect& r) {
            QImage pixels;
            {
                auto guard = surface->Lock();
                pixels = surface->Image().copy(QRect(r.topLeft() * scale, r.size() * scale));
            }
            std::lock_guard guard(log->lock);
            log->updates.push_back({Clock::now(), r, std::move(pixels)});
        });
    }

    std::vector<Update> Updates() const {
        std::lock_guard guard(log_->lock);
        return log_->updates;
    }
    // The updates whose rectangle is r, in order.
    std::vector<Update> UpdatesAt(const QRect& r) const {
        std::vector<Update> out;
        for (Update& u : Updates())
            if (u.rect == r)
                out.push_back(std::move(u));
        return out;
    }
    size_t Count() const {
        std::lock_guard guard(log_->lock);
        return log_->updates.size();
    }

    std::shared_ptr<Surface> screen;

private:
    struct Log {
        std::mutex lock;
        std::vector<Update> updates;
    };
    std::shared_ptr<Log> log_;
};

// The colour that marks frame f, and the frame a colour stands for (-1 when
// it is none of them).
inline QRgb FrameColour(int f) {
    return qRgb(20 + 20 * f, 200 - 10 * f, 90);
}
inline int FrameOf(QRgb c) {
    for (int f = 0; f < 10; ++f)
        if (c == FrameColour(f))
            return f;
    return -1;
}

// A strip of `count` frames of w x h, frame f filled with FrameColour(f)
// except for its two leftmost columns, which are white, so that a mirrored
// copy can be told from a straight one.
inline skin::BitmapSlot MakeStrip(int w, int h, int count) {
    skin::BitmapSlot slot;
    slot.image = QImage(w * count, h, QImage::Format_RGB32);
    for (int f = 0; f < count; ++f)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                slot.image.setPixel(f * w + x, y, x < 2 ? qRgb(255, 255, 255) : FrameColour(f));
    return slot;
}

// The frame an update shows, judged by its middle pixel.
inline int FrameShown(const Update& u) {
    return FrameOf(u.pixels.pixel(u.pixels.width() / 2, u.pixels.height() / 2));
}

inline double MillisBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Small animation parameters used by several tests (drawn from the strips
// above rather than from the built-in bitmaps).
inline skin::BubbleParams SmallBubbles(const skin::BitmapSlot* strip) {
    skin::BubbleParams p;
    p.bitmap = strip;
    p.frameWidth = 10;
    p.frameHeight = 8;
    p.x = 12;
    p.y = 20;
    p.frameCount = 6;
    p.mirrorDistance = 100;
    p.frameTime = 50;
    return p;
}
inline skin::RecordChangerParams SmallChanger(const skin::BitmapSlot* strip) {
    skin::RecordChangerParams p;
    p.bitmap = strip;
    p.frameWidth = 12;
    p.frameHeight = 9;
    p.x = 200;
    p.y = 30;
    p.frameCount = 10;
    p.frameTime = 60;
    p.holdTime = 600;
    return p;
}

}  // namespace workertest
