// Drawing a full page of cards into the back buffer: the page drawer's work
// for one page of the largest grid a skin may ask for.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <mutex>

#include "skin/CardRenderer.h"
#include "skin/WindowShape.h"

namespace {

void BM_FullPageOf64Cards(benchmark::State& run) {
    skin::SkinLayout layout;
    skin::InitBuiltInSkin(layout);
    layout.gridRows = 8;
    layout.gridColumns = 8;
    skin::FinishGeometry(layout);

    library::BrowseState state;
    state.browseFolder = "C:\\Music\\";
    for (int i = 0; i < 64; ++i) {
        switch (i % 4) {
            case 0:
                state.browseList.push_back("Folder_number_" + std::to_string(i));
                break;
            case 1:
                state.browseList.push_back("A song with a long title " + std::to_string(i) +
                                           ".mp3");
                break;
            case 2:
                state.browseList.push_back("Party " + std::to_string(i) + ".m3u");
                break;
            default:
                state.browseList.push_back("Track" + std::to_string(i) + ".wav");
                break;
        }
    }
    state.entryCount = 64;

    // The grid reaches past the normal client area; the buffer covers it.
    Surface back(QSize(layout.gridRight + 10, layout.gridBottom + 10));
    for (auto _ : run) {
        std::lock_guard hold(state.lock);
        auto guard = back.Lock();
        for (int k = 0; k < skin::CardCount(layout); ++k)
            skin::DrawCardInto(back.Image(), layout, state, k, 0, true);
        benchmark::DoNotOptimize(back.Image().constBits());
    }
    run.SetItemsProcessed(run.iterations() * 64);
}
BENCHMARK(BM_FullPageOf64Cards)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
