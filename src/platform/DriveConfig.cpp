#include "platform/DriveConfig.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <utility>

#include "platform/HostPath.h"

namespace platform::drives {
namespace {

using detail::LetterIndex;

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

// One line of drives.conf; nullopt for a line that is not a drive.
std::optional<ConfiguredDrive> ParseConfigLine(std::string line) {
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
        return std::nullopt;
    if (letter.size() != 2 || letter[1] != ':' || LetterIndex(letter[0]) < 0)
        return std::nullopt;
    auto type = ParseType(typeWord);
    if (!type)
        return std::nullopt;
    ConfiguredDrive drive;
    drive.letter = static_cast<char>('A' + LetterIndex(letter[0]));
    drive.type = *type;
    if (serialWord != "auto") {
        if (serialWord.size() > 8 || !std::all_of(serialWord.begin(), serialWord.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
            }))
            return std::nullopt;
        drive.serial = static_cast<uint32_t>(std::stoul(serialWord, nullptr, 16));
    }
    std::string folder;
    std::getline(in, folder);
    size_t first = folder.find_first_not_of(" \t");
    size_t last = folder.find_last_not_of(" \t\r");
    folder = first == std::string::npos ? "" : folder.substr(first, last - first + 1);
    if (!folder.empty() && folder[0] != '/')
        return std::nullopt;
    drive.folder = folder.empty() ? "" : detail::NormaliseHost(folder);
    return drive;
}

}  // namespace

std::vector<ConfiguredDrive> ParseDriveConfig(std::string_view text) {
    std::array<std::optional<ConfiguredDrive>, 26> byLetter;
    // Lines are cut as std::getline cuts a file: at each line feed, with a
    // last line that need not end in one.
    for (size_t begin = 0; begin < text.size();) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        if (auto drive = ParseConfigLine(std::string(text.substr(begin, end - begin)))) {
            auto& slot = byLetter[static_cast<size_t>(drive->letter - 'A')];
            if (!slot)  // the first line for a letter holds
                slot = std::move(*drive);
        }
        begin = end + 1;
    }
    std::vector<ConfiguredDrive> drives;
    for (auto& drive : byLetter)
        if (drive)
            drives.push_back(std::move(*drive));
    return drives;
}

}  // namespace platform::drives
