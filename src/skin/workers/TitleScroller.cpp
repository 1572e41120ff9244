#include "skin/workers/TitleScroller.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdint>

#include "platform/PixelScale.h"
#include "skin/Fonts.h"

namespace skin {

namespace {

constexpr int kStripHeight = 100;

// The thread's own state: the strip image and the current title's layout.
class Strip {
public:
    explicit Strip(const TitleScrollerParams& p)
        : params_(p),
          font_(MakeSkinFont(p.titleFont)),
          colour_(FontColour(p.titleFont)),
          // The strip is held at the screen's picture scale, so the title's
          // text is drawn at the screen's resolution and each step moves
          // whole skin pixels.
          image_(
              platform::NewScaledImage(QSize(std::max(p.clientWidth, 0), kStripHeight), p.scale)),
          scale_(platform::ImageScale(image_)),
          imageWidth_(platform::LogicalRect(image_).width()) {
        if (p.titleFont.size > 120) {
            step_ = 2;
            stepTime_ = 50;
        }
    }

    int StepTime() const { return stepTime_; }
    int Steps() const { return steps_; }

    // Lays a new title out and returns its line height (text height + 2).
    int Layout(const std::string& title) {
        // One line: a tab or line break in a title (tags may hold them)
        // counts as a space.
        QString text = ToDisplayText(title);
        for (QChar& c : text)
            if (c.isSpace())
                c = QLatin1Char(' ');
        const QString padded = text + QStringLiteral("      ");
        const QFontMetrics metrics(font_);
        const int w0 = metrics.horizontalAdvance(text);
        const int w1 = metrics.horizontalAdvance(padded);
        const int h = metrics.height();
        lineHeight_ = h + 2;
        // Whatever lies past the image's width cannot take part in the
        // rotation, so the cycle is cut to the image.
        const int imageWidth = imageWidth_ - imageWidth_ % step_;
        width_ = std::min(w1 - w1 % step_, imageWidth);
        steps_ = width_ / step_;
        if (!image_.isNull()) {
            QPainter painter(&image_);
            // The whole width is cleared, not only the strip's: the columns
            // beyond the strip rotate into view and must not bring back
            // pieces of an earlier title.
            painter.fillRect(0, 0, imageWidth_, lineHeight_, params_.background);
            if (width_ > 0 && h > 0) {
                const QRect box(0, 0, width_, h);
                painter.setClipRect(box);
                painter.fillRect(box, params_.background);
                painter.setFont(font_);
                painter.setPen(colour_);
                // The baseline rests on a whole skin pixel above the box's
                // bottom, where the still title's does: aligning to the box
                // would put it at the font's fractional descent, which the
                // finer scales show half a pixel lower.
                painter.drawText(QPoint(0, h - metrics.descent()), padded);
            }
        }
        scrolling_ = w0 > params_.stripWidth;
        if (!scrolling_)
            steps_ = 0;
        return lineHeight_;
    }

    void Show(Surface& screen) const {
        const QRect target = FrameTarget(params_.stripX, params_.stripY, params_.stripWidth,
                                         std::min(lineHeight_, kStripHeight));
        if (target.isEmpty())
            return;
        CopyToScreen(screen, image_, QRect(QPoint(0, 0), target.size()), target.topLeft());
    }

    // Moves the first width_ columns left by one step; the columns leaving
    // on the left come back in on the right.
    void Rotate() {
        if (!scrolling_ || width_ < step_ || image_.isNull())
            return;
        const int rows = std::min(lineHeight_ * scale_, image_.height());
        const int step = step_ * scale_;
        const int width = width_ * scale_;
        for (int y = 0; y < rows; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image_.scanLine(y));
            std::rotate(row, row + step, row + width);
        }
    }

private:
    const TitleScrollerParams params_;
    const QFont font_;
    const QColor colour_;
    QImage image_;
    const int scale_;       // image pixels per skin pixel
    const int imageWidth_;  // in skin pixels
    int step_ = 1;
    int stepTime_ = TitleScroller::kStepTime;
    int lineHeight_ = 0;
    int width_ = 0;
    int steps_ = 0;
    bool scrolling_ = false;
};

}  // namespace

TitleScroller::TitleScroller(const TitleScrollerParams& params, std::shared_ptr<TitleShared> title,
                             std::shared_ptr<Surface> screen, StopSignal stop)
    : shared_(std::make_shared<Shared>()) {
    // A wake-up that arrives while the scroller is busy (a title handed over
    // just as it finishes showing the one before) is kept for its next sleep.
    shared_->gate = std::make_shared<WorkerGate>(1, WorkerGate::WakeMemory::KeepOne);
    shared_->title = std::move(title);
    shared_->screen = std::move(screen);
    shared_->stop = std::move(stop);
    shared_->params = params;
    thread_.Start(shared_->gate, "title scroller", [shared = shared_] { Run(shared); });
}

bool TitleScroller::SleepUntilWanted(const std::atomic<bool>& stop, WorkerGate& gate,
                                     TitleShared& title) {
    // A kept wake-up may be stale by the time it is used: its title already
    // taken at a later step, or the pointer that sent it gone from the strip.
    // Only a title still waiting or the pointer over the strip now is a
    // reason to run; without one the scroller goes back to sleep, so that
    // leaving the strip stops the title at the end of the cycle under way.
    while (gate.SuspendSelf()) {
        if (stop.load() || title.titleHover.load())
            return true;
        std::lock_guard guard(title.lock);
        if (title.titleChanged)
            return true;
    }
    return false;
}

bool TitleScroller::WaitForEnd(std::chrono::milliseconds timeout) {
    return thread_.WaitForEnd(timeout);
}

void TitleScroller::Run(const std::shared_ptr<Shared>& shared) {
    WorkerGate& gate = *shared->gate;
    TitleShared& title = *shared->title;
    const std::atomic<bool>& stop = *shared->stop;
    auto ending = [&stop, &gate] { return stop.load() || gate.Stopping(); };
    Strip strip(shared->params);
    int i = 1;
    gate.Checkpoint();
    while (!ending()) {
        if (shared->params.stripWidth <= 0) {
            gate.SuspendSelf();
            continue;
        }
        std::string text;
        bool changed = false;
        {
            // Taking the text and clearing the flag in one step means a title
            // handed over while this one is laid out is not lost.
            std::lock_guard guard(title.lock);
            if (title.titleChanged) {
                text = title.titleText;
                title.titleChanged = false;
                changed = true;
            }
        }
        if (changed) {
            title.titleLineHeight.store(strip.Layout(text));
            i = 1;
        }
        strip.Show(*shared->screen);
        strip.Rotate();
        ++i;
        if (ending())
            break;
        if (i >= strip.Steps()) {
            i = 1;
            if (!title.titleHover.load()) {
                SleepUntilWanted(stop, gate, title);
                continue;
            }
        }
        gate.SleepFor(std::chrono::milliseconds(strip.StepTime()));
    }
    gate.MarkEnded();
}

}  // namespace skin
