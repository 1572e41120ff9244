// qv_artgen: draws the program's built-in pictures and its shipped skins.
//
//   qv_artgen --out DIR        writes DIR/<id>.png for every picture, DIR/<id>@2x.png
//                              and DIR/<id>@3x.png drawn at two and three times the
//                              detail; DIR/art.qrc, written by the build, must list
//                              exactly these files
//   qv_artgen --skins DIR      writes DIR/Skins/Classic and DIR/Skins/Neon, with @2x
//                              twins of their bitmaps
//   qv_artgen --icons DIR      writes DIR/hicolor/<n>x<n>/apps/quaverly.png
//   qv_artgen --preview [FILE] writes a sheet showing every picture
//                              (default /tmp/qv-art-preview.png)
//
// Runs with the offscreen platform; the pictures depend on nothing but the
// fonts of the system (Liberation and DejaVu).

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>

#include "artgen/ArtKit.h"
#include "artgen/Catalogue.h"
#include "artgen/Pictures.h"
#include "artgen/SkinWriter.h"

namespace {

// The pictures at one drawing scale: 1x under their plain names, 2x and 3x
// as "<name>@2x" and "<name>@3x". The program icon is drawn at 1x only.
struct PictureSet {
    int scale = 1;
    std::vector<art::Picture> pictures;
};

// The names in a resource list's <file> entries.
QStringList ListedFiles(const QString& qrcPath) {
    QFile in(qrcPath);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    const QString text = QString::fromUtf8(in.readAll());
    static const QRegularExpression entry("<file>([^<]+)</file>");
    for (auto it = entry.globalMatch(text); it.hasNext();) names << it.next().captured(1);
    return names;
}

// Writes the pictures into dir, where the build has already listed them in
// art.qrc; fails when the two do not name the same pictures.
bool WriteResources(const std::vector<PictureSet>& sets, const QString& dir) {
    if (!QDir().mkpath(dir))
        return false;
    QStringList drawn;
    for (const PictureSet& set : sets) {
        const QString suffix = set.scale == 1 ? QString() : QStringLiteral("@%1x").arg(set.scale);
        for (const art::Picture& pic : set.pictures) {
            const QString file = pic.name + suffix + ".png";
            if (!pic.image.save(dir + "/" + file, "PNG"))
                return false;
            drawn << file;
        }
    }
    QStringList listed = ListedFiles(dir + "/art.qrc");
    drawn.sort();
    listed.sort();
    if (drawn == listed)
        return true;
    for (const QString& file : drawn)
        if (!listed.contains(file))
            std::fprintf(stderr, "qv_artgen: %s is drawn but not listed in %s/art.qrc\n",
                         qPrintable(file), qPrintable(dir));
    for (const QString& file : listed)
        if (!drawn.contains(file))
            std::fprintf(stderr, "qv_artgen: %s is listed in %s/art.qrc but not drawn\n",
                         qPrintable(file), qPrintable(dir));
    return false;
}

bool WriteSkins(const art::SkinDesign& classic, const art::SkinDesign& neon,
                const art::SkinDesign& classic2x, const art::SkinDesign& neon2x,
                const QString& dir) {
    return art::WriteSkinFolder(classic, dir + "/Skins/Classic", "Classic",
                                "The built-in look, written out as a skin to copy and change.") &&
           art::WriteSkinFolder(neon, dir + "/Skins/Neon", "Neon",
                                "Night-time chrome and neon: other pictures, places, fonts, "
                                "outline, a scrolling title and twelve cards.") &&
           art::WriteSkinTwins(classic2x, dir + "/Skins/Classic", 2) &&
           art::WriteSkinTwins(neon2x, dir + "/Skins/Neon", 2);
}

std::vector<art::Picture> WithoutIcons(std::vector<art::Picture> pictures) {
    std::erase_if(pictures, [](const art::Picture& p) { return p.name.startsWith("128"); });
    return pictures;
}

// The sizes of the hicolor theme that desktops ask for.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

bool WriteIcons(const QString& dir) {
    for (int size : kIconSizes) {
        const QString folder = QString("%1/hicolor/%2x%2/apps").arg(dir).arg(size);
        if (!QDir().mkpath(folder) ||
            !art::DrawDesktopIcon(size).save(folder + "/quaverly.png", "PNG"))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();

    // Every picture is drawn afresh at each scale (not enlarged), finest
    // first; the 1x set is drawn last, so the preview sees the drawing scale
    // it expects.
    std::vector<PictureSet> sets;
    art::SkinDesign classic2x = art::ClassicLayout();
    art::SkinDesign neon2x = art::NeonLayout();
    for (int scale : {3, 2}) {
        art::SetDrawingScale(scale);
        art::SkinDesign c = art::ClassicLayout();
        art::DrawClassic(c);
        sets.push_back({scale, WithoutIcons(art::BuiltInPictures(c))});
        if (scale == 2) {
            classic2x = std::move(c);
            art::DrawNeon(neon2x);
        }
    }
    art::SetDrawingScale(1);
    art::SkinDesign classic = art::ClassicLayout();
    art::DrawClassic(classic);
    art::SkinDesign neon = art::NeonLayout();
    art::DrawNeon(neon);
    const std::vector<art::Picture> pictures = art::BuiltInPictures(classic);
    sets.insert(sets.begin(), PictureSet{1, pictures});

    bool ok = true;
    bool any = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& option = args[i];
        const bool hasValue = i + 1 < args.size() && !args[i + 1].startsWith("--");
        QString value = hasValue ? args[++i] : QString();
        if (option == "--preview" && value.isEmpty())
            value = "/tmp/qv-art-preview.png";
        if (value.isEmpty()) {
            std::fprintf(stderr, "qv_artgen: %s needs a folder\n", qPrintable(option));
            return 2;
        }
        any = true;
        if (option == "--out") {
            ok = WriteResources(sets, value) && ok;
        } else if (option == "--skins") {
            ok = WriteSkins(classic, neon, classic2x, neon2x, value) && ok;
        } else if (option == "--icons") {
            ok = WriteIcons(value) && ok;
        } else if (option == "--preview") {
            ok = art::PreviewSheet(classic, neon, pictures).save(value, "PNG") && ok;
        } else {
            std::fprintf(stderr, "qv_artgen: unknown option %s\n", qPrintable(option));
            return 2;
        }
    }
    if (!any) {
        std::fprintf(stderr,
                     "usage: qv_artgen [--out DIR] [--skins DIR] [--icons DIR] [--preview FILE]\n");
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "qv_artgen: could not write every file\n");
    return ok ? 0 : 1;
}
