// Long play: the real player and the real sequencing go round a short play
// list with repeat on, and every few seconds a line tells how the process
// is doing: resident memory, threads, open descriptors, and how many song
// changes it managed in the last interval. Meant to be run by soak.sh.
//
//   soak_player <changes> <report-seconds> <song> [<song>...]
// Songs are host paths; the audio sink comes from QUAVERLY_AUDIO_SINK.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchSupport.h"
#include "NoDisplay.h"
#include "platform/DriveMap.h"
#include "player/GstPlayer.h"
#include "player/Playback.h"
#include "playlist/PlayList.h"
#include "settings/OptionFlags.h"

namespace {

long StatusField(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == name) {
            long value = 0;
            status >> value;
            return value;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

int OpenDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int count = 0;
    while (dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(dir);
    return count - 1;  // the one opendir itself holds
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <changes> <report-seconds> <song>...\n", argv[0]);
        return 2;
    }
    const long target = std::atol(argv[1]);
    const int reportSeconds = std::max(1, std::atoi(argv[2]));
    bench::UseRootDriveMap();
    // SOAK_REPEAT=0 plays the list once (gap.sh plays three songs through).
    const char* repeat = std::getenv("SOAK_REPEAT");
    settings::options::SetRepeatPlay(!repeat || std::string(repeat) != "0");
    settings::options::SetAutoplay(true);

    player::GstPlayer player;
    bench::NoDisplay display;
    CPlayList list;
    player::CPlayback playback(player, list, display);
    long changes = 0, failures = 0, atLastReport = 0;
    long rssAfterHundred = -1;
    QElapsedTimer clock;
    clock.start();
    qint64 lastReport = 0;

    auto report = [&] {
        const qint64 now = clock.elapsed();
        const double minutes = static_cast<double>(now - lastReport) / 60000.0;
        const long rss = StatusField("VmRSS:");
        std::printf(
            "%7.1f s  changes %7ld  per minute %6.0f  rss %6ld kB  threads %3ld  fds %3d"
            "  failed %ld\n",
            static_cast<double>(now) / 1000.0, changes,
            minutes > 0 ? static_cast<double>(changes - atLastReport) / minutes : 0.0, rss,
            StatusField("Threads:"), OpenDescriptors(), failures);
        std::fflush(stdout);
        lastReport = now;
        atLastReport = changes;
    };
    // Counts a song change; true once the run has all it came for, when the
    // last report is printed and the program ends.
    auto countChange = [&] {
        ++changes;
        if (changes == 100)
            rssAfterHundred = StatusField("VmRSS:");
        if (changes < target)
            return false;
        report();
        const long rss = StatusField("VmRSS:");
        std::printf("rss after 100 changes %ld kB, after %ld: %ld kB (%+ld kB)\n", rssAfterHundred,
                    changes, rss, rss - rssAfterHundred);
        // A real sound server is still playing the last part; the process
        // waits for it before it goes (SOAK_LINGER_MS).
        const char* linger = std::getenv("SOAK_LINGER_MS");
        QTimer::singleShot(linger ? std::atoi(linger) : 0, &app, &QCoreApplication::quit);
        return true;
    };
    QObject::connect(&player, &player::GstPlayer::EndOfStream, [&](player::EndReason reason) {
        if (reason != player::EndReason::ReachedEnd)
            ++failures;
        if (!countChange())
            playback.SongEnded(reason);
    });
    // A song taken up without a gap is a song change as well.
    QObject::connect(&player, &player::GstPlayer::NextSongStarted, [&] {
        if (!countChange())
            playback.NextSongStarted();
    });
    QObject::connect(&player, &player::GstPlayer::DurationChanged,
                     [&] { playback.DurationChanged(); });
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, report);
    ticker.start(reportSeconds * 1000);

    for (int i = 3; i < argc; ++i) {
        const auto path = platform::drives::ToProgramPath(argv[i]);
        if (!path) {
            std::fprintf(stderr, "no drive for %s\n", argv[i]);
            return 2;
        }
        playback.OpenEntry(*path, "");
    }
    report();
    return app.exec();
}
