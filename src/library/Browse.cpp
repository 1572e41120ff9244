#include "library/Browse.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "library/FolderMemory.h"
#include "platform/AsciiText.h"
#include "platform/DriveMap.h"
#include "platform/MediaEndings.h"
#include "platform/Program.h"
#include "platform/RegularFile.h"
#include "settings/SettingsTable.h"

namespace library {
namespace {

constexpr size_t kListStep = 100;

constexpr uint32_t Pack(const char* s) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[3]));
}

// The four-character endings; ".au" is tested on its own.
constexpr std::array<uint32_t, 11> kEndings = {
    Pack(".m3u"), Pack(".wma"), Pack(".mp3"), Pack(".mid"), Pack(".rmi"), Pack("midi"),
    Pack(".aif"), Pack("aifc"), Pack("aiff"), Pack(".snd"), Pack(".wav"),
};

bool IsDotOrDotDot(const char* n) {
    return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}

void StoreEntries(BrowseState& state, std::vector<std::string>& names,
                  const std::vector<OnDisk>& kinds) {
    if (state.browseList.size() < names.size())
        state.browseList.resize((names.size() + kListStep - 1) / kListStep * kListStep);
    if (state.onDisk.size() < state.browseList.size())
        state.onDisk.resize(state.browseList.size(), OnDisk::Unknown);
    for (size_t i = 0; i < names.size(); ++i) {
        state.browseList[i] = std::move(names[i]);
        state.onDisk[i] = kinds[i];
    }
}

int ListDrives(BrowseState& state) {
    std::vector<std::string> names;
    const uint32_t mask = platform::drives::GetLogicalDrives();
    for (int bit = 0; bit < 26; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        std::string name{static_cast<char>('A' + bit), ':'};
        switch (platform::drives::GetDriveType(name + "\\")) {
            case platform::drives::DriveType::CdRom:
                name += " (CD drive)";
                break;
            case platform::drives::DriveType::Fixed:
                name += " (Fixed drive)";
                break;
            default:
                break;
        }
        names.push_back(std::move(name));
    }
    StoreEntries(state, names, std::vector<OnDisk>(names.size(), OnDisk::Unknown));
    return static_cast<int>(names.size());
}

int ListDirectory(BrowseState& state, const std::string& place) {
    const auto host = platform::drives::ToHostPath(place);
    if (!host)
        return 0;
    DIR* dir = ::opendir(host->c_str());
    if (!dir)
        return 0;
    const int fd = ::dirfd(dir);
    struct Listed {
        std::string name;
        bool folder;
    };
    std::vector<Listed> listed;
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        if (IsDotOrDotDot(n))
            continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            // Some file systems do not report the type; a link counts as
            // what it points to.
            struct stat st {};
            folder = ::fstatat(fd, n, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder || IsMediaName(n))
            listed.push_back({n, folder});
    }
    ::closedir(dir);
    std::sort(listed.begin(), listed.end(),
              [](const Listed& a, const Listed& b) { return BrowseLess(a.name, b.name); });
    // The listing knows which entries are folders; it says so beside the
    // names, so that a card need not guess from a dot in the name.
    std::vector<std::string> names;
    std::vector<OnDisk> kinds;
    names.reserve(listed.size());
    kinds.reserve(listed.size());
    for (Listed& l : listed) {
        names.push_back(std::move(l.name));
        kinds.push_back(l.folder ? OnDisk::Folder : OnDisk::File);
    }
    StoreEntries(state, names, kinds);
    return static_cast<int>(names.size());
}

// The parent of a folder path (C:\Music\Rock\ gives C:\Music\), or the
// drive view ("") for a drive's root or the drive view itself.
std::string ParentPlace(const std::string& folder) {
    const size_t first = folder.find('\\');
    const size_t last = folder.rfind('\\');
    if (first == std::string::npos || first == last)
        return {};
    std::string parent = folder.substr(0, last);
    parent.erase(parent.rfind('\\') + 1);
    return parent;
}

// The place itself while it can be browsed, else the nearest folder above
// it that can, at last the drive view.
std::string NearestExistingPlace(std::string place) {
    while (!PlaceExists(place)) place = ParentPlace(place);
    return place;
}

// The page of a folder is remembered only while the folder is there: one that
// has gone (deleted, or on a drive that was unplugged) may come back, and
// then its page should be the one it had.
void RememberIfPresent(const BrowseState& state) {
    if (PlaceExists(state.browseFolder))
        RememberFolderOffset(state.browseFolder, state.volumeTag, state.pageOffset);
}

// The place of a first start: the user's music folder when it is there
// and a drive of the map reaches it, else the drive view.
std::string FirstStartPlace() {
    const std::optional<std::string> music = platform::program::MusicFolder();
    if (!music || platform::KindOf(*music) != platform::FileKind::Folder)
        return {};
    const std::optional<std::string> path = platform::drives::ToProgramPath(*music);
    if (!path || path->empty())
        return {};
    std::string folder = *path;
    if (folder.back() != '\\')
        folder += '\\';
    return PlaceExists(folder) ? folder : std::string();
}

}  // namespace

bool PlaceExists(const std::string& place) {
    if (place.size() < 3)
        return true;
    const auto host = platform::drives::ToHostPath(place);
    return host && platform::KindOf(*host) == platform::FileKind::Folder;
}

bool LeaveVanishedFolder(BrowseState& state) {
    const std::string place = NearestExistingPlace(state.browseFolder);
    if (place == state.browseFolder)
        return false;
    state.browseFolder = place;
    if (place.empty()) {
        // As the way up from a drive's root goes.
        state.volumeTag.clear();
        state.pageOffset = 0;
    } else {
        state.volumeTag = VolumeTagOf(place);  // as in EnterEntry
        state.pageOffset = RecallFolderOffset(place, state.volumeTag);
    }
    state.entryCount = ListFolder(state, place);
    return true;
}

bool IsMediaName(std::string_view name) {
    const size_t n = name.size();
    if (n < 3)
        return false;
    auto fold = [&](size_t i) { return platform::LowerAscii(name[i]); };
    if (fold(n - 3) == '.' && fold(n - 2) == 'a' && fold(n - 1) == 'u')
        return true;
    if (n >= 4) {
        const char last4[4] = {fold(n - 4), fold(n - 3), fold(n - 2), fold(n - 1)};
        const uint32_t key = Pack(last4);
        if (std::find(kEndings.begin(), kEndings.end(), key) != kEndings.end())
            return true;
    }
    return !platform::ModernSongEnding(name).empty() || platform::IsModernPlaylistName(name);
}

bool IsPlaylistName(std::string_view name) {
    return platform::EndsWithNoCase(name, ".m3u") || platform::IsModernPlaylistName(name);
}

bool BrowseLess(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Only A-Z fold; every other byte, those above 127 included, sorts
        // by its own value.
        const auto ca = static_cast<unsigned char>(platform::LowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(platform::LowerAscii(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

int ListFolder(BrowseState& state, const std::string& place) {
    // The page drawer is held off by state.lock, which the caller holds.
    if (place.size() < 3)
        return ListDrives(state);
    return ListDirectory(state, place);
}

std::string VolumeTagOf(const std::string& path) {
    uint32_t serial = 0;
    if (path.size() >= 3)
        serial = platform::drives::GetVolumeSerial(path.substr(0, 3)).value_or(0);
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", serial);
    return tag;
}

void EnterEntry(BrowseState& state, const std::string& text) {
    std::string name;
    if (state.browseFolder.empty()) {
        // A drive entry: "D: (CD drive)" names the drive D:.
        name = text.substr(0, 2);
    } else {
        RememberIfPresent(state);
        name = text;
    }
    state.browseFolder += name;
    state.browseFolder += '\\';
    // The tag is read for every place entered, not only for a drive's root:
    // a disc may have been changed while its folders were shown, and the
    // folders of the new one must not be remembered under the old one's tag.
    // The place left was remembered above under the tag its page belonged to.
    state.volumeTag = VolumeTagOf(state.browseFolder);
    // A remembered page is used as stored, even past the end of the list.
    state.pageOffset = RecallFolderOffset(state.browseFolder, state.volumeTag);
    state.entryCount = ListFolder(state, state.browseFolder);
    LeaveVanishedFolder(state);
}

void BrowseTo(BrowseState& state, const std::string& folder) {
    if (!state.browseFolder.empty())
        RememberIfPresent(state);
    state.browseFolder = folder;
    state.volumeTag = VolumeTagOf(folder);
    state.pageOffset = RecallFolderOffset(folder, state.volumeTag);
    state.entryCount = ListFolder(state, folder);
}

void GoUp(BrowseState& state) {
    std::string& folder = state.browseFolder;
    const size_t first = folder.find('\\');
    const size_t last = folder.rfind('\\');
    if (first == std::string::npos || first == last) {
        // From a drive's root to the drive view; the root's page is not kept.
        folder.clear();
        state.volumeTag.clear();
        state.pageOffset = 0;
    } else {
        RememberIfPresent(state);
        folder.erase(last);
        folder.erase(folder.rfind('\\') + 1);
        state.volumeTag = VolumeTagOf(folder);  // as in EnterEntry
        state.pageOffset = RecallFolderOffset(folder, state.volumeTag);
    }
    state.entryCount = ListFolder(state, folder);
    LeaveVanishedFolder(state);
}

void StartBrowsing(BrowseState& state, int cardCount) {
    if (state.browseList.size() < kListStep)
        state.browseList.resize(kListStep);
    // "SongPath" is stored by every shutdown; without it this is the first
    // start, which opens the user's music folder.
    state.browseFolder = settings::IsStored(settings::kSongPath)
                             ? settings::Read(settings::kSongPath)
                             : FirstStartPlace();
    // A hand-edited "SongPath" without its closing backslash would glue
    // every entry's name onto the folder's.
    if (state.browseFolder.size() >= 3 && state.browseFolder.back() != '\\')
        state.browseFolder += '\\';
    // A folder that has gone since the last run would show only blank
    // cards; the nearest one above it that is still there is shown instead.
    state.browseFolder = NearestExistingPlace(state.browseFolder);
    state.volumeTag = VolumeTagOf(state.browseFolder);
    state.pageOffset = RecallFolderOffset(state.browseFolder, state.volumeTag);
    state.entryCount = ListFolder(state, state.browseFolder);
    if (state.pageOffset > state.entryCount - cardCount)
        state.pageOffset = state.entryCount - cardCount;
    if (state.pageOffset < 0)
        state.pageOffset = 0;
}

void RememberOnShutdown(const BrowseState& state) {
    settings::Write(settings::kSongPath, state.browseFolder);
    RememberIfPresent(state);
}

}  // namespace library
