#include "platform/MountTable.h"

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
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/HostPath.h"

namespace platform::drives::detail {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKernelMountTable = "/proc/self/mounts";

std::string MountTablePath() {
    const char* v = std::getenv("QV_MOUNT_TABLE");
    return v && *v ? v : kKernelMountTable;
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

}  // namespace

std::optional<uint32_t> SerialOfMountAt(const std::string& folder) {
    const auto root = MountedRootAt(folder);
    if (!root)
        return std::nullopt;
    auto serial = SerialOfFolder(folder);
    if (serial && *root != "/")
        *serial ^= HashText(*root);
    return serial;
}

std::vector<MountedDrive> MediaDrives() {
    struct Medium {
        bool optical;
        std::string order;  // device for optical drives, mount point otherwise
        MountedDrive drive;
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
        media.push_back({true, dev, MountedDrive{DriveType::CdRom, ""}});
    }
    std::sort(media.begin(), media.end(), [](const Medium& a, const Medium& b) {
        if (a.optical != b.optical)
            return a.optical;
        return a.order < b.order;
    });
    std::vector<MountedDrive> drives;
    drives.reserve(media.size());
    for (Medium& m : media) drives.push_back(std::move(m.drive));
    return drives;
}

bool MountWatch::Look(std::chrono::steady_clock::time_point now) {
    lastCheck_ = now;
    if (MountTablePath() != kKernelMountTable)
        return false;
    if (fd_ < 0) {
        fd_ = ::open(kKernelMountTable, O_RDONLY | O_CLOEXEC);
        return false;
    }
    pollfd p{fd_, POLLPRI, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLPRI | POLLERR)))
        return false;
    // The change is reported until the file is read again from the start,
    // so it stays reported until the table is opened again and none is
    // missed.
    ::close(fd_);
    fd_ = ::open(kKernelMountTable, O_RDONLY | O_CLOEXEC);
    return true;
}

}  // namespace platform::drives::detail
