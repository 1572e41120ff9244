// Opening an m3u file of 100,000 songs that all exist: read, each line
// resolved and checked, each song queued. Compared with the least that
// reading such a file takes: read it and stat every line once.
//
// The songs and the playlist are made once in /tmp and kept between runs.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "BenchSupport.h"
#include "NoDisplay.h"

#include <fstream>
#include <sstream>
#include <string>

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
    void SetFileName(const std::string&) override {}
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
BENCHMARK_MAIN();
