// The first start, without a GStreamer plugin cache: the player starts
// knowing only a few plugins, still plays a song of every listed ending,
// and leaves the user's cache complete, so that the next start reads it
// as it is and other programs see every plugin.

#include "MediaPlayer2Files.h"
#include "player/PlayerCheck.h"
#include "support/TestSupport.h"

#include <dirent.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct HelperRun {
    int exitCode = -1;
    std::string output;
    std::string errors;  // its standard error, for the messages of failures
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> found;
        std::istringstream in(output);
        std::string line;
        while (std::getline(in, line))
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line.substr(prefix.size()));
        return found;
    }
    std::string Line(const std::string& prefix) const {
        const auto lines = Lines(prefix);
        return lines.empty() ? "(none)" : lines.front();
    }
};

std::string ShellWord(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The helper beside the test executable, with a cache and configuration of
// the test's own and none of GStreamer's variables set. It is started
// through the shell rather than QProcess, whose vfork-like start runs code
// of the child in this process's memory, which confuses ThreadSanitizer.
HelperRun RunHelper(const std::string& cacheHome, const std::string& configHome,
                    const std::vector<std::string>& args,
                    const std::vector<std::pair<std::string, std::string>>& extraEnv = {}) {
    std::string command = "env";
    for (const char* name : {"GST_REGISTRY", "GST_REGISTRY_1_0", "GST_PLUGIN_SYSTEM_PATH",
                             "GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_PATH", "GST_PLUGIN_PATH_1_0",
                             "GST_REGISTRY_UPDATE", "GST_REGISTRY_DISABLE"})
        command += std::string(" -u ") + name;
    command +=
        " XDG_CACHE_HOME=" + ShellWord(cacheHome) + " XDG_CONFIG_HOME=" + ShellWord(configHome);
    for (const auto& [name, value] : extraEnv) command += " " + name + "=" + ShellWord(value);
    command += " timeout 120 " + ShellWord(QCoreApplication::applicationDirPath().toStdString() +
                                           "/qv_test_firststart");
    for (const std::string& a : args) command += " " + ShellWord(a);
    testsupport::TempDir out;
    command += " >" + ShellWord(out.File("stdout")) + " 2>" + ShellWord(out.File("stderr"));
    HelperRun run;
    run.exitCode = testsupport::Run(command);
    run.output = testsupport::ReadFile(out.File("stdout"));
    run.errors = testsupport::ReadFile(out.File("stderr"));
    return run;
}

// GStreamer's cache files in a cache home.
std::vector<std::string> RegistryFiles(const std::string& cacheHome) {
    std::vector<std::string> files;
    const QDir dir(QString::fromStdString(cacheHome + "/gstreamer-1.0"));
    for (const QString& name : dir.entryList({"registry.*.bin"}, QDir::Files))
        files.push_back(cacheHome + "/gstreamer-1.0/" + name.toStdString());
    return files;
}

std::string Identity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return "(missing)";
    return std::to_string(info.st_ino) + "/" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + "/" + std::to_string(info.st_size);
}

// The plugins this test process knows, from the user's own cache and scan.
std::vector<std::string> OwnPlugins() {
    std::vector<std::string> names;
    if (!player::InitGStreamer())
        return names;
    GList* plugins = gst_registry_get_plugin_list(gst_registry_get());
    for (GList* p = plugins; p; p = p->next)
        names.emplace_back(gst_plugin_get_name(GST_PLUGIN(p->data)));
    gst_plugin_list_free(plugins);
    std::sort(names.begin(), names.end());
    return names;
}

class FirstStartTest : public ::testing::Test {
protected:
    void SetUp() override { config_.WriteDriveMap("C: fixed auto /\n"); }

    testsupport::ScopedConfigHome config_;
    testsupport::TempDir cache_;
    testsupport::TempDir songs_;
};

TEST_F(FirstStartTest, EveryEndingPlaysAndTheCacheIsCompleteForTheNextStart) {
    const std::vector<std::string> tones = {"a.wav",  "a.au",   "a.snd", "a.aif",
                                            "a.aiff", "a.aifc", "a.mp3", "a.wma"};
    std::vector<std::string> args;
    for (const std::string& name : tones) {
        ASSERT_TRUE(playertest::MakeTone(songs_.File(name), 0.5)) << name;
        args.push_back(songs_.File(name));
    }
    for (const char* name : {"n.mid", "n.midi"}) {
        testsupport::WriteFile(songs_.File(name), playertest::MidiBytes());
        args.push_back(songs_.File(name));
    }
    testsupport::WriteFile(songs_.File("n.rmi"), playertest::RmidBytes());
    args.push_back(songs_.File("n.rmi"));

    const HelperRun first = RunHelper(cache_.Path(), config_.Path(), args,
                                      {{"QUAVERLY_AUDIO_SINK", "fakesink sync=true"}});
    ASSERT_EQ(first.exitCode, 0) << first.output << first.errors;
    EXPECT_EQ(first.Line("partial "), "1") << "the start scanned the plugins after all";
    EXPECT_EQ(first.Line("available "), "1");
    const std::vector<std::string> played = first.Lines("song ");
    ASSERT_EQ(played.size(), args.size()) << first.output;
    for (size_t i = 0; i < args.size(); ++i) {
        SCOPED_TRACE(args[i]);
        std::istringstream in(played[i]);
        std::string path;
        long reason = -1;
        double length = 0, furthest = 0;
        in >> path >> reason >> length >> furthest;
        EXPECT_EQ(path, args[i]);
        EXPECT_EQ(reason, 0) << "ended as unplayable";
        EXPECT_NEAR(length, 0.5, 0.1);
        EXPECT_GT(furthest, 0.25);
    }

    // The process itself came to know every plugin, and so does its cache.
    const std::vector<std::string> own = OwnPlugins();
    ASSERT_GT(own.size(), 50u);
    EXPECT_EQ(first.Lines("plugin "), own);
    const std::vector<std::string> files = RegistryFiles(cache_.Path());
    ASSERT_EQ(files.size(), 1u) << "GStreamer's cache was not written";
    const HelperRun reader =
        RunHelper(cache_.Path(), config_.Path(), {"--count"},
                  {{"GST_REGISTRY_1_0", files[0]}, {"GST_REGISTRY_UPDATE", "no"}});
    ASSERT_EQ(reader.exitCode, 0) << reader.errors;
    EXPECT_EQ(reader.Lines("plugin "), own) << "the cache alone lacks plugins";
    EXPECT_EQ(reader.Line("plugins "), first.Line("plugins "));
    // Nothing of the start's own is left in the cache home.
    EXPECT_FALSE(QDir(QString::fromStdString(cache_.File("quaverly"))).exists());

    // The next start reads the cache as it is: no scan, nothing rewritten.
    const std::string before = Identity(files[0]);
    const HelperRun warm = RunHelper(cache_.Path(), config_.Path(), {"--count"});
    ASSERT_EQ(warm.exitCode, 0) << warm.output << warm.errors;
    EXPECT_EQ(warm.Line("partial "), "0");
    EXPECT_EQ(warm.Lines("plugin "), own);
    EXPECT_EQ(Identity(files[0]), before) << "the cache was rewritten: it was not complete";
}

// A sink description may name elements beyond the start-up plugins; the
// start-up check then completes the registry at once, and the song plays
// into that sink, not into a fallback.
TEST_F(FirstStartTest, ASinkOutsideTheStartUpPluginsIsStillUsed) {
    const std::string song = songs_.File("a.wav");
    ASSERT_TRUE(playertest::MakeTone(song, 0.5));
    const std::string out = songs_.File("heard.wav");
    const HelperRun run = RunHelper(cache_.Path(), config_.Path(), {song},
                                    {{"QUAVERLY_AUDIO_SINK", playertest::WavFileSink(out)}});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(run.Line("partial "), "1");
    EXPECT_EQ(run.Line("available "), "1");
    ASSERT_EQ(run.Lines("song ").size(), 1u);
    EXPECT_EQ(run.Lines("song ")[0].substr(song.size(), 3), " 0 ");
    EXPECT_GT(playertest::WavRms(out), 1000.0);
    EXPECT_EQ(RegistryFiles(cache_.Path()).size(), 1u);
}

// An mp3 is decoded by mpg123, so playing one does not map libav into the
// process; a wma still plays, through libav. Both on a first start, whose
// registry is completed on the player's worker, and on a start that reads
// the cache the first one wrote.
TEST_F(FirstStartTest, AnMp3PlaysWithoutLibavAndAWmaThroughIt) {
    const std::vector<std::string> args = {songs_.File("b.wav"), songs_.File("a.mp3"),
                                           songs_.File("a.wma")};
    for (const std::string& song : args) ASSERT_TRUE(playertest::MakeTone(song, 0.5)) << song;
    for (const char* start : {"first", "cached"}) {
        SCOPED_TRACE(start);
        const HelperRun run = RunHelper(cache_.Path(), config_.Path(), args,
                                        {{"QUAVERLY_AUDIO_SINK", "fakesink sync=true"}});
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_EQ(run.Line("partial "), std::string(start) == "first" ? "1" : "0");
        const std::vector<std::string> played = run.Lines("song ");
        const std::vector<std::string> after = run.Lines("after ");
        ASSERT_EQ(played.size(), args.size()) << run.output;
        ASSERT_EQ(after.size(), args.size()) << run.output;
        for (const std::string& line : played)
            EXPECT_EQ(line.substr(line.find(' '), 3), " 0 ") << "ended as unplayable: " << line;
        EXPECT_EQ(after[0].substr(0, args[0].size() + 8), args[0] + " libav 0")
            << "a wav brought libav in";
        EXPECT_EQ(after[1], args[1] + " libav 0 mpg123 1" + after[1].substr(after[1].find(" rss")))
            << "the mp3 was not decoded by mpg123 alone";
        EXPECT_EQ(after[2].substr(0, args[2].size() + 8), args[2] + " libav 1")
            << "the wma did not go to libav";
    }
}

}  // namespace
