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

#include "platform/RegularFile.h"

namespace platform::program {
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

std::string HomeFolder() {
    const char* home = NonEmptyEnv("HOME");
    if (!home) {
        if (const passwd* pw = getpwuid(getuid()))
            home = pw->pw_dir;
    }
    return home ? home : "";
}

// An XDG base folder: the variable when it holds an absolute path (the
// rules ignore a relative one), else the default under the home folder.
std::string XdgFolder(const char* variable, const char* underHome) {
    if (const char* xdg = NonEmptyEnv(variable); xdg && xdg[0] == '/')
        return WithoutTrailingSlash(xdg);
    return WithoutTrailingSlash(HomeFolder()) + underHome;
}

bool IsFolder(const std::string& path) {
    return platform::KindOf(path) == platform::FileKind::Folder;
}

// The part of a user-dirs.dirs line after `XDG_<name>_DIR`, or nullopt
// when the line names another folder.
std::optional<std::string_view> AfterKey(std::string_view line, std::string_view name) {
    const std::string key = "XDG_" + std::string(name) + "_DIR";
    if (line.substr(0, key.size()) != key)
        return std::nullopt;
    return line.substr(key.size());
}

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

}  // namespace

std::optional<std::string> UserDirFromText(std::string_view text, std::string_view name,
                                           const std::string& home) {
    std::optional<std::string> found;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        SkipBlanks(line);
        std::optional<std::string_view> rest = AfterKey(line, name);
        if (!rest)
            continue;
        SkipBlanks(*rest);
        if (rest->empty() || rest->front() != '=')
            continue;
        rest->remove_prefix(1);
        SkipBlanks(*rest);
        if (rest->empty() || rest->front() != '"')
            continue;
        rest->remove_prefix(1);
        std::string value;
        if (rest->substr(0, 5) == "$HOME") {
            rest->remove_prefix(5);
            // "$HOMEX" is no home-relative path.
            if (!rest->empty() && rest->front() != '/' && rest->front() != '"')
                continue;
            value = home;
        } else if (rest->empty() || rest->front() != '/') {
            continue;  // neither home-relative nor absolute: not the format
        }
        for (size_t i = 0; i < rest->size() && (*rest)[i] != '"'; ++i) {
            if ((*rest)[i] == '\\' && i + 1 < rest->size())
                ++i;
            value += (*rest)[i];
        }
        found = std::move(value);
    }
    return found;
}

std::optional<std::string> MusicFolder() {
    const std::string home = WithoutTrailingSlash(HomeFolder());
    if (home.empty())
        return std::nullopt;
    const std::string dirsFile = XdgFolder("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs";
    // A missing or unreadable file, or one that does not name the folder,
    // leaves the folder the desktop's tools make by default.
    const std::optional<std::string> text = ReadRegularFile(dirsFile, nullptr, size_t{1} << 20);
    std::optional<std::string> named = text ? UserDirFromText(*text, "MUSIC", home) : std::nullopt;
    if (!named)
        return home + "/Music";
    const std::string folder = WithoutTrailingSlash(*named);
    if (folder == home)
        return std::nullopt;
    return folder;
}

std::string ProgramFolderFor(const std::string& executableFolder) {
    const std::string exe = WithoutTrailingSlash(executableFolder);
    if (IsFolder(exe + "/Skins"))
        return exe;
    const std::filesystem::path shared = std::filesystem::path(exe) / ".." / "share" / "quaverly";
    return WithoutTrailingSlash(shared.lexically_normal().string());
}

const std::string& ProgramFolder() {
    std::lock_guard lock(folderLock);
    if (!resolved) {
        const char* env = NonEmptyEnv("QV_PROGRAM_DIR");
        folder =
            WithoutTrailingSlash(env ? std::string(env) : ProgramFolderFor(ExecutableFolder()));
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
    return XdgFolder("XDG_CONFIG_HOME", "/.config") + "/Orvane/Quaverly!";
}

std::string UserSkinsFolder() {
    return XdgFolder("XDG_DATA_HOME", "/.local/share") + "/quaverly/Skins";
}

std::string SkinFolder(const std::string& name) {
    // A name that could leave the skins folder is never looked up there.
    if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos) {
        const std::string own = UserSkinsFolder() + "/" + name;
        // A folder of the user's that holds no definition (a skin half
        // copied, say) does not hide the shipped skin of that name.
        if (IsFolder(own) &&
            (platform::KindOf(own + "/" + name + ".qsk") != platform::FileKind::Missing ||
             !IsFolder(ProgramFolder() + "/Skins/" + name)))
            return own;
    }
    return ProgramFolder() + "/Skins/" + name;
}

}  // namespace platform::program
