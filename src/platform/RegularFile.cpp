#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace platform {
namespace {

FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Device;
}

const char* Describe(FileKind kind) {
    switch (kind) {
        case FileKind::Folder:
            return "a folder";
        case FileKind::Fifo:
            return "a FIFO";
        case FileKind::Socket:
            return "a socket";
        default:
            return "a device";
    }
}

// Says once per path that it is not used; the reads that follow (the drive
// map is built again on every mount change) stay quiet.
void Tell(const std::string& path, const std::string& why, const char* instead) {
    if (!instead)
        return;  // the caller tells the user itself
    static std::mutex lock;
    static std::set<std::string> told;
    {
        std::lock_guard guard(lock);
        if (!told.insert(path).second)
            return;
    }
    std::fprintf(stderr, "Quaverly!: %s %s and is not read; %s\n", path.c_str(), why.c_str(),
                 instead);
}

void Refuse(const std::string& path, FileKind kind, const char* instead) {
    Tell(path, std::string("is ") + Describe(kind) + ", not a regular file,", instead);
}

void RefuseSize(const std::string& path, size_t maxBytes, const char* instead) {
    Tell(path, "holds more than " + std::to_string(maxBytes) + " bytes", instead);
}

}  // namespace

FileKind KindOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return FileKind::Missing;
    return KindOfMode(st.st_mode);
}

bool RegularOrRefused(const std::string& path, const char* instead) {
    const FileKind kind = KindOf(path);
    if (kind == FileKind::Regular)
        return true;
    if (kind != FileKind::Missing)
        Refuse(path, kind, instead);
    return false;
}

std::optional<std::string> ReadRegularFile(const std::string& path, const char* instead,
                                           size_t maxBytes) {
    // Anything but a regular file is refused before it is opened: opening a
    // device can have effects of its own. O_NONBLOCK then keeps a FIFO put
    // in its place meanwhile from blocking the open, and fstat tells what
    // was opened, so such a swap cannot slip through either.
    if (!RegularOrRefused(path, instead))
        return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        Refuse(path, KindOfMode(st.st_mode), instead);
        ::close(fd);
        return std::nullopt;
    }
    // The size is only a claim (a sparse file makes any claim for free, and
    // a file may grow while it is read): it refuses a file at once, and the
    // bytes read are held to the bound all the same.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        RefuseSize(path, maxBytes, instead);
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0 && bytes.size() + static_cast<size_t>(n) > maxBytes)
            RefuseSize(path, maxBytes, instead);
        if (n < 0 || bytes.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace platform
