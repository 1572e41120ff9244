#include "platform/DriveMap.h"

// The map is built on first use and cached. It is built again when the
// configuration folder changes (another drives.conf may be there), when the
// kernel reports a change of the mount table (a disc put in or taken out,
// seen through poll() on /proc/self/mounts), or after ReloadDriveMap().
//
// Threads: the user-interface thread asks most, but the player converts paths
// too, so every entry point takes `mapLock` for its whole duration.
//
// Serial numbers: a volume's UUID as /dev/disk/by-uuid names it is read as
// hexadecimal digits (other characters skipped), cut from the right into
// groups of eight digits, and the groups are XORed together. A FAT volume's
// UUID such as 1A2B-3C4D thus gives 0x1a2b3c4d, the number Windows shows for
// the same stick. A volume without a UUID gets the two halves of statfs's
// f_fsid XORed, or its device number when that gives 0.
//
// An "auto" serial is worked out each time it is asked for, from what is
// mounted at the drive's folder at that moment: discs are changed while the
// program runs, and each must get its own number, so that the pages
// remembered for one do not overwrite those of the other. Nothing mounted
// there means no medium, and no serial. When the mount shows a folder inside
// a file system rather than the whole of it (a bind mount), that folder's
// path is folded in too: two folders bound to the drive one after the other
// are two different media to the user.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include "platform/Program.h"
#include "platform/RegularFile.h"

namespace drives {
namespace {

namespace fs = std::filesystem;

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
std::optional<Map> cached;                             // protected by mapLock
int mountsFd = -1;                                     // protected by mapLock
std::chrono::steady_clock::time_point lastMountCheck;  // protected by mapLock
constexpr auto kMountCheckInterval = std::chrono::milliseconds(250);

constexpr const char* kKernelMountTable = "/proc/self/mounts";

// QV_MOUNT_TABLE names a file in the mount table's format to read instead of
// the kernel's, so that the default map can be checked against media that
// this machine does not have.
std::string MountTablePath() {
    const char* v = std::getenv("QV_MOUNT_TABLE");
    return v && *v ? v : kKernelMountTable;
}

int LetterIndex(char c) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

// Appends one part of a path to out ("/" + part), or takes the last part
// off again for "..", never below the first `floor` characters. Empty parts
// and "." change nothing.
void AppendPart(std::string& out, size_t floor, std::string_view part) {
    if (part.empty() || part == ".")
        return;
    if (part == "..") {
        if (out.size() > floor) {
            const size_t cut = out.rfind('/');
            out.resize(cut == std::string::npos || cut < floor ? floor : cut);
        }
        return;
    }
    out += '/';
    out.append(part);
}

// Lexically normalised absolute host path: no ".", no "..", no doubled or
// trailing slashes. ".." at the top stays at "/". Paths in a playlist are
// almost always normal already; they are checked and returned as they are,
// so reading a long playlist costs no splitting.
std::string NormaliseHost(std::string path) {
    bool normal = !path.empty() && path[0] == '/' && (path.size() == 1 || path.back() != '/');
    for (size_t i = 1; normal && i < path.size();) {
        size_t end = path.find('/', i);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view part(path.data() + i, end - i);
        normal = !part.empty() && part != "." && part != "..";
        i = end + 1;
    }
    if (normal)
        return path;
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i <= path.size();) {
        size_t end = path.find('/', i);
        if (end == std::string::npos)
            end = path.size();
        AppendPart(out, 0, std::string_view(path.data() + i, end - i));
        i = end + 1;
    }
    return out.empty() ? "/" : out;
}

uint32_t FoldUuid(const std::string& uuid) {
    std::string hex;
    for (char c : uuid)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += c;
    uint32_t folded = 0;
    for (size_t end = hex.size(); end > 0;) {
        size_t begin = end >= 8 ? end - 8 : 0;
        folded ^= static_cast<uint32_t>(std::stoul(hex.substr(begin, end - begin), nullptr, 16));
        end = begin;
    }
    return folded;
}

std::optional<uint32_t> SerialOfFolder(const std::string& folder) {
    struct stat st;
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0)
        return std::nullopt;
    std::error_code ec;
    for (fs::directory_iterator it("/dev/disk/by-uuid", ec), end; !ec && it != end;
         it.increment(ec)) {
        struct stat dev;
        if (::stat(it->path().c_str(), &dev) == 0 && S_ISBLK(dev.st_mode) &&
            dev.st_rdev == st.st_dev)
            return FoldUuid(it->path().filename().string());
    }
    struct statfs sf;
    if (::statfs(folder.c_str(), &sf) != 0)
        return std::nullopt;
    int halves[2];
    static_assert(sizeof halves == sizeof sf.f_fsid);
    std::memcpy(halves, &sf.f_fsid, sizeof halves);
    const uint32_t fsid = static_cast<uint32_t>(halves[0]) ^ static_cast<uint32_t>(halves[1]);
    if (fsid != 0)
        return fsid;
    // Some file systems (older tmpfs among them) report no identity at all;
    // the device number still tells one mounted file system from another.
    const auto dev = static_cast<uint64_t>(st.st_dev);
    return static_cast<uint32_t>(dev) ^ static_cast<uint32_t>(dev >> 32);
}

// 32-bit FNV-1a: a fixed, well-spread number for a path.
uint32_t HashText(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

std::optional<DriveType> ParseType(const std::string& word) {
    static const std::pair<const char*, DriveType> kTypes[] = {
        {"fixed", DriveType::Fixed},         {"cdrom", DriveType::CdRom},
        {"removable", DriveType::Removable}, {"remote", DriveType::Remote},
        {"unknown", DriveType::Unknown},
    };
    for (const auto& [name, type] : kTypes)
        if (word == name)
            return type;
    return std::nullopt;
}

// One line of drives.conf; false for a line that is not a drive.
bool ParseConfigLine(std::string line, Map& map) {
    // '#' at the start or after a blank begins a comment, so that a folder
    // name may still hold a '#' inside a word.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            line.erase(i);
            break;
        }
    }
    std::istringstream in(line);
    std::string letter, typeWord, serialWord;
    if (!(in >> letter >> typeWord >> serialWord))
        return false;
    if (letter.size() != 2 || letter[1] != ':' || LetterIndex(letter[0]) < 0)
        return false;
    auto type = ParseType(typeWord);
    if (!type)
        return false;
    Drive drive;
    drive.type = *type;
    if (serialWord != "auto") {
        if (serialWord.size() > 8 || !std::all_of(serialWord.begin(), serialWord.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
            }))
            return false;
        drive.autoSerial = false;
        drive.serial = static_cast<uint32_t>(std::stoul(serialWord, nullptr, 16));
    }
    std::string folder;
    std::getline(in, folder);
    size_t first = folder.find_first_not_of(" \t");
    size_t last = folder.find_last_not_of(" \t\r");
    folder = first == std::string::npos ? "" : folder.substr(first, last - first + 1);
    if (!folder.empty() && folder[0] != '/')
        return false;
    drive.folder = folder.empty() ? "" : NormaliseHost(folder);
    int index = LetterIndex(letter[0]);
    if (map.drives[index])
        return false;  // the first line for a letter holds
    map.drives[index] = std::move(drive);
    return true;
}

// /proc/self/mounts writes blanks and backslashes in names as octal escapes.
std::string UnescapeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            std::string oct = field.substr(i + 1, 3);
            if (oct.size() == 3 &&
                std::all_of(oct.begin(), oct.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(oct, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// What is mounted at a host folder: the folder of its file system that the
// mount shows ("/" for the whole file system, another folder for a bind
// mount), or nullopt when nothing is mounted at exactly that folder. The
// kernel's table is read from /proc/self/mountinfo, which names that folder;
// a table given by QV_MOUNT_TABLE is in the format of /proc/self/mounts and
// shows whole file systems. Of several mounts on one folder the last, the
// one on top, counts.
std::optional<std::string> MountedRootAt(const std::string& folder) {
    std::string wanted = folder;
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
        wanted = real;  // the table names mount points by their real paths
        std::free(real);
    }
    wanted = NormaliseHost(wanted);
    const bool kernel = MountTablePath() == kKernelMountTable;
    std::ifstream table(kernel ? "/proc/self/mountinfo" : MountTablePath());
    std::optional<std::string> root;
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream in(line);
        std::string id, parent, device, mountRoot = "/", mountPoint;
        const bool read =
            kernel ? static_cast<bool>(in >> id >> parent >> device >> mountRoot >> mountPoint)
                   : static_cast<bool>(in >> device >> mountPoint);
        if (read && NormaliseHost(UnescapeMountField(mountPoint)) == wanted)
            root = UnescapeMountField(mountRoot);
    }
    return root;
}

// The serial of whatever is mounted at folder right now; nullopt when
// nothing is, or its volume cannot be read.
std::optional<uint32_t> SerialOfMountAt(const std::string& folder) {
    const auto root = MountedRootAt(folder);
    if (!root)
        return std::nullopt;
    auto serial = SerialOfFolder(folder);
    if (serial && *root != "/")
        *serial ^= HashText(*root);
    return serial;
}

// Media mounts as desktops and users make them: /media/<name>,
// /media/<user>/<name>, /run/media/<user>/<name> and /mnt/<name>. Deeper
// mounts belong to other programs.
bool IsMediaMountPoint(const std::string& mp) {
    auto depthBelow = [&](const std::string& root) -> int {
        if (mp.compare(0, root.size(), root) != 0)
            return -1;
        std::string rest = mp.substr(root.size());
        if (rest.empty())
            return 0;
        if (rest[0] != '/')
            return -1;
        return static_cast<int>(std::count(rest.begin(), rest.end(), '/'));
    };
    int media = depthBelow("/media"), runMedia = depthBelow("/run/media"), mnt = depthBelow("/mnt");
    return media == 1 || media == 2 || runMedia == 2 || mnt == 0 || mnt == 1;
}

bool IsOpticalDevice(const std::string& device) {
    std::error_code ec;
    std::string real = fs::weakly_canonical(device, ec).string();
    if (ec)
        real = device;
    return real.rfind("/dev/sr", 0) == 0 || device.rfind("/dev/cdrom", 0) == 0;
}

bool IsRemovableDevice(const std::string& device) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(device, ec);
    if (ec || real.string().rfind("/dev/", 0) != 0)
        return false;
    fs::path sys = fs::weakly_canonical(fs::path("/sys/class/block") / real.filename(), ec);
    if (ec)
        return false;
    // A partition's folder sits inside its disk's folder, which says whether
    // the medium can be taken out.
    for (const fs::path& dir : {sys, sys.parent_path()}) {
        std::ifstream in(dir / "removable");
        char flag = 0;
        if (in >> flag)
            return flag == '1';
    }
    return false;
}

void BuildDefaultMap(Map& map) {
    map.drives[2] = Drive{DriveType::Fixed, "/", true, std::nullopt};

    struct Medium {
        bool optical;
        std::string order;  // device for optical drives, mount point otherwise
        Drive drive;
    };
    std::vector<Medium> media;
    std::set<std::string> seenMountPoints, mountedOptical;
    std::ifstream mounts(MountTablePath());
    std::string line;
    static const std::set<std::string> kRemoteTypes = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "afs", "ncpfs"};
    while (std::getline(mounts, line)) {
        std::istringstream in(line);
        std::string device, mp, type;
        if (!(in >> device >> mp >> type))
            continue;
        device = UnescapeMountField(device);
        mp = UnescapeMountField(mp);
        if (!IsMediaMountPoint(mp) || !seenMountPoints.insert(mp).second)
            continue;
        Medium m;
        m.optical = IsOpticalDevice(device) || type == "iso9660" || type == "udf";
        m.drive.folder = NormaliseHost(mp);
        if (m.optical) {
            std::error_code ec;
            std::string real = fs::weakly_canonical(device, ec).string();
            m.order = ec ? device : real;
            if (!mountedOptical.insert(m.order).second)
                continue;
            m.drive.type = DriveType::CdRom;
        } else {
            m.order = mp;
            m.drive.type = kRemoteTypes.count(type)    ? DriveType::Remote
                           : IsRemovableDevice(device) ? DriveType::Removable
                                                       : DriveType::Fixed;
        }
        media.push_back(std::move(m));
    }
    // Optical drives without a disc are still drives, with nothing to list.
    std::error_code ec;
    for (fs::directory_iterator it("/dev", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind("sr", 0) != 0 || !it->is_block_file(ec))
            continue;
        std::string dev = it->path().string();
        if (mountedOptical.count(dev))
            continue;
        media.push_back({true, dev, Drive{DriveType::CdRom, "", true, std::nullopt}});
    }
    // CD drives come first, in device order, so that a drive keeps its letter
    // whether or not a disc is in it; other media follow by mount point.
    std::sort(media.begin(), media.end(), [](const Medium& a, const Medium& b) {
        if (a.optical != b.optical)
            return a.optical;
        return a.order < b.order;
    });
    int next = 3;
    for (auto& m : media) {
        if (next >= 26)
            break;
        map.drives[next++] = std::move(m.drive);
    }
}

// True when the mount table changed since the last look. A table given by
// QV_MOUNT_TABLE is a plain file and is not watched.
bool MountsChanged() {
    // Converting the paths of a long playlist asks for the map on every
    // line; a look at the kernel's table a few times a second is as good
    // for noticing a disc and costs no system call per line. A change stays
    // reported until the table is opened again, so none is missed.
    const auto now = std::chrono::steady_clock::now();
    if (mountsFd >= 0 && now - lastMountCheck < kMountCheckInterval)
        return false;
    lastMountCheck = now;
    if (MountTablePath() != kKernelMountTable)
        return false;
    if (mountsFd < 0) {
        mountsFd = ::open(kKernelMountTable, O_RDONLY | O_CLOEXEC);
        return false;
    }
    pollfd p{mountsFd, POLLPRI, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLPRI | POLLERR)))
        return false;
    // The change is reported until the file is read again from the start.
    ::close(mountsFd);
    mountsFd = ::open(kKernelMountTable, O_RDONLY | O_CLOEXEC);
    return true;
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
    bool changed = MountsChanged();
    if (cached && SameEnvironment(*cached) && !(changed && !cached->fromConfigFile))
        return *cached;
    std::string config = program::ConfigFolder();
    cached.emplace();
    cached->configFolder = config;
    cached->xdgConfigHome = Env("XDG_CONFIG_HOME");
    cached->home = Env("HOME");
    const auto conf =
        platform::ReadRegularFile(config + "/drives.conf", "the default drive map is used");
    if (conf) {
        cached->fromConfigFile = true;
        std::istringstream lines(*conf);
        std::string line;
        while (std::getline(lines, line)) ParseConfigLine(line, *cached);
    } else {
        BuildDefaultMap(*cached);
    }
    return *cached;
}

Drive* DriveOf(Map& map, const std::string& path) {
    if (path.size() < 2 || path[1] != ':')
        return nullptr;
    int index = LetterIndex(path[0]);
    if (index < 0 || !map.drives[index])
        return nullptr;
    return &*map.drives[index];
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
        if (map.drives[i])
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
    return SerialOfMountAt(drive->folder);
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
    std::string absolute = hostPath;
    if (absolute[0] != '/') {
        std::error_code ec;
        absolute = fs::absolute(hostPath, ec).string();
        if (ec)
            return std::nullopt;
    }
    std::string path = NormaliseHost(std::move(absolute));
    std::lock_guard lock(mapLock);
    Map& map = CurrentMap();
    int best = -1;
    size_t bestLength = 0;
    for (int i = 0; i < 26; ++i) {
        if (!map.drives[i] || map.drives[i]->folder.empty())
            continue;
        const std::string& folder = map.drives[i]->folder;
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
    for (size_t i = bestLength; i < path.size(); ++i) out += path[i] == '/' ? '\\' : path[i];
    if (out.size() == 2)
        out += '\\';
    return out;
}

std::vector<ConfiguredDrive> ParseDriveConfig(std::string_view text) {
    Map map;
    // Lines are cut as std::getline cuts the file: at each line feed, with a
    // last line that need not end in one.
    for (size_t begin = 0; begin < text.size();) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        ParseConfigLine(std::string(text.substr(begin, end - begin)), map);
        begin = end + 1;
    }
    std::vector<ConfiguredDrive> drives;
    for (int i = 0; i < 26; ++i) {
        if (!map.drives[i])
            continue;
        const Drive& d = *map.drives[i];
        drives.push_back(
            {static_cast<char>('A' + i), d.type, d.autoSerial ? std::nullopt : d.serial, d.folder});
    }
    return drives;
}

void ReloadDriveMap() {
    std::lock_guard lock(mapLock);
    cached.reset();
}

}  // namespace drives
