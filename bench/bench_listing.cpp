// Listing a folder of 100,000 entries for the cards, against the least any
// listing must do: read the directory once and sort the names.
//
// The folder is made once in /tmp and kept between runs. Every entry in it is
// one the listing keeps (media files and subfolders), so both sides sort the
// same names.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "BenchSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "library/Browse.h"
#include "platform/DriveMap.h"

namespace {

const std::string kFolder = "/tmp/qv-bench-listing";
constexpr int kEntries = 100000;

void MakeFolderOnce() {
    const std::string done = kFolder + "/.complete";
    if (::access(done.c_str(), F_OK) == 0)
        return;
    ::mkdir(kFolder.c_str(), 0755);
    const char* endings[] = {".mp3", ".WAV", ".mid", ".wma", ".m3u", ".Au", ".aiff"};
    unsigned state = 12345;
    for (int i = 0; i < kEntries - 1; ++i) {
        state = state * 1103515245u + 12345u;
        // Mixed case and a spread of first letters, as real collections have.
        std::string name;
        name += static_cast<char>((state >> 16) % 2 ? 'A' + (state >> 8) % 26
                                                    : 'a' + (state >> 8) % 26);
        name += "rtist " + std::to_string(state % 100000) + " - Track " + std::to_string(i);
        if (i % 20 == 0) {
            ::mkdir((kFolder + "/" + name).c_str(), 0755);
        } else {
            name += endings[i % 7];
            const int fd = ::open((kFolder + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
    std::ofstream(done).put('\n');  // a hidden media-less marker file: not listed
}

void BM_ListFolder(benchmark::State& state) {
    MakeFolderOnce();
    bench::UseRootDriveMap();
    library::BrowseState browse;
    int count = 0;
    for (auto _ : state) {
        std::lock_guard guard(browse.lock);
        count = library::ListFolder(browse, "C:\\tmp\\qv-bench-listing\\");
        benchmark::DoNotOptimize(browse.browseList.data());
    }
    state.counters["entries"] = count;
}

void BM_PlainReaddirAndSort(benchmark::State& state) {
    MakeFolderOnce();
    size_t count = 0;
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* dir = ::opendir(kFolder.c_str());
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view n = e->d_name;
            if (n != "." && n != ".." && n != ".complete")
                names.emplace_back(n);
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        count = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["entries"] = static_cast<double>(count);
}

}  // namespace

BENCHMARK(BM_PlainReaddirAndSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
