// The built-in pictures live in the compiled-in resource file drawn by the
// generator (art/). They are decoded once and handed out as implicitly shared
// copies; the lookup may come from any thread.

#include "res/Bitmaps.h"

#include <QString>
#include <map>
#include <mutex>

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
    static std::once_flag once;
    std::call_once(once, InitArtResources);
    static std::mutex mutex;
    static std::map<int, QImage> cache;  // protected by mutex
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = cache.find(resourceId); it != cache.end())
        return it->second;
    // Only the program icon has transparent parts; every bitmap that is
    // copied 1:1 onto the window is opaque.
    const QImage::Format format = resourceId == 128 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage image = Load(QString::number(resourceId), format);
    cache.emplace(resourceId, image);
    return image;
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
