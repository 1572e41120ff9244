/*
 * Translates a request for a box into Qt's terms and the button chosen back into a dialog id.
 * ShowMessageBox logs first, then either answers by itself or shows the box, so a box that is
 * never shown still leaves its line. ToQtButtons and AffirmativeResult both switch over Buttons
 * and must agree: a new set of buttons needs its case in each.
 */
#include "platform/MessageBox.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "platform/DialogColours.h"

namespace platform {
namespace {

QMessageBox::Icon ToQtIcon(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Error:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return QMessageBox::Ok;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case Buttons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case Buttons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    // Reached only by a value outside the enumeration; the box still gets a button to close it
    // with.
    return QMessageBox::Ok;
}

int ToResult(int qtButton) {
    switch (qtButton) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Abort:
            return IDABORT;
        case QMessageBox::Retry:
            return IDRETRY;
        case QMessageBox::Ignore:
            return IDIGNORE;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        // Any other button, NoButton included, counts as a cancel, so callers never see a Qt
        // value.
        default:
            return IDCANCEL;
    }
}

// The answer a box gives when it closes itself: its first button.
int AffirmativeResult(Buttons buttons) {
    switch (buttons) {
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return IDYES;
        case Buttons::RetryCancel:
            return IDRETRY;
        case Buttons::AbortRetryIgnore:
            return IDABORT;
        // Ok and OkCancel both come here.
        default:
            return IDOK;
    }
}

// A log that cannot be opened is passed over silently, and the box goes on as usual.
void AppendToLog(const char* logFile, const std::string& line) {
    // Opened for appending at every box, so that the program and a test
    // reading the file never hold it open across boxes.
    if (FILE* log = std::fopen(logFile, "a")) {
        std::fputs(line.c_str(), log);
        std::fputc('\n', log);
        std::fclose(log);
    }
}

}  // namespace

std::string MessageLogLine(const std::string& caption, const std::string& text) {
    std::string line = caption + "|";
    // A caption "Disc" with the text "No disc", a line feed and "Retry?" gives Disc|No
    // disc\nRetry? on one line.
    for (const char ch : text) {
        if (ch == '\n')
            line += "\\n";
        else if (ch == '\r')
            line += "\\r";
        else
            line += ch;
    }
    return line;
}

int ShowMessageBox(const std::string& text, const std::string& caption, Icon icon,
                   Buttons buttons) {
    if (const char* logFile = std::getenv("QUAVERLY_MESSAGE_LOG"); logFile && *logFile)
        AppendToLog(logFile, MessageLogLine(caption, text));
    // Only the exact value "1" counts. This returns before any widget is built, so the path needs
    // no display.
    if (const char* autoClose = std::getenv("QUAVERLY_MESSAGE_AUTOCLOSE");
        autoClose && std::string(autoClose) == "1")
        return AffirmativeResult(buttons);

    QMessageBox box(ToQtIcon(icon), QString::fromUtf8(caption), QString::fromUtf8(text),
                    ToQtButtons(buttons), nullptr);
    // Qt otherwise guesses the format and would render text that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    ApplyDialogColours(box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // No button is recorded when the box ends without one being chosen; that is a cancel even for
    // a set lacking Cancel.
    return clicked ? ToResult(box.standardButton(clicked)) : IDCANCEL;
}

}  // namespace platform
