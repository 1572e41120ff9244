// The file types the desktop offers the jukebox for: every kind of file
// the jukebox opens from the command line, as the desktop's own database
// of types names it, is in the desktop entry and in the media player
// service's list.
#include <gtest/gtest.h>

#include <QMimeDatabase>
#include <QStringList>

#include "desktop/MprisService.h"
#include "support/TestSupport.h"

namespace {

QStringList DesktopEntryTypes() {
    const std::string entry = testsupport::ReadFile(std::string(QV_TEST_SOURCE_DIR) +
                                                    "/src/desktop/share/quaverly.desktop");
    const std::string key = "\nMimeType=";
    const size_t at = entry.find(key);
    if (at == std::string::npos)
        return {};
    const size_t start = at + key.size();
    const std::string value = entry.substr(start, entry.find('\n', start) - start);
    return QString::fromStdString(value).split(';', Qt::SkipEmptyParts);
}

// Whether a list names the type, one of its other names, or a type it is a
// kind of, as the desktop matches them.
bool Covers(const QStringList& list, const QMimeType& type) {
    QStringList names = type.aliases();
    names << type.name() << type.allAncestors();
    for (const QString& name : names)
        if (list.contains(name))
            return true;
    return false;
}

TEST(FileTypes, EveryKindOfFileTheJukeboxOpensIsOffered) {
    const QStringList entry = DesktopEntryTypes();
    ASSERT_FALSE(entry.isEmpty());
    const QStringList service = desktop::MprisService::SupportedMimeTypes();
    QMimeDatabase types;
    for (const char* name : {"a.wav",  "a.au",  "a.snd",  "a.aif", "a.aiff", "a.aifc", "a.mid",
                             "a.midi", "a.mp3", "a.wma",  "a.m3u", "a.m3u8", "a.pls",  "a.flac",
                             "a.ogg",  "a.oga", "a.opus", "a.m4a", "a.aac",  "a.wv",   "a.xspf"}) {
        // An ending may belong to several types (m3u to playlists and to
        // streaming playlists); the desktop tells them apart by the file's
        // content, and one of them must be offered.
        const QList<QMimeType> candidates = types.mimeTypesForFileName(name);
        ASSERT_FALSE(candidates.isEmpty()) << name;
        auto offeredBy = [&](const QStringList& list) {
            for (const QMimeType& type : candidates)
                if (Covers(list, type))
                    return true;
            return false;
        };
        EXPECT_TRUE(offeredBy(entry)) << name << " " << candidates.front().name().toStdString();
        EXPECT_TRUE(offeredBy(service)) << name << " " << candidates.front().name().toStdString();
    }
}

}  // namespace
