// The built-in pictures live in the compiled-in resource file drawn by the
// generator (art/). They are decoded once and handed out as implicitly shared
// copies; the lookup may come from any thread.

#include "res/Bitmaps.h"

#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <map>
#include <mutex>

#include "platform/PixelScale.h"

static void InitArtResources() {
    Q_INIT_RESOURCE(art);
}

namespace res {

namespace {

QImage Load(const QString& name, QImage::Format format) {
    QImage image(":/bitmaps/" + name + ".png");
    if (image.isNull())
        return image;
    return image.convertToFormat(format);
}

}  // namespace

QImage BuiltInBitmap(int resourceId) {
    return BuiltInBitmapAt(resourceId, 1);
}

QImage BuiltInBitmapAt(int resourceId, int scale) {
    static std::once_flag once;
    std::call_once(once, InitArtResources);
    scale = std::clamp(scale, 1, platform::kLargestPictureScale);
    static std::mutex mutex;
    static std::map<std::pair<int, int>, QImage> cache;  // protected by mutex
    std::lock_guard<std::mutex> lock(mutex);
    const std::pair key(resourceId, scale);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // Only the program icon has transparent parts; every bitmap that is
    // copied 1:1 onto the window is opaque.
    const QImage::Format format = resourceId == 128 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QString name = QString::number(resourceId);
    QImage image;
    if (scale > 1) {
        image = Load(QStringLiteral("%1@%2x").arg(name).arg(scale), format);
        if (!image.isNull())
            image.setDevicePixelRatio(scale);
        else
            image = platform::EnlargeNearest(Load(name, format), scale);
    } else {
        image = Load(name, format);
    }
    cache.emplace(key, image);
    return image;
}

QImage BuiltInBitmapForScreens(int resourceId) {
    const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    return BuiltInBitmapAt(resourceId, platform::PictureScale(ratio));
}

QImage BuiltInIcon(int size) {
    if (size == 48)
        return BuiltInBitmap(128);
    static std::once_flag once;
    std::call_once(once, InitArtResources);
    if (size == 32)
        return Load("128-32", QImage::Format_ARGB32);
    return QImage();
}

}  // namespace res
