// The start-up check asks GStreamer, in a child process whose plugin set
// each case chooses, whether a usable player can be built.

#include "player/PlayerCheck.h"
#include "support/TestSupport.h"

#include <gst/gst.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QProcess>

#include <string>
#include <vector>

namespace {

// Run by itself, and again in each child below: the answer must be the one
// the parent expects (with the machine's own plugins, a player exists).
TEST(PlayerCheck, AnswersForThisProcess) {
    // Unset counts as "1", so a plain run of the suite expects a player; the parent test below
    // sets "1" or "0" for each child.
    const bool expected = qEnvironmentVariable("QV_EXPECT_PLAYER", "1") == "1";
    EXPECT_EQ(player::MediaPlayerAvailable(), expected);
    EXPECT_EQ(player::MediaPlayerAvailable(), expected) << "a second call must agree";
}

// The file of an installed plugin, found through the registry of this process.
std::string PluginFile(const char* name) {
    // The registry can only be searched once GStreamer is initialised. A failure here, like a
    // plugin that is not installed, gives an empty string, which the caller asserts against.
    if (!player::InitGStreamer())
        return {};
    GstPlugin* plugin = gst_registry_find_plugin(gst_registry_get(), name);
    if (!plugin)
        return {};
    // The file name belongs to the plugin object, so it is copied before the reference is dropped.
    // A null name becomes an empty string, since a std::string cannot be built from null.
    std::string file = gst_plugin_get_filename(plugin) ? gst_plugin_get_filename(plugin) : "";
    gst_object_unref(plugin);
    return file;
}

// GStreamer settles its plugin set when it initialises, so one process cannot try several sets.
// Each case therefore links the chosen plugins into a folder of its own and runs the test above in
// a child that sees only that folder.
TEST(PlayerCheck, NeedsPlaybinAndAnAudioSink) {
    struct Case {
        const char* what;
        std::vector<const char*> plugins;
        const char* sink;
        bool available;
    };
    // fakesink comes from coreelements, playbin from playback and autoaudiosink from autodetect.
    // With playback and coreelements linked, "fakesink sync=true" can be built but "pulsesink"
    // cannot, hence true and false for the same plugins.
    const std::vector<Case> cases = {
        {"no plugins at all", {}, "fakesink sync=true", false},
        {"a sink but no playbin", {"coreelements"}, "fakesink sync=true", false},
        {"playbin but no sink", {"playback"}, "fakesink sync=true", false},
        {"playbin and the sink named", {"playback", "coreelements"}, "fakesink sync=true", true},
        {"the sink named is missing and no autoaudiosink",
         {"playback", "coreelements"},
         "pulsesink",
         false},
        {"autoaudiosink when no sink is named", {"playback", "autodetect"}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        testsupport::MakeDirs(dir.File("plugins"));
        for (const char* name : c.plugins) {
            const std::string file = PluginFile(name);
            ASSERT_FALSE(file.empty()) << name;
            ASSERT_EQ(
                ::symlink(file.c_str(), dir.File("plugins/" + std::string(name) + ".so").c_str()),
                0);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The system path is replaced under both its plain and its versioned name, and the extra
        // paths are removed, so no setting inherited from the parent brings in other plugins.
        env.insert("GST_PLUGIN_SYSTEM_PATH", QString::fromStdString(dir.File("plugins")));
        env.insert("GST_PLUGIN_SYSTEM_PATH_1_0", QString::fromStdString(dir.File("plugins")));
        env.remove("GST_PLUGIN_PATH");
        env.remove("GST_PLUGIN_PATH_1_0");
        // A registry file inside the case's folder keeps the child from reading or rewriting the
        // user's plugin cache.
        env.insert("GST_REGISTRY", QString::fromStdString(dir.File("registry.bin")));
        env.insert("GST_REGISTRY_1_0", QString::fromStdString(dir.File("registry.bin")));
        env.insert("QUAVERLY_AUDIO_SINK", c.sink);
        env.insert("QV_EXPECT_PLAYER", c.available ? "1" : "0");
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The filter must name the first test exactly; without it the child would run this test
        // too and start children of its own.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=PlayerCheck.AnswersForThisProcess"});
        ASSERT_TRUE(child.waitForFinished(60000));
        // An exit code means something only after a normal exit; gtest then returns non-zero if
        // the child's expectation failed.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    }
}

}  // namespace
