// A process that starts the player as the jukebox does, for FirstStartTest:
// GStreamer first, while this is the only thread, then the event loop, the
// start-up check and one player that plays the songs named on the command
// line one after another. It prints what it saw, one fact a line:
//
//   partial 1             the start began without a plugin scan
//   available 1           the start-up check's answer
//   song <path> <reason> <length> <furthest position>
//   after <path> libav <0|1> mpg123 <0|1> rss <kB>
//                         whether libavcodec and libmpg123 are mapped into
//                         the process once the song has ended, and its
//                         resident memory then
//   plugins <n> features <m>, then "plugin <name>" for each
//
// With --count it only starts GStreamer and prints the plugins.

#include "platform/DriveMap.h"
#include "player/GstPlayer.h"
#include "player/PlayerCheck.h"

#include <gst/gst.h>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

gboolean AnyFeature(GstPluginFeature*, gpointer) {
    return TRUE;
}

void PrintPlugins() {
    GstRegistry* registry = gst_registry_get();
    std::vector<std::string> names;
    GList* plugins = gst_registry_get_plugin_list(registry);
    for (GList* p = plugins; p; p = p->next)
        names.emplace_back(gst_plugin_get_name(GST_PLUGIN(p->data)));
    gst_plugin_list_free(plugins);
    GList* features = gst_registry_feature_filter(registry, &AnyFeature, FALSE, nullptr);
    std::printf("plugins %zu features %u\n", names.size(), g_list_length(features));
    gst_plugin_feature_list_free(features);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) std::printf("plugin %s\n", name.c_str());
}

// Whether a library whose file name begins with prefix is mapped.
bool Mapped(const std::string& prefix) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.compare(slash + 1, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Plays one song to its end, or until it ends as unplayable; the reason is
// printed as a number (0 reached its end, 1 could not be played, -1 never
// ended).
void Play(player::GstPlayer& player, const std::string& hostPath) {
    int reason = -1;
    const auto connection =
        QObject::connect(&player, &player::GstPlayer::EndOfStream,
                         [&reason](player::EndReason r) { reason = static_cast<int>(r); });
    const std::string program = platform::drives::ToProgramPath(hostPath).value_or("");
    player.SetFileName(program);
    double furthest = 0;
    QElapsedTimer clock;
    clock.start();
    while (reason < 0 && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        furthest = std::max(furthest, player.CurrentPosition());
    }
    QObject::disconnect(connection);
    std::printf("song %s %d %.3f %.3f\n", hostPath.c_str(), reason,
                player.IsDurationValid() ? player.Duration() : -1.0, furthest);
    std::printf("after %s libav %d mpg123 %d rss %ld\n", hostPath.c_str(),
                Mapped("libavcodec.so") ? 1 : 0, Mapped("libmpg123.so") ? 1 : 0, ResidentKb());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    player::StartGStreamer();
    std::printf("partial %d\n", player::RegistryIsPartial() ? 1 : 0);
    if (argc > 1 && std::string(argv[1]) == "--count") {
        player::InitGStreamer();
        PrintPlugins();
        return 0;
    }
    QCoreApplication app(argc, argv);
    const bool available = player::MediaPlayerAvailable();
    std::printf("available %d\n", available ? 1 : 0);
    std::fflush(stdout);
    if (!available)
        return 1;
    {
        player::GstPlayer player;
        for (int i = 1; i < argc; ++i) Play(player, argv[i]);
    }
    PrintPlugins();
    return 0;
}
