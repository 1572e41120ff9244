// Fuzzes the reading of drives.conf: the text parser on its own, then the
// same bytes as the real file behind the drive map, whose answers must agree
// with what the parser says the file holds.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/DriveConfig.h"
#include "platform/DriveMap.h"

namespace {

using platform::drives::ConfiguredDrive;
using platform::drives::DriveType;

bool IsNormalisedFolder(const std::string& folder) {
    if (folder.empty())
        return true;
    if (folder[0] != '/')
        return false;
    if (folder == "/")
        return true;
    if (folder.back() == '/' || folder.find("//") != std::string::npos)
        return false;
    for (size_t start = 1; start <= folder.size();) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        const std::string_view part = std::string_view(folder).substr(start, end - start);
        if (part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

const char* TypeWord(DriveType type) {
    switch (type) {
        case DriveType::Fixed:
            return "fixed";
        case DriveType::CdRom:
            return "cdrom";
        case DriveType::Removable:
            return "removable";
        case DriveType::Remote:
            return "remote";
        default:
            return "unknown";
    }
}

// A folder that a drives.conf line can give back unchanged: blanks at its
// end are trimmed, and a '#' after a blank begins a comment.
bool WritableFolder(const std::string& folder) {
    if (!folder.empty() && std::isspace(static_cast<unsigned char>(folder.back())))
        return false;
    for (size_t i = 1; i < folder.size(); ++i)
        if (folder[i] == '#' && std::isspace(static_cast<unsigned char>(folder[i - 1])))
            return false;
    return true;
}

bool Same(const ConfiguredDrive& a, const ConfiguredDrive& b) {
    return a.letter == b.letter && a.type == b.type && a.serial == b.serial && a.folder == b.folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = platform::drives::ParseDriveConfig(text);

    uint32_t letters = 0;
    char previous = 0;
    std::string written;
    bool allWritable = true;
    for (const ConfiguredDrive& d : parsed) {
        FUZZ_CHECK(d.letter >= 'A' && d.letter <= 'Z');
        FUZZ_CHECK(d.letter > previous, "letters in order, each once");
        previous = d.letter;
        letters |= 1u << (d.letter - 'A');
        FUZZ_CHECK(IsNormalisedFolder(d.folder), d.folder);
        char serial[16] = "auto";
        if (d.serial)
            std::snprintf(serial, sizeof serial, "%x", static_cast<unsigned>(*d.serial));
        written += std::string(1, d.letter) + ": " + TypeWord(d.type) + " " + serial + " " +
                   d.folder + "\n";
        allWritable = allWritable && WritableFolder(d.folder);
    }

    // Writing the drives out again and reading them back changes nothing.
    if (allWritable) {
        const auto again = platform::drives::ParseDriveConfig(written);
        FUZZ_CHECK(again.size() == parsed.size(), written);
        for (size_t i = 0; i < parsed.size(); ++i) FUZZ_CHECK(Same(again[i], parsed[i]), written);
    }

    // The same bytes as the real file: the map must say what the parser said.
    fuzzsupport::WriteFile(fuzzsupport::Home().ConfigFolder() + "/drives.conf", text);
    platform::drives::ReloadDriveMap();
    FUZZ_CHECK(platform::drives::GetLogicalDrives() == letters);
    for (const ConfiguredDrive& d : parsed) {
        const std::string root = std::string(1, d.letter) + ":\\";
        FUZZ_CHECK(platform::drives::GetDriveType(root) == d.type, root);
        const auto host = platform::drives::ToHostPath(root);
        if (d.folder.empty()) {
            FUZZ_CHECK(!host, root);
            FUZZ_CHECK(!platform::drives::GetVolumeSerial(root), root);
            continue;
        }
        FUZZ_CHECK(host && *host == d.folder, root);
        // Serials given in the file are never looked up on the volume.
        if (d.serial)
            FUZZ_CHECK(platform::drives::GetVolumeSerial(root) == d.serial, root);
        // The folder leads back to a drive whose path maps onto it again. A
        // backslash in a host folder is a separator on the program's side,
        // so such folders cannot come back the same.
        if (d.folder.find('\\') == std::string::npos) {
            const auto program = platform::drives::ToProgramPath(d.folder);
            FUZZ_CHECK(program.has_value(), d.folder);
            FUZZ_CHECK(platform::drives::ToHostPath(*program) == d.folder, *program);
        }
    }
    return 0;
}
