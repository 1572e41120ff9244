#include "platform/Program.h"

// The program folder is worked out once and then only read, so the reference
// handed out stays valid; `folderLock` covers the first computation and
// SetProgramFolder, which both happen on the user-interface thread at start-up.

#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace program {
namespace {

std::mutex folderLock;
std::string folder;  // protected by folderLock until resolved
bool resolved = false;

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

const char* NonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

std::string ExecutableFolder() {
    if (QCoreApplication::instance()) {
        std::string dir = QCoreApplication::applicationDirPath().toStdString();
        if (!dir.empty())
            return dir;
    }
    // Without an application object Qt cannot say; the kernel can.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace

const std::string& ProgramFolder() {
    std::lock_guard lock(folderLock);
    if (!resolved) {
        const char* env = NonEmptyEnv("QV_PROGRAM_DIR");
        folder = WithoutTrailingSlash(env ? std::string(env) : ExecutableFolder());
        resolved = true;
    }
    return folder;
}

void SetProgramFolder(const std::string& newFolder) {
    std::lock_guard lock(folderLock);
    // The environment wins so that tests can point a real start-up at a
    // folder of their own.
    const char* env = NonEmptyEnv("QV_PROGRAM_DIR");
    folder = WithoutTrailingSlash(env ? std::string(env) : newFolder);
    resolved = true;
}

std::string ConfigFolder() {
    std::string base;
    // The XDG rules ignore a relative XDG_CONFIG_HOME.
    if (const char* xdg = NonEmptyEnv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = NonEmptyEnv("HOME");
        if (!home) {
            if (const passwd* pw = getpwuid(getuid()))
                home = pw->pw_dir;
        }
        base = std::string(home ? home : "") + "/.config";
    }
    return WithoutTrailingSlash(base) + "/Orvane/Quaverly!";
}

}  // namespace program
