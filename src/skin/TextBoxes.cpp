#include "skin/TextBoxes.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/PixelScale.h"
#include "skin/Drawing.h"
#include "skin/Fonts.h"

namespace skin {

namespace {

// A rectangle from skin numbers, or an empty one when they do not make a
// rectangle an int can hold.
QRect SafeRect(int64_t x, int64_t y, int64_t w, int64_t h) {
    constexpr int64_t limit = std::numeric_limits<int>::max() / 2;
    if (w <= 0 || h <= 0 || w >= limit || h >= limit || x <= -limit || x >= limit || y <= -limit ||
        y >= limit)
        return {};
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                 static_cast<int>(h));
}

// Room kept free inside a text box on either side of its text.
constexpr int kTextBoxMargin = 1;

QColor TitleBackground(const SkinLayout& l) {
    return ToQColor(AssembleColour(l.titleBgRed, l.titleBgGreen, l.titleBgBlue));
}

// One line resting on the bottom of `box`, centred across it when `centre`
// is set and starting at its left otherwise, cut to the box.
void DrawLine(QPainter& painter, const QRect& box, const QString& text, const QFontMetrics& m,
              bool centre) {
    const int x = centre ? box.x() + (box.width() - m.horizontalAdvance(text)) / 2 : box.x();
    const int baseline = box.y() + box.height() - m.descent();
    painter.setClipRect(box);
    painter.drawText(QPoint(x, baseline), text);
}

// The font made smaller, a pixel at a time, until the text is no wider than
// `width`: digits that filled their box to its edges ("121", "00:27" in a
// bold display font) keep a margin instead of touching or being cut.
QFont FittedFont(const QFont& font, const QString& text, int width, const QImage& image) {
    QFont fitted = font;
    if (width <= 0 || text.trimmed().isEmpty() || fitted.pixelSize() <= 0)
        return fitted;
    // Smaller than this, digits are no longer read at a glance.
    constexpr int kSmallest = 6;
    const double advance = QFontMetricsF(fitted, &image).horizontalAdvance(text);
    if (advance <= width || fitted.pixelSize() <= kSmallest)
        return fitted;
    // Text grows about in proportion to the font: start from the size that
    // proportion gives (so a skin's huge font costs no long search), then
    // take a pixel off while hinting and rounding still leave it too wide.
    int size = std::max(kSmallest, static_cast<int>(fitted.pixelSize() * width / advance));
    fitted.setPixelSize(size);
    while (size > kSmallest && QFontMetricsF(fitted, &image).horizontalAdvance(text) > width)
        fitted.setPixelSize(--size);
    return fitted;
}

}  // namespace

void DrawTextBox(Surface& target, const QRect& box, const std::string& text, const QFont& font,
                 const QColor& textColour, const QColor& background) {
    if (box.isEmpty())
        return;
    QRect changed;
    {
        auto guard = target.Lock();
        QImage& image = target.Image();
        changed = box & platform::LogicalRect(image);
        if (changed.isEmpty())
            return;
        QPainter painter(&image);
        painter.fillRect(box, background);
        const QString shown = ToDisplayText(text);
        const QFont fitted = FittedFont(font, shown, box.width() - 2 * kTextBoxMargin, image);
        painter.setFont(fitted);
        painter.setPen(textColour);
        DrawLine(painter, box, shown, QFontMetrics(fitted, &image), true);
    }
    target.RequestUpdate(changed);
}

QRect TimeBoxRect(const SkinLayout& l) {
    return SafeRect(l.timeBoxX, l.timeBoxY, l.timeBoxW, l.timeBoxH);
}

QRect TrackNumberBoxRect(const SkinLayout& l) {
    return SafeRect(l.trackBoxX, l.trackBoxY, l.trackBoxW, l.trackBoxH);
}

void DrawTimeText(Surface& target, const SkinLayout& l, const std::string& text) {
    DrawTextBox(target, TimeBoxRect(l), text, MakeSkinFont(l.displayFont),
                FontColour(l.displayFont), TitleBackground(l));
}

std::string TrackNumberText(int n) {
    return n == 0 ? std::string("   ") : std::to_string(n);
}

std::string DrawTrackNumber(Surface& target, const SkinLayout& l, int n) {
    std::string text = TrackNumberText(n);
    DrawTextBox(target, TrackNumberBoxRect(l), text, MakeSkinFont(l.displayFont),
                FontColour(l.displayFont), TitleBackground(l));
    return text;
}

void DrawStaticTitle(Surface& target, const SkinLayout& l, const std::string& text) {
    if (l.titleStripW <= 0)
        return;
    const QFont font = MakeSkinFont(l.titleFont);
    const QString padded = ToDisplayText(text) + QStringLiteral("   ");
    QRect changed;
    {
        auto guard = target.Lock();
        QImage& image = target.Image();
        const QFontMetrics m(font, &image);
        // The measured rectangle is one line high; only its right edge is
        // replaced, by the strip's.
        const QRect line = SafeRect(l.titleStripX, l.titleStripY, l.titleStripW, m.height());
        if (line.isEmpty())
            return;
        const QRect filled = line.adjusted(0, 0, 0, 2);
        changed = filled & platform::LogicalRect(image);
        if (changed.isEmpty())
            return;
        QPainter painter(&image);
        painter.fillRect(filled, TitleBackground(l));
        painter.setFont(font);
        painter.setPen(FontColour(l.titleFont));
        DrawLine(painter, line, padded, m, false);
    }
    target.RequestUpdate(changed);
}

int ClampKnobX(const SkinLayout& l, int x) {
    const KnobRangeValue r = KnobRange(l);
    // A track narrower than the knob leaves no range: the knob stays at the
    // smallest x.
    if (r.largest <= r.smallest)
        return r.smallest;
    return std::clamp(x, r.smallest, r.largest);
}

int VolumeForKnobX(const SkinLayout& l, int x) {
    const KnobRangeValue r = KnobRange(l);
    const int knob = ClampKnobX(l, x);
    if (knob == r.smallest)
        return -4000;
    return static_cast<int>(int64_t{knob - r.smallest} * 2500 / (r.largest - r.smallest)) - 2500;
}

int KnobXForVolume(const SkinLayout& l, int volume) {
    const KnobRangeValue r = KnobRange(l);
    if (r.largest <= r.smallest)
        return r.smallest;
    const int64_t x =
        r.smallest + int64_t{r.largest - r.smallest} * (int64_t{volume} + 2500) / 2500;
    return static_cast<int>(std::clamp<int64_t>(x, r.smallest, r.largest));
}

void DrawVolumeSlider(Surface& target, const SkinLayout& l) {
    DrawElement(target, l.volumeTrack, 0);
    DrawElement(target, l.volumeKnob, 0);
}

}  // namespace skin
