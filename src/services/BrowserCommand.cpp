/*
 * Finds the desktop entry of the default web browser and turns its Exec line into an argument list
 * that ends with the address to open. DefaultBrowserEntryFile gives the entry's path, ReadExecLine
 * takes the command line from it, and BrowserArguments cuts that at the address placeholder,
 * splits it and appends the address. No state is kept between calls. A step that finds nothing
 * returns nullopt or an empty list, which the caller has to check before going on.
 */
#include "services/BrowserCommand.h"

#include <QProcess>
#include <cstdlib>
#include <sstream>

#include "platform/RegularFile.h"

namespace services {
namespace {

// A variable set to the empty string counts as unset.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string Home() {
    return EnvOr("HOME", "");
}

// Empty parts are skipped, so "a;;b;" gives "a" and "b", and a stray colon in a folder list does
// not turn into the folder "/applications".
std::vector<std::string> SplitList(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep))
        if (!item.empty())
            parts.push_back(item);
    return parts;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool IsFile(const std::string& path) {
    return platform::KindOf(path) == platform::FileKind::Regular;
}

// Folders that hold desktop entries, most personal first.
std::vector<std::string> ApplicationFolders() {
    std::vector<std::string> folders;
    folders.push_back(EnvOr("XDG_DATA_HOME", Home() + "/.local/share") + "/applications");
    for (const auto& d : SplitList(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':'))
        folders.push_back(d + "/applications");
    return folders;
}

// An id containing ".." is refused because it could lead out of the application folders. Both the
// flat and the nested forms are tried in one folder before the next, so a personal entry wins over
// a system one.
std::optional<std::string> FindDesktopId(const std::string& id) {
    if (id.empty() || id.find("..") != std::string::npos)
        return std::nullopt;
    for (const auto& folder : ApplicationFolders()) {
        std::string candidate = folder + "/" + id;
        if (IsFile(candidate))
            return candidate;
        // Ids such as "kde-foo.desktop" may live in a subfolder "kde/foo.desktop".
        for (std::string nested = id; nested.find('-') != std::string::npos;) {
            // One dash is replaced per round, from the left: "a-b-c.desktop" is tried as
            // "a/b-c.desktop", then as "a/b/c.desktop". The loop ends when no dash is left.
            nested[nested.find('-')] = '/';
            if (IsFile(folder + "/" + nested))
                return folder + "/" + nested;
        }
    }
    return std::nullopt;
}

// Blocks the caller while the tool runs: up to 2 seconds for the start and 3 for the answer.
std::optional<std::string> AskXdgMime() {
    QProcess query;
    query.start("xdg-mime", {"query", "default", "text/html"});
    if (!query.waitForStarted(2000))
        return std::nullopt;
    if (!query.waitForFinished(3000)) {
        query.kill();
        // Waits for the killed process to go, since a QProcess should not be destroyed while its
        // process is running.
        query.waitForFinished(1000);
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return std::nullopt;
    std::string id = Trim(query.readAllStandardOutput().toStdString());
    // The tool can succeed and still print nothing when no default is set.
    if (id.empty())
        return std::nullopt;
    return id;
}

// The lines of a small text file the desktop keeps (a list of default
// programs, a desktop entry). Such files are a few kilobytes; one far larger
// is refused rather than read into memory, and a FIFO named like one is
// never opened.
std::optional<std::istringstream> DesktopTextFile(const std::string& path, const char* instead) {
    constexpr size_t kMaxBytes = size_t{1} << 20;
    auto bytes = platform::ReadRegularFile(path, instead, kMaxBytes);
    if (!bytes)
        return std::nullopt;
    return std::istringstream(std::move(*bytes));
}

// The ids listed for text/html in one mimeapps.list or defaults.list.
std::vector<std::string> HtmlHandlersIn(const std::string& listFile, const std::string& group) {
    auto file = DesktopTextFile(listFile, "its default web browser is not used");
    if (!file)
        return {};
    std::istringstream& in = *file;
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[') {
            inGroup = line == "[" + group + "]";
            continue;
        }
        if (!inGroup)
            continue;
        const auto eq = line.find('=');
        // The first text/html line of the group decides, even if its value is empty.
        // "text/html=a.desktop;b.desktop;" gives both ids, in order of preference.
        if (eq != std::string::npos && Trim(line.substr(0, eq)) == "text/html")
            return SplitList(Trim(line.substr(eq + 1)), ';');
    }
    return {};
}

// An id without an installed entry is passed over for the next id or list. The defaults.list files
// are read only after all mimeapps.list files have failed.
std::optional<std::string> FromMimeAppsLists() {
    std::vector<std::string> lists;
    lists.push_back(EnvOr("XDG_CONFIG_HOME", Home() + "/.config") + "/mimeapps.list");
    for (const auto& d : SplitList(EnvOr("XDG_CONFIG_DIRS", "/etc/xdg"), ':'))
        lists.push_back(d + "/mimeapps.list");
    for (const auto& folder : ApplicationFolders()) lists.push_back(folder + "/mimeapps.list");
    for (const auto& list : lists)
        for (const auto& id : HtmlHandlersIn(list, "Default Applications"))
            if (auto file = FindDesktopId(id))
                return file;
    for (const auto& folder : ApplicationFolders())
        for (const auto& id : HtmlHandlersIn(folder + "/defaults.list", "Default Applications"))
            if (auto file = FindDesktopId(id))
                return file;
    return std::nullopt;
}

// First of two rounds of unescaping; SplitArguments does the second. In the file \\$ becomes \$
// here and, inside quotes, $ there. A lone backslash at the end is kept.
std::string UnescapeValue(const std::string& raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        switch (raw[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            // Other escapes belong to the quoting rules of Exec and stay.
            default:
                out += '\\', out += raw[i];
                break;
        }
    }
    return out;
}

// Position of the placeholder that cuts the command line, or npos. "%%" is a
// literal percent sign and never starts a placeholder.
size_t PlaceholderStart(const std::string& s, bool quoted) {
    static const std::string codes = "1uUfF";
    for (size_t p = 0; p + 1 < s.size(); ++p) {
        if (s[p] != '%')
            continue;
        if (s[p + 1] == '%') {
            // Steps over both signs, so that in "%%u" the second one is not taken for the start of
            // "%u".
            ++p;
            continue;
        }
        if (codes.find(s[p + 1]) == std::string::npos)
            continue;
        if (!quoted)
            return p;
        // Returns the place of the opening quote so that it is cut as well. In browser "%u" the
        // sign is at 9 and the result is 8; cutting at 9 would leave an open quote, which
        // SplitArguments turns into an extra empty argument.
        if (p > 0 && s[p - 1] == '"' && p + 2 < s.size() && s[p + 2] == '"')
            return p - 1;
    }
    return std::string::npos;
}

// Splits by the desktop entry rules: blanks separate arguments; inside
// double quotes a backslash escapes '"', '`', '$' and '\'.
std::vector<std::string> SplitArguments(const std::string& s) {
    std::vector<std::string> args;
    std::string cur;
    // have tells an empty quoted argument from no argument: "" yields one empty string, while a
    // run of blanks yields nothing. Quotes do not end an argument, so a"b c"d becomes ab cd.
    bool have = false, inQuotes = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < s.size() &&
                std::string("\"`$\\").find(s[i + 1]) != std::string::npos)
                cur += s[++i];
            else if (c == '"')
                inQuotes = false;
            else
                cur += c;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (have)
                args.push_back(cur);
            cur.clear();
            have = false;
        } else if (c == '"') {
            inQuotes = true;
            have = true;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have)
        args.push_back(cur);
    return args;
}

// Matches only an argument that is nothing but the code; one inside a longer argument stays as it
// is.
bool IsDroppedFieldCode(const std::string& arg) {
    static const std::string dropped = "icdDnNvmk";
    return arg.size() == 2 && arg[0] == '%' && dropped.find(arg[1]) != std::string::npos;
}

std::string UnescapePercent(const std::string& arg) {
    std::string out;
    for (size_t i = 0; i < arg.size(); ++i) {
        out += arg[i];
        if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == '%')
            ++i;
    }
    return out;
}

}  // namespace

std::optional<std::string> DefaultBrowserEntryFile() {
    // A set override is final: if its entry is not found, the desktop's own default is not
    // consulted. A value with a slash is taken as a path, any other as a desktop id.
    if (const char* injected = std::getenv("QUAVERLY_BROWSER_DESKTOP"); injected && *injected) {
        std::string entry = injected;
        if (entry.find('/') != std::string::npos)
            return IsFile(entry) ? std::optional(entry) : std::nullopt;
        return FindDesktopId(entry);
    }
    if (auto id = AskXdgMime())
        if (auto file = FindDesktopId(*id))
            return file;
    return FromMimeAppsLists();
}

std::optional<std::string> ReadExecLine(const std::string& desktopFile) {
    auto file = DesktopTextFile(desktopFile, "that web browser is not started");
    if (!file)
        return std::nullopt;
    std::istringstream& in = *file;
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        if (t.front() == '[') {
            // Other groups, such as those of desktop actions, can have Exec lines of their own,
            // which must not be picked up.
            inEntry = t == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const auto eq = t.find('=');
        if (eq != std::string::npos && Trim(t.substr(0, eq)) == "Exec")
            return UnescapeValue(Trim(t.substr(eq + 1)));
    }
    return std::nullopt;
}

std::vector<std::string> BrowserArguments(const std::string& commandLine, const std::string& url) {
    std::string line = commandLine;
    // The quoted form is looked for first, because the plain search would also find it but cut
    // behind its opening quote.
    size_t cut = PlaceholderStart(line, true);
    if (cut == std::string::npos)
        cut = PlaceholderStart(line, false);
    // Everything from the placeholder on goes: "browser --new %u" becomes "browser --new ".
    // Without a placeholder the line stays whole and the address is still appended.
    if (cut != std::string::npos)
        line.erase(cut);

    std::vector<std::string> args;
    // Field codes are dropped before "%%" is reduced; the other way round a literal "%%i" would
    // become "%i" and be lost.
    for (const auto& a : SplitArguments(line))
        if (!IsDroppedFieldCode(a))
            args.push_back(UnescapePercent(a));
    // Without this check the address would become the first argument, the place of the program.
    if (args.empty())
        return {};
    args.push_back(url);
    return args;
}

}  // namespace services
