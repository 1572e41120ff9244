// The first start of the real program on a machine where GStreamer has no
// plugin cache yet (a fresh cache home): it passes its player check, shows
// its window, plays songs clicked on the cards, and leaves GStreamer's
// cache complete, which the next start then reads as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "e2e/E2eHarness.h"

using namespace std::chrono_literals;

namespace {

// The one cache file GStreamer keeps in a cache home, or "".
std::string RegistryFile(const std::string& cacheHome) {
    const QStringList names = QDir(QString::fromStdString(cacheHome + "/gstreamer-1.0"))
                                  .entryList({"registry.*.bin"}, QDir::Files);
    return names.size() == 1 ? cacheHome + "/gstreamer-1.0/" + names[0].toStdString() : "";
}

std::string Identity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return "(missing)";
    return std::to_string(info.st_ino) + "/" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

// gst-inspect's closing line ("Total count: N plugins, M features").
std::string PluginTotals(const e2e::XSession& x, const std::string& environment) {
    std::string out = x.Capture(environment + " gst-inspect-1.0 2>/dev/null | tail -n 1");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Root-mean-square level of 16-bit samples.
double Rms(const std::string& bytes) {
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2, ++count) {
        int16_t sample = 0;
        std::memcpy(&sample, bytes.data() + i, 2);
        sum += double(sample) * sample;
    }
    return count ? std::sqrt(sum / static_cast<double>(count)) : -1.0;
}

const char* const kGStreamerVariables[] = {"GST_REGISTRY",           "GST_REGISTRY_1_0",
                                           "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SYSTEM_PATH_1_0",
                                           "GST_PLUGIN_PATH",        "GST_PLUGIN_PATH_1_0",
                                           "GST_REGISTRY_UPDATE",    "GST_REGISTRY_DISABLE"};

TEST(FirstStartE2e, AFreshCacheStartsPlaysAndLeavesTheWholeCacheForTheNextStart) {
    e2e::XSession x;
    ASSERT_TRUE(x.Ok());
    testsupport::TempDir cache;
    testsupport::TempDir music;
    // 50 buffers of 1024 samples at 44.1 kHz: 1.16 s each.
    const std::string source =
        "gst-launch-1.0 -q audiotestsrc num-buffers=50 samplesperbuffer=1024 ! "
        "audio/x-raw,rate=44100,channels=1 ! audioconvert ! ";
    ASSERT_EQ(testsupport::Run(source + "lamemp3enc ! filesink location='" + music.File("c.mp3") +
                               "' >/dev/null 2>&1"),
              0);
    ASSERT_EQ(testsupport::Run(source + "avenc_wmav2 ! asfmux ! filesink location='" +
                               music.File("d.wma") + "' >/dev/null 2>&1"),
              0);
    const double seconds = 2 * 50 * 1024 / 44100.0;

    // What the player decodes lands in a file, in real time (so that each
    // song's title shows while it plays), through elements the first start
    // knows from the outset, so the player's own order of work is the one
    // under test.
    testsupport::TempDir heard;
    const std::string raw = heard.File("heard.raw");
    e2e::Jukebox jukebox(x);
    jukebox.SetEnv("XDG_CACHE_HOME", cache.Path());
    for (const char* name : kGStreamerVariables) jukebox.UnsetEnv(name);
    jukebox.CaptureSound(
        "audioconvert ! audioresample ! audio/x-raw,format=S16LE,channels=1,rate=22050", raw);
    jukebox.Preset("SongPath", e2e::ProgramFolder(music.Path()));
    ASSERT_TRUE(jukebox.Start());
    auto win = jukebox.WaitForWindow("^Quaverly! \\(idle\\)$");
    ASSERT_TRUE(win) << "no main window: " << jukebox.Stderr();
    auto waitForTitle = [&](const std::string& title) {
        // A first start scans every plugin before the first song plays.
        return testsupport::WaitFor([&] { return jukebox.WindowName(*win) == title; },
                                    e2e::Scaled(20s));
    };
    jukebox.Click(*win, e2e::kCardX + e2e::kCardW / 2, e2e::kCardY + e2e::kCardH / 2);
    ASSERT_TRUE(waitForTitle("Quaverly! - c.mp3")) << jukebox.WindowName(*win);
    jukebox.Click(*win, e2e::kCardX + e2e::kCardW / 2,
                  e2e::kCardY + e2e::kPitchY + e2e::kCardH / 2);
    EXPECT_TRUE(waitForTitle("Quaverly! - d.wma")) << jukebox.WindowName(*win);
    EXPECT_TRUE(waitForTitle("Quaverly! (idle)")) << jukebox.WindowName(*win);
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.ExitCode(), 0);

    // Both songs were decoded whole, not ended as unplayable.
    const std::string samples = testsupport::ReadFile(raw);
    EXPECT_GT(static_cast<double>(samples.size()), 0.9 * seconds * 22050 * 2);
    EXPECT_GT(Rms(samples), 1000.0);

    // GStreamer's cache holds every installed plugin: read alone, it gives
    // what a scan of this machine gives.
    const std::string registry = RegistryFile(cache.Path());
    ASSERT_FALSE(registry.empty()) << "no plugin cache was written";
    const std::string expected = PluginTotals(x, "");
    EXPECT_NE(expected.find("plugins"), std::string::npos) << expected;
    EXPECT_EQ(PluginTotals(x, "GST_REGISTRY_UPDATE=no GST_REGISTRY_1_0='" + registry + "'"),
              expected);

    // The next start reads it as it is. (It takes up the play list too,
    // which it had played to its end: the first song waits for Play.)
    const std::string before = Identity(registry);
    ASSERT_TRUE(jukebox.Start());
    win = jukebox.WaitForWindow("^Quaverly! - c\\.mp3$");
    ASSERT_TRUE(win);
    jukebox.Key(*win, "Escape");
    ASSERT_TRUE(jukebox.WaitForExit());
    EXPECT_EQ(jukebox.ExitCode(), 0);
    EXPECT_EQ(Identity(registry), before) << "the cache was written again";
}

}  // namespace
