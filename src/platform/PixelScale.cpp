#include "platform/PixelScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace platform {

int PictureScale(double devicePixelRatio) {
    // A ratio a hair above a whole number (1.0000001 from a computed
    // factor) is that whole number, not the next scale.
    const double up = std::ceil(devicePixelRatio - 1e-3);
    if (!(up >= 1))
        return 1;
    return static_cast<int>(std::min<double>(up, kLargestPictureScale));
}

int ImageScale(const QImage& image) {
    return std::max(1, static_cast<int>(std::lround(image.devicePixelRatio())));
}

QRect LogicalRect(const QImage& image) {
    const int s = ImageScale(image);
    return QRect(0, 0, image.width() / s, image.height() / s);
}

QImage NewScaledImage(QSize size, int scale, QImage::Format format) {
    scale = std::clamp(scale, 1, kLargestPictureScale);
    if (size.isEmpty())
        return QImage();
    QImage image(size * scale, format);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    return image;
}

QImage EnlargeNearest(const QImage& image, int scale) {
    scale = std::clamp(scale, 1, kLargestPictureScale);
    if (image.isNull() || ImageScale(image) == scale)
        return image;
    if (qint64{image.width()} * scale * image.height() * scale * 4 > kLargestEnlargement)
        return image;
    // Done by hand rather than with QImage::scaled, whose fast path samples
    // at fractional positions and may land a column early at some widths.
    const QImage source =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    QImage out(source.width() * scale, source.height() * scale, source.format());
    if (out.isNull())
        return QImage();
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* first = reinterpret_cast<QRgb*>(out.scanLine(y * scale));
        for (int x = 0; x < source.width(); ++x) std::fill_n(first + x * scale, scale, in[x]);
        for (int k = 1; k < scale; ++k)
            std::copy_n(first, out.width(), reinterpret_cast<QRgb*>(out.scanLine(y * scale + k)));
    }
    out.setDevicePixelRatio(scale);
    return out;
}

namespace {

// The screen whose area holds the point, in the given coordinates; the
// primary screen when none does. Qt keeps each screen's top-left in the
// desktop's pixels and scales only the extent, so a screen's area in desktop
// pixels is its top-left plus its size times its ratio.
QScreen* ScreenAt(QPoint p, bool desktop) {
    for (QScreen* screen : QGuiApplication::screens()) {
        QRect area = screen->geometry();
        if (desktop)
            area.setSize(area.size() * screen->devicePixelRatio());
        if (area.contains(p))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

}  // namespace

QPoint ToDesktopPixels(QPointF logical) {
    const QScreen* screen = ScreenAt(logical.toPoint(), false);
    if (!screen)
        return logical.toPoint();
    const QPoint origin = screen->geometry().topLeft();
    const QPointF d = (logical - QPointF(origin)) * screen->devicePixelRatio();
    return origin + d.toPoint();
}

QPoint FromDesktopPixels(QPoint desktop) {
    const QScreen* screen = ScreenAt(desktop, true);
    if (!screen)
        return desktop;
    const QPoint origin = screen->geometry().topLeft();
    const QPointF l = QPointF(desktop - origin) / screen->devicePixelRatio();
    return origin + l.toPoint();
}

}  // namespace platform
