// How long handing a song over keeps the event loop busy: the sequencing's
// OpenEntry with the real player, as a click on a song card runs it while
// the jukebox is idle. Between runs the jukebox is stopped again, outside
// the measured time. A fixed number of runs: each waits, unmeasured, for
// the song to load and stop again.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "NoDisplay.h"
#include "player/GstPlayer.h"
#include "player/Playback.h"
#include "playlist/PlayList.h"
#include "settings/OptionFlags.h"

namespace {

void HandOver(benchmark::State& state, const char* name, const char* make) {
    bench::UseRootDriveMap();
    settings::options::SetAutoplay(true);
    const std::string host = std::string("/tmp/qv-bench-handover-") + name;
    // make is a command with %s where the file's path goes.
    char command[512];
    std::snprintf(command, sizeof command, make, host.c_str());
    if (std::system((std::string(command) + " >/dev/null 2>&1").c_str()) != 0) {
        state.SkipWithError("could not make the song");
        return;
    }
    const std::string program = "C:" + host;
    player::GstPlayer player;
    bench::NoDisplay display;
    CPlayList list;
    player::CPlayback playback(player, list, display);
    for (auto _ : state) {
        playback.OpenEntry(program, "");
        state.PauseTiming();
        player.WaitForWorker();
        QCoreApplication::processEvents();
        playback.StopAction();
        player.WaitForWorker();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_HandOverWav(benchmark::State& state) {
    HandOver(state, "song.wav", "sox -n -r 44100 -c 2 -t wav '%s' synth 180 sine 440");
}
void BM_HandOverMp3(benchmark::State& state) {
    HandOver(
        state, "song.mp3",
        "gst-launch-1.0 -q audiotestsrc num-buffers=4000 ! lamemp3enc ! filesink location='%s'");
}

}  // namespace

BENCHMARK(BM_HandOverWav)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_HandOverMp3)->Unit(benchmark::kMillisecond)->Iterations(300);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::setenv("QUAVERLY_AUDIO_SINK", "fakesink sync=true", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
