#include "platform/DriveMap.h"

#include <algorithm>

// The map is built on first use and cached. It is built again when the
// configuration folder changes (another drives.conf may be there), when the
// kernel reports a change of the mount table (a disc put in or taken out,
// seen by the MountWatch), or after ReloadDriveMap(). Its drives come from
// drives.conf when there is one (ParseDriveConfig), else from the mount
// table (MediaDrives); this file holds the map itself and the conversion of
// paths through it.
//
// Threads: the user-interface thread asks most, but the player converts paths
// too, so every entry point takes `mapLock` for its whole duration. The
// mount watch is used under the same lock.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/HostPath.h"
#include "platform/MountTable.h"
#include "platform/Program.h"
#include "platform/RegularFile.h"

namespace platform::drives {
namespace {

namespace fs = std::filesystem;
using detail::AppendPart;
using detail::IsNormalHost;
using detail::LetterIndex;
using detail::NormaliseHost;

struct Drive {
    DriveType type = DriveType::Unknown;
    std::string folder;              // host folder, no trailing slash; empty: no medium
    bool autoSerial = true;          // work the serial out from what is mounted at folder
    std::optional<uint32_t> serial;  // the serial given in drives.conf
};

struct Map {
    std::array<std::optional<Drive>, 26> drives;
    std::string configFolder;                        // where drives.conf was looked for
    std::optional<std::string> xdgConfigHome, home;  // the environment that gave configFolder
    bool fromConfigFile = false;
};

std::mutex mapLock;
std::optional<Map> cached;      // protected by mapLock
detail::MountWatch mountWatch;  // protected by mapLock
// The OneLookAtTheDrives alive on this thread, and whether the map has been
// looked at since the outermost began.
thread_local int oneLookDepth = 0;
thread_local bool lookedOnce = false;

// C: is the whole host file system; the media of the mount table follow
// from D: on, as far as the letters go.
void BuildDefaultMap(Map& map) {
    map.drives[2] = Drive{DriveType::Fixed, "/", true, std::nullopt};
    size_t next = 3;
    for (detail::MountedDrive& m : detail::MediaDrives()) {
        if (next >= map.drives.size())
            break;
        map.drives[next++] = Drive{m.type, std::move(m.folder), true, std::nullopt};
    }
}

void TakeConfiguredDrives(Map& map, const std::string& text) {
    for (ConfiguredDrive& d : ParseDriveConfig(text))
        map.drives[static_cast<size_t>(d.letter - 'A')] =
            Drive{d.type, std::move(d.folder), !d.serial, d.serial};
}

// The configuration folder follows from these two variables alone; while
// they hold what they held when the map was made, so does the folder, and
// no string need be built to know it.
bool SameEnvironment(const Map& map) {
    auto same = [](const char* name, const std::optional<std::string>& was) {
        const char* now = std::getenv(name);
        return now ? was && *was == now : !was;
    };
    return same("XDG_CONFIG_HOME", map.xdgConfigHome) && same("HOME", map.home);
}

std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

Map& CurrentMap() {
    if (cached && lookedOnce)
        return *cached;
    lookedOnce = oneLookDepth > 0;
    bool changed = mountWatch.Changed();
    if (cached && SameEnvironment(*cached) && !(changed && !cached->fromConfigFile))
        return *cached;
    std::string config = platform::program::ConfigFolder();
    cached.emplace();
    cached->configFolder = config;
    cached->xdgConfigHome = Env("XDG_CONFIG_HOME");
    cached->home = Env("HOME");
    const auto conf =
        platform::ReadRegularFile(config + "/drives.conf", "the default drive map is used");
    if (conf) {
        cached->fromConfigFile = true;
        TakeConfiguredDrives(*cached, *conf);
    } else {
        BuildDefaultMap(*cached);
    }
    return *cached;
}

Drive* DriveOf(Map& map, const std::string& path) {
    if (path.size() < 2 || path[1] != ':')
        return nullptr;
    int index = LetterIndex(path[0]);
    if (index < 0 || !map.drives[static_cast<size_t>(index)])
        return nullptr;
    return &*map.drives[static_cast<size_t>(index)];
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

uint32_t GetLogicalDrives() {
    std::lock_guard lock(mapLock);
    Map& map = CurrentMap();
    uint32_t bits = 0;
    for (int i = 0; i < 26; ++i)
        if (map.drives[static_cast<size_t>(i)])
            bits |= 1u << i;
    return bits;
}

DriveType GetDriveType(const std::string& root) {
    std::lock_guard lock(mapLock);
    Drive* drive = DriveOf(CurrentMap(), root);
    return drive ? drive->type : DriveType::NoRootDir;
}

std::optional<uint32_t> GetVolumeSerial(const std::string& root) {
    std::lock_guard lock(mapLock);
    Drive* drive = DriveOf(CurrentMap(), root);
    if (!drive || drive->folder.empty())
        return std::nullopt;
    if (!drive->autoSerial)
        return drive->serial;
    return detail::SerialOfMountAt(drive->folder);
}

std::optional<std::string> ToHostPath(const std::string& programPath) {
    std::lock_guard lock(mapLock);
    Drive* drive = DriveOf(CurrentMap(), programPath);
    if (!drive || drive->folder.empty())
        return std::nullopt;
    // Parts are taken one by one so that ".." stops at the drive's folder.
    std::string host = drive->folder == "/" ? "" : drive->folder;
    const size_t floor = host.size();
    host.reserve(floor + programPath.size());
    for (size_t i = 2; i <= programPath.size();) {
        size_t end = i;
        while (end < programPath.size() && !IsSeparator(programPath[end])) ++end;
        AppendPart(host, floor, std::string_view(programPath.data() + i, end - i));
        i = end + 1;
    }
    return host.empty() ? "/" : host;
}

std::optional<std::string> ToProgramPath(const std::string& hostPath) {
    if (hostPath.empty())
        return std::nullopt;
    // A path of a playlist is almost always absolute and normal already; it
    // is then read where it is, without a copy.
    std::string normalised;
    std::string_view path = hostPath;
    if (!IsNormalHost(hostPath)) {
        std::string absolute = hostPath;
        if (absolute[0] != '/') {
            std::error_code ec;
            absolute = fs::absolute(hostPath, ec).string();
            if (ec)
                return std::nullopt;
        }
        normalised = NormaliseHost(std::move(absolute));
        path = normalised;
    }
    std::lock_guard lock(mapLock);
    Map& map = CurrentMap();
    int best = -1;
    size_t bestLength = 0;
    for (int i = 0; i < 26; ++i) {
        const auto& drive = map.drives[static_cast<size_t>(i)];
        if (!drive || drive->folder.empty())
            continue;
        const std::string& folder = drive->folder;
        bool covers =
            folder == "/" || (path.compare(0, folder.size(), folder) == 0 &&
                              (path.size() == folder.size() || path[folder.size()] == '/'));
        size_t length = folder == "/" ? 0 : folder.size();
        if (covers && (best < 0 || length > bestLength)) {
            best = i;
            bestLength = length;
        }
    }
    if (best < 0)
        return std::nullopt;
    std::string out;
    out.reserve(3 + path.size() - bestLength);
    out += static_cast<char>('A' + best);
    out += ':';
    const size_t from = out.size();
    out.append(path.substr(bestLength));
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '/', '\\');
    if (out.size() == 2)
        out += '\\';
    return out;
}

void ReloadDriveMap() {
    std::lock_guard lock(mapLock);
    cached.reset();
}

OneLookAtTheDrives::OneLookAtTheDrives() {
    ++oneLookDepth;
}

OneLookAtTheDrives::~OneLookAtTheDrives() {
    if (--oneLookDepth == 0)
        lookedOnce = false;
}

}  // namespace platform::drives
