#include "player/PluginRegistry.h"

#include <dirent.h>
#include <dlfcn.h>
#include <gst/gst.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace player {
namespace {

// What the start-up uses before the player's worker completes the
// registry: the start-up check (playbin3 and the sink), the player's own
// pipeline with its sink brought to READY, where autoaudiosink picks the
// best of the audio sinks of every kind installed, and the type finding of
// a next song. Missing ones are left out.
constexpr const char* kStartPlugins[] = {
    "coreelements",  "playback", "typefindfunctions", "autodetect", "audioconvert",
    "audioresample", "volume",   "pulseaudio",        "pipewire",   "alsa",
    "jack",          "oss4",     "ossaudio",          "openal",
};

// Set by StartGStreamer while the process has one thread; read-only after.
bool firstStart = false;
std::string pluginFolder;
// Guards CompleteRegistry; partial is read without it.
std::mutex completeMutex;
std::atomic<bool> partial{false};

bool IsSet(const char* name) {
    return std::getenv(name) != nullptr;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The threads of this process, the calling one included.
int ThreadCount() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(tasks);
    return count;
}

// Whether GStreamer will find a registry cache of this user. A cache of any
// processor counts: a start that finds none of its own is then simply a
// normal, slower one.
bool HaveRegistryCache() {
    const std::string folder = std::string(g_get_user_cache_dir()) + "/gstreamer-1.0";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 13 && name.compare(0, 9, "registry.") == 0 &&
            name.compare(name.size() - 4, 4, ".bin") == 0)
            found = true;
    }
    ::closedir(dir);
    return found;
}

std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The folder GStreamer scans for the installed plugins: beside its own
// library, named as the loader found the library (GStreamer 1.22 does not
// resolve links there). The scan later compares each plugin's file name
// with the one loaded here, so the two must be the same text; when this
// folder and the one behind the links differ on another version, which of
// them that version uses is not known, and "" gives a normal start.
std::string SystemPluginFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&gst_init), &info) == 0 || !info.dli_fname)
        return {};
    const std::string library = info.dli_fname;
    if (library.empty() || library[0] != '/')
        return {};
    const std::string folder = Parent(library) + "/gstreamer-1.0";
    std::string resolved = folder;
    if (char* real = ::realpath(library.c_str(), nullptr)) {
        resolved = Parent(real) + "/gstreamer-1.0";
        std::free(real);
    }
    guint major = 0, minor = 0, micro = 0, nano = 0;
    gst_version(&major, &minor, &micro, &nano);
    if (folder != resolved && !(major == 1 && minor == 22))
        return {};
    if (!IsRegularFile(folder + "/libgstcoreelements.so") ||
        !IsRegularFile(folder + "/libgstplayback.so"))
        return {};
    return folder;
}

// Whether this start may leave the plugin scan for later: no cache yet,
// and nothing the user set that changes where GStreamer looks (their own
// plugins may replace installed ones of the same name, which only
// GStreamer's own scan order gets right).
bool MayStartWithoutScan() {
    for (const char* name : {"GST_REGISTRY", "GST_REGISTRY_1_0", "GST_PLUGIN_SYSTEM_PATH",
                             "GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_PATH", "GST_PLUGIN_PATH_1_0",
                             "GST_REGISTRY_DISABLE"})
        if (IsSet(name))
            return false;
    if (const char* update = std::getenv("GST_REGISTRY_UPDATE");
        update && !std::strcmp(update, "no"))
        return false;
    if (HaveRegistryCache())
        return false;
    // Plugins in the user's own folder come before the installed ones.
    if (Exists(std::string(g_get_user_data_dir()) + "/gstreamer-1.0/plugins"))
        return false;
    pluginFolder = SystemPluginFolder();
    return !pluginFolder.empty();
}

// gst_init that looks at no plugin: an empty system plugin path, and a
// registry file of our own that nothing is ever written to (nothing is
// scanned, so nothing changes), so the user's cache is neither read nor
// written here.
bool InitWithoutScan() {
    const std::string registry =
        std::string(g_get_user_cache_dir()) + "/quaverly/gstreamer-start.bin";
    std::remove(registry.c_str());
    setenv("GST_REGISTRY_1_0", registry.c_str(), 1);
    setenv("GST_PLUGIN_SYSTEM_PATH_1_0", "", 1);
    const bool ok = gst_init_check(nullptr, nullptr, nullptr);
    unsetenv("GST_REGISTRY_1_0");
    unsetenv("GST_PLUGIN_SYSTEM_PATH_1_0");
    return ok;
}

// Loads the start-up plugins into this process from the folder the later
// scan finds them in, so that the scan takes them as known.
void LoadStartPlugins() {
    for (const char* name : kStartPlugins) {
        const std::string file = pluginFolder + "/libgst" + name + ".so";
        if (!IsRegularFile(file))
            continue;
        GError* error = nullptr;
        if (GstPlugin* plugin = gst_plugin_load_file(file.c_str(), &error))
            gst_object_unref(plugin);
        g_clear_error(&error);
    }
}

// mp3 through mpg123 rather than libav: both rank as marginal, and then
// libav's decoder wins by its name, which maps libav's whole library into
// the process for one mp3 (some 30 MB more than a wav). Just above
// marginal keeps any decoder ranked higher ahead of it, and libav for
// everything mpg123 does not take (wma). The rank lives in this process's
// registry only: it is raised after the registry is read or completed,
// when nothing writes the user's cache any more.
void PreferMpg123() {
    GstPluginFeature* decoder = gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec");
    if (!decoder)
        return;
    if (gst_plugin_feature_get_rank(decoder) <= GST_RANK_MARGINAL)
        gst_plugin_feature_set_rank(decoder, GST_RANK_MARGINAL + 1);
    gst_object_unref(decoder);
}

}  // namespace

void StartGStreamer() {
    if (ThreadCount() == 1 && MayStartWithoutScan() && InitWithoutScan()) {
        firstStart = true;
        partial = true;
    }
    // On a normal start gst_init itself reads the cache (or scans) here.
    std::thread([] { InitGStreamer(); }).detach();
}

bool InitGStreamer() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        if (firstStart) {
            LoadStartPlugins();
            ready = true;
        } else {
            ready = gst_init_check(nullptr, nullptr, nullptr);
            if (ready)
                PreferMpg123();
        }
    });
    return ready;
}

bool RegistryIsPartial() {
    return partial;
}

void CompleteRegistry() {
    std::lock_guard lock(completeMutex);
    if (!partial)
        return;
    // The variables are the user's again, so GStreamer scans its usual
    // folders and writes its usual cache; the start-up plugins are found
    // loaded from the same files and kept as they are.
    gst_update_registry();
    PreferMpg123();
    partial = false;
}

}  // namespace player
