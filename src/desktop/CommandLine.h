#pragma once
// The program's command line: `quaverly [OPTION]... [FILE|FOLDER|URI]...`.
//
// Parsing needs no display and no Qt application object, so --help,
// --version and a mistyped option are answered before anything else starts.
// The operands are then made into absolute host paths against the caller's
// working folder; the same check runs again in the running copy on every
// path a second start hands over.

#include <string>
#include <vector>

namespace desktop {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    bool newInstance = false;           // --new-instance
    std::vector<std::string> operands;  // files, folders and URIs, as given
    std::string error;                  // Action::Error: one line, without the hint
};

// Reads the arguments after the program's name. "--" ends the options; a
// lone "-" is an operand. The first --help or --version wins over the rest.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text --help prints, the line --version prints, and the hint that
// follows an error; each ends with a line feed.
std::string UsageText();
std::string VersionText();
std::string UsageHint();

// Operands made into what the jukebox can queue: absolute host paths of
// existing folders and of files with the ending of a song or an m3u
// playlist, in the order given. Each operand that cannot be used gives one
// line in problems (without a line feed) and is left out.
struct ResolvedOperands {
    std::vector<std::string> paths;
    std::vector<std::string> problems;
};

// workingFolder must be absolute: relative operands are taken from it. A
// file:// URI names a local file (percent escapes decoded); other URIs are
// refused.
ResolvedOperands ResolveOperands(const std::vector<std::string>& operands,
                                 const std::string& workingFolder);

// The process's working folder as an absolute host path; empty when it
// cannot be read (it was deleted under the caller, for instance).
std::string CurrentWorkingFolder();

}  // namespace desktop
