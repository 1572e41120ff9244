#pragma once
// The default web browser's command line, read from the desktop's entry for
// web pages.
//
// The desktop entry that handles text/html is found in this order:
//   1. $QUAVERLY_BROWSER_DESKTOP: a path to a .desktop file, or a desktop id
//      such as "firefox-esr.desktop" looked up like the others (tests use it);
//   2. `xdg-mime query default text/html`;
//   3. the [Default Applications] of the mimeapps.list files
//      ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, then applications/ under
//      $XDG_DATA_HOME and $XDG_DATA_DIRS), then the older defaults.list.
// A desktop id is looked for in applications/ under $XDG_DATA_HOME
// (default ~/.local/share) and each of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share).

#include <optional>
#include <string>
#include <vector>

namespace services {

// The .desktop file of the default handler of web pages, if there is one.
std::optional<std::string> DefaultBrowserEntryFile();

// The Exec value of a desktop file's [Desktop Entry] group with the general
// escapes (\s \n \t \r \\) undone; nullopt when the file or the key is missing.
std::optional<std::string> ReadExecLine(const std::string& desktopFile);

// The browser's arguments for one URL. The command line is cut where its
// placeholder begins: first a quoted placeholder ("%1", or the desktop codes
// "%u", "%U", "%f", "%F" in quotes), else an unquoted one; the placeholder and
// everything after it are dropped. The rest is split into arguments by the
// desktop entry quoting rules, other field codes are removed, "%%" becomes
// "%", and the URL is appended as one argument of its own (it is never split
// or quoted, whatever it holds). Empty when no program remains.
std::vector<std::string> BrowserArguments(const std::string& commandLine, const std::string& url);

}  // namespace services
