// Opening an m3u file of 100,000 songs that all exist: read, each line
// resolved and checked, each song queued. Compared with the least that
// reading such a file takes: read it and stat every line once. And the same
// playlist opened through the jukebox core as a click opens it, with the
// event loop running: how long until every song is queued, and the longest
// the user-interface thread went without turning to its events meanwhile
// (a timer every 5 ms records the largest gap between its ticks).
//
// The songs and the playlist are made once in /tmp and kept between runs.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "BenchSupport.h"
#include "NoDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/Jukebox.h"
#include "platform/DriveMap.h"
#include "player/Playback.h"
#include "playlist/PlayList.h"

namespace {

const std::string kFolder = "/tmp/qv-bench-m3u";
const std::string kList = kFolder + "/all.m3u";
// The same songs as absolute host paths, as other players write them.
const std::string kAbsoluteList = kFolder + "/absolute.m3u";
constexpr int kSongs = 100000;

void MakeFilesOnce() {
    const std::string done = kFolder + "/.complete-2";
    if (::access(done.c_str(), F_OK) == 0)
        return;
    ::mkdir(kFolder.c_str(), 0755);
    std::ofstream list(kList, std::ios::binary);
    std::ofstream absolute(kAbsoluteList, std::ios::binary);
    for (int i = 0; i < kSongs; ++i) {
        const std::string name =
            "Artist " + std::to_string(i % 977) + " - Song " + std::to_string(i) + ".mp3";
        const int fd = ::open((kFolder + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd >= 0)
            ::close(fd);
        list << name << "\r\n";
        absolute << kFolder << "/" << name << "\n";
    }
    list.close();
    absolute.close();
    std::ofstream(done).put('\n');
}

class SilentPlayer : public player::MediaPlayerApi {
public:
    void SetFileName(const std::string&) override { ++handOvers; }
    void LoadPausedAt(const std::string&, double) override {}
    void SetAutoStart(bool) override {}
    bool AutoStart() const override { return true; }
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    player::PlayState PlayState() const override { return player::PlayState::Stopped; }
    double CurrentPosition() const override { return 0; }
    void SetCurrentPosition(double) override {}
    bool IsDurationValid() const override { return false; }
    double Duration() const override { return 0; }
    void SetVolume(long) override {}
    void SetNextFileName(const std::string&) override {}

    int handOvers = 0;
};

void OpenAll(benchmark::State& state, const std::string& name) {
    SilentPlayer player;
    bench::NoDisplay display;
    CPlayList list;
    player::CPlayback playback(player, list, display);
    for (auto _ : state) {
        playback.OpenEntry(name, "C:\\tmp\\qv-bench-m3u\\");
        state.PauseTiming();
        if (list.Count() != kSongs)
            state.SkipWithError("not every song was queued");
        playback.StopAction();
        state.ResumeTiming();
    }
    state.counters["songs"] = list.Count();
}

void BM_OpenEntryM3u(benchmark::State& state) {
    MakeFilesOnce();
    bench::UseRootDriveMap();
    OpenAll(state, "all.m3u");
}

// Absolute lines go through the host-to-program conversion, once with the
// map from drives.conf and once with the map the mount table gives.
void BM_OpenEntryM3uAbsolute(benchmark::State& state) {
    MakeFilesOnce();
    bench::UseRootDriveMap();
    OpenAll(state, "absolute.m3u");
}

void BM_OpenEntryM3uAbsoluteMountTable(benchmark::State& state) {
    MakeFilesOnce();
    bench::UseDefaultDriveMap();
    OpenAll(state, "absolute.m3u");
}

// Manual time: from the click to the last song queued. The counters give
// the longest stall of the event loop over all runs and its mean per run.
void BM_OpenThroughTheCoreWithTheLoopRunning(benchmark::State& state) {
    MakeFilesOnce();
    bench::UseRootDriveMap();
    static int argc = 1;
    static char name[] = "bench_m3u";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    auto silent = std::make_unique<SilentPlayer>();
    const SilentPlayer& player = *silent;
    core::Jukebox jukebox(std::move(silent));
    double longest = 0, stallSum = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        double gap = 0;
        QTimer probe;
        probe.setInterval(5);
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            gap = std::max(gap, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        probe.start();
        sinceTick.start();
        // A few ticks first, so that the probe runs at its pace.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        gap = 0;
        QElapsedTimer clock;
        clock.start();
        // Queued when the first song has been handed over: the list of
        // the run before is still there until then.
        const int handOvers = player.handOvers;
        jukebox.OpenEntry("C:\\tmp\\qv-bench-m3u\\all.m3u");
        while (player.handOvers == handOvers && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double queued = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        // The tick that comes once the songs are in ends the last gap.
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        probe.stop();
        state.SetIterationTime(queued);
        if (jukebox.PlayList().Count() != kSongs)
            state.SkipWithError("not every song was queued");
        longest = std::max(longest, gap);
        stallSum += gap;
        ++runs;
        jukebox.Stop();
    }
    state.counters["songs"] = jukebox.PlayList().Count();
    state.counters["longest_stall_ms"] = longest;
    state.counters["mean_stall_ms"] = runs ? stallSum / runs : 0;
}

void BM_PlainReadAndStat(benchmark::State& state) {
    MakeFilesOnce();
    int found = 0;
    for (auto _ : state) {
        std::ifstream in(kList, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string line;
        found = 0;
        struct stat st {};
        while (std::getline(bytes, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (::stat((kFolder + "/" + line).c_str(), &st) == 0)
                ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["songs"] = found;
}

}  // namespace

BENCHMARK(BM_PlainReadAndStat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEntryM3u)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEntryM3uAbsolute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEntryM3uAbsoluteMountTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenThroughTheCoreWithTheLoopRunning)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
