#include "desktop/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "library/Browse.h"
#include "platform/AsciiText.h"
#include "platform/FileUrl.h"
#include "platform/Program.h"
#include "playlist/PlaylistFormat.h"

namespace desktop {
namespace {

bool IsOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// "scheme:" as a URI starts: a letter, then letters, digits, '+', '-' or
// '.', then a colon. A path such as "a:b.mp3" is taken for a URI only when
// the scheme is file or the colon is followed by "//".
bool HasScheme(const std::string& arg, std::string* scheme) {
    if (arg.empty() || !std::isalpha(static_cast<unsigned char>(arg[0])))
        return false;
    size_t i = 1;
    while (i < arg.size() && (std::isalnum(static_cast<unsigned char>(arg[i])) || arg[i] == '+' ||
                              arg[i] == '-' || arg[i] == '.'))
        ++i;
    if (i >= arg.size() || arg[i] != ':')
        return false;
    *scheme = platform::LowerAscii(arg.substr(0, i));
    return *scheme == "file" || arg.compare(i, 3, "://") == 0;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// An absolute, lexically clean path. Symbolic links are kept as they are,
// so that the jukebox shows the name the user gave.
std::string Absolute(const std::string& path, const std::string& workingFolder) {
    std::filesystem::path p(path);
    if (p.is_relative())
        p = std::filesystem::path(workingFolder) / p;
    std::string clean = p.lexically_normal().string();
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    return clean;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && IsOption(arg)) {
            if (arg == "--help" || arg == "-h") {
                result.action = CommandLine::Action::Help;
                return result;
            }
            if (arg == "--version") {
                result.action = CommandLine::Action::Version;
                return result;
            }
            if (arg == "--new-instance") {
                result.newInstance = true;
            } else if (result.action != CommandLine::Action::Error) {
                // The first unknown option is the one reported; a --help
                // further on still wins.
                result.action = CommandLine::Action::Error;
                result.error = "quaverly: unrecognized option " + Quoted(arg);
            }
        } else {
            result.operands.push_back(arg);
        }
    }
    return result;
}

std::string UsageText() {
    return "Usage: quaverly [OPTION]... [FILE|FOLDER|URI]...\n"
           "Plays songs and playlists (m3u, m3u8, pls, XSPF) on a jukebox.\n"
           "\n"
           "Songs and playlists given are queued in the order given, as files dropped\n"
           "on the jukebox are; a folder queues its songs and the jukebox shows it.\n"
           "When the jukebox is already running in this session, they are handed to\n"
           "it and its window comes to the front.\n"
           "\n"
           "  -h, --help          show this help and exit\n"
           "      --version       show the version and exit\n"
           "      --new-instance  start a separate jukebox even when one is running\n"
           "\n"
           "Exit status: 0 when all went well, 1 when the jukebox could not start,\n"
           "2 for a mistake on the command line.\n";
}

std::string VersionText() {
    return std::string(platform::program::VersionString) + "\n";
}

std::string UsageHint() {
    return "Try 'quaverly --help' for more information.\n";
}

ResolvedOperands ResolveOperands(const std::vector<std::string>& operands,
                                 const std::string& workingFolder) {
    ResolvedOperands result;
    for (const std::string& operand : operands) {
        std::string path = operand;
        std::string scheme;
        if (HasScheme(operand, &scheme)) {
            std::optional<std::string> local;
            if (scheme == "file") {
                // "file:/x", the short form without a host, is "file:///x".
                const bool shortForm = operand.size() > 5 && operand[5] == '/' &&
                                       (operand.size() == 6 || operand[6] != '/');
                local = platform::HostPathFromFileUrl(shortForm ? "file://" + operand.substr(5)
                                                                : operand);
            }
            if (!local) {
                result.problems.push_back("quaverly: " + Quoted(operand) + " is not a local file");
                continue;
            }
            path = std::move(*local);
        }
        if (path.empty() || path.find('\0') != std::string::npos) {
            result.problems.push_back("quaverly: " + Quoted(operand) + " is not a file name");
            continue;
        }
        path = Absolute(path, workingFolder);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            result.problems.push_back("quaverly: cannot open " + Quoted(operand) + ": " +
                                      std::strerror(errno));
            continue;
        }
        const std::string name = std::filesystem::path(path).filename().string();
        // Only regular files reach the player: a pipe named like a song
        // would block whoever opens it. The playlists of other players
        // (m3u8, pls, XSPF) are opened as their cards open them.
        const bool playable = library::IsMediaName(name) ||
                              playlist::PlaylistFormatOf(name) != playlist::PlaylistFormat::None;
        if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && playable)) {
            result.paths.push_back(path);
        } else {
            result.problems.push_back("quaverly: " + Quoted(operand) +
                                      " is not a song, a playlist or a folder");
        }
    }
    return result;
}

std::string CurrentWorkingFolder() {
    std::string buffer(4096, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

}  // namespace desktop
