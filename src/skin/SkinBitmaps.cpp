#include "skin/SkinBitmaps.h"

#include <algorithm>

#include "platform/DriveMap.h"
#include "platform/PixelScale.h"
#include "skin/BitmapFile.h"

namespace skin {

namespace {

// The name of a bitmap's finer twin: "face.bmp" -> "face@2x.bmp", beside it.
std::string ScaledTwinPath(const std::string& path, int scale) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const std::string suffix = "@" + std::to_string(scale) + "x";
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

// The finer twin of a bitmap at `scale` when the skin has one of exactly
// that many times the file's size.
QImage LoadTwin(const std::string& path, const QImage& base, int scale) {
    QImage twin;
    if (!LoadSkinBitmap(ScaledTwinPath(path, scale), twin) || twin.size() != base.size() * scale)
        return {};
    twin.setDevicePixelRatio(scale);
    return twin;
}

// A skin's bitmap at the layout's picture scale. The file itself is the
// picture at scale 1 and must exist; at a finer scale a twin named with
// "@2x" (or "@3x") beside it is used when it has exactly that many times the
// file's size. At 3x without its own twin, a skin that made a 2x one is drawn
// from that, smoothly enlarged by half, as its finer picture holds detail the
// file has not. Without any twin the file is enlarged by whole pixels, so
// that the skin's pixel art keeps its hard edges and its own colours.
bool LoadBitmap(const std::string& path, int scale, QImage& out) {
    QImage base;
    if (!LoadSkinBitmap(path, base))
        return false;
    if (scale <= 1) {
        out = std::move(base);
        return true;
    }
    if (QImage twin = LoadTwin(path, base, scale); !twin.isNull()) {
        out = std::move(twin);
        return true;
    }
    const qint64 enlargedBytes = qint64{base.width()} * 3 * base.height() * 3 * 4;
    if (scale == 3 && enlargedBytes <= platform::kLargestEnlargement) {
        if (QImage twin = LoadTwin(path, base, 2); !twin.isNull()) {
            twin.setDevicePixelRatio(1);
            out = twin.scaled(base.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(twin.format());
            out.setDevicePixelRatio(3);
            return !out.isNull();
        }
    }
    out = platform::EnlargeNearest(base, scale);
    return !out.isNull();
}

}  // namespace

std::optional<SkinError> LoadSkinBitmaps(const SkinDefinition& definition,
                                         const std::string& skinFolder, int scale,
                                         SkinBitmaps& out) {
    for (const BitmapLine& b : kBitmapLines) {
        const std::string& name = definition.BitmapFile(b.bitmap);
        // A significant line is never empty: an empty name is a line the
        // file ends before, and so are all the bitmap lines after it.
        if (name.empty())
            break;
        const std::string host = ResolveSkinPath(skinFolder, name);
        if (!LoadBitmap(host, scale, out[static_cast<size_t>(b.bitmap)]))
            return SkinError{"Cannot open file - " + name};
    }
    return std::nullopt;
}

std::string ResolveSkinPath(const std::string& skinFolder, const std::string& name) {
    if (name.empty())
        return {};
    const bool hasDrive =
        name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (hasDrive)
        return platform::drives::ToHostPath(name).value_or(std::string());
    if (name[0] == '/')
        return name;
    if (name[0] == '\\') {
        // Rooted on the drive of the skin folder, as a Windows path would be.
        const auto folder = platform::drives::ToProgramPath(skinFolder);
        if (!folder || folder->size() < 2)
            return {};
        return platform::drives::ToHostPath(folder->substr(0, 2) + name).value_or(std::string());
    }
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return skinFolder + "/" + relative;
}

}  // namespace skin
