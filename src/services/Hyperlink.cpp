#include "services/Hyperlink.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

#include "platform/MessageBox.h"
#include "services/BrowserCommand.h"
#include "services/ChildProcess.h"

namespace services {
namespace {

// How long the opener may take to decide. Openers normally hand the URL to
// a running desktop service and return at once; one that still runs after
// this is showing the page itself.
constexpr std::chrono::milliseconds kOpenerWait{3000};

constexpr int kNoAssociation = 31;

// xdg-open reports 2 when the file does not exist and 3 or 4 when no tool
// could open it; the program's codes for those are 2 and 31.
int OpenerResult(std::optional<int> status) {
    if (!status)
        return kHyperlinkOpened;  // still running: it has the URL
    if (WIFEXITED(*status)) {
        int code = WEXITSTATUS(*status);
        if (code == 0)
            return kHyperlinkOpened;
        if (code == 2)
            return 2;
    }
    return kNoAssociation;
}

int TryOpener(const std::string& url) {
    const char* injected = std::getenv("QUAVERLY_OPENER");
    std::string opener = (injected && *injected) ? injected : "xdg-open";
    ChildProcess child;
    // A desktop without an opener has no application for web pages at all.
    if (child.Start({opener, url}) != 0)
        return kNoAssociation;
    auto status = child.WaitForExit(kOpenerWait);
    int result = OpenerResult(status);
    child.Detach();
    return result;
}

// The program's codes for a program that could not be started.
int StartFailureCode(int err) {
    switch (err) {
        case ENOENT:
            return 2;
        case ENOTDIR:
            return 3;
        case EACCES:
        case EPERM:
            return 5;
        case ENOMEM:
        case E2BIG:
            return 8;
        case ENOEXEC:
            return 11;
        default:
            return 0;
    }
}

}  // namespace

int OpenHyperlink(const std::string& url) {
    int result = TryOpener(url);
    if (result > 32)
        return result;

    auto entry = DefaultBrowserEntryFile();
    if (!entry)
        return result;
    auto exec = ReadExecLine(*entry);
    if (!exec)
        return result;
    auto args = BrowserArguments(*exec, url);
    if (args.empty())
        return result;

    ChildProcess browser;
    if (int err = browser.Start(args); err != 0)
        return StartFailureCode(err);
    browser.Detach();
    return kHyperlinkOpened;
}

std::string HyperlinkErrorMessage(int code) {
    std::string text;
    switch (code) {
        case 0:
            text = "The operating system is out\nof memory or resources.";
            break;
        case 2:
            text = "The specified file was not found.";
            break;
        case 3:
            text = "The specified path was not found.";
            break;
        case 5:
            text = "The operating system denied\naccess to the specified file.";
            break;
        case 8:
            text = "There was not enough memory to complete the operation.";
            break;
        case 11:
            text = "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
            break;
        case 26:
            text = "A sharing violation occurred. ";
            break;
        case 27:
            text = "The filename association is\nincomplete or invalid.";
            break;
        case 28:
            text = "The DDE transaction could not\nbe completed because the request timed out.";
            break;
        case 29:
            text = "The DDE transaction failed.";
            break;
        case 30:
            text =
                "The DDE transaction could not\nbe completed because other DDE transactions\nwere "
                "being processed.";
            break;
        case 31:
            text = "There is no application associated\nwith the given filename extension.";
            break;
        case 32:
            text = "The specified dynamic-link library was not found.";
            break;
        default:
            text = "Unknown Error (" + std::to_string(code) + ") occurred.";
            break;
    }
    return "Unable to open hyperlink:\n\n" + text;
}

void ReportHyperlinkError(int code) {
    platform::ShowMessageBox(HyperlinkErrorMessage(code), "Quaverly!", platform::Icon::Warning,
                             platform::Buttons::Ok);
}

std::string UpdatesPageURL() {
    return std::string("http://") + QV_UPDATES_HOST + "/updates/default.asp";
}

}  // namespace services
