#pragma once
// Web links: opening a URL in the user's browser, and the message shown when
// that fails.
//
// The result codes keep the numbers the program has always reported: above
// 32 is success; 2 file not found, 3 path not found, 5 access denied, 8 out
// of memory, 11 a program that cannot be run, 31 no application associated.
//
// Environment (tests use both):
//   QUAVERLY_OPENER           the desktop's opener instead of "xdg-open";
//   QUAVERLY_BROWSER_DESKTOP  the browser's desktop entry (see BrowserCommand.h).

#include <string>

namespace services {

inline constexpr int kHyperlinkOpened = 33;

// Opens the URL: first through the desktop's opener, waited for up to a few
// seconds (an opener still running then is taken to be showing the page);
// when that fails, through the default browser's own command line, started
// without a shell. Returns kHyperlinkOpened or a code of 32 and below.
int OpenHyperlink(const std::string& url);

// "Unable to open hyperlink:\n\n" followed by the text for the code.
std::string HyperlinkErrorMessage(int code);

// Shows HyperlinkErrorMessage(code) in a message box with the exclamation
// icon and an OK button. Callers beep first.
void ReportHyperlinkError(int code);

// "http://" + the build's updates host + "/updates/default.asp".
std::string UpdatesPageURL();

}  // namespace services
