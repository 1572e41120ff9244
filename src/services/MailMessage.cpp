/*
 * Builds a plain-text mail and pipes it to a sendmail program run as a child process. The
 * constructor picks the program and records in error_ whether it can be used; AddRecipient
 * collects checked addresses, and Send starts the program, writes what ComposeMessage returns and
 * judges the exit. While error_ holds one of the two program errors, Send returns false at once,
 * because the constructor has already shown the message.
 */
#include "services/MailMessage.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <sstream>

#include "platform/MessageBox.h"

namespace services {
namespace {

// A mail program that takes longer than this to accept one short message
// has hung; it is stopped and the send reported as failed.
constexpr int kSendTimeoutMs = 60000;

// sendmail's "temporary failure": the message is queued and goes out later.
constexpr int kQueuedForLater = 75;

void ShowMailMessage(const std::string& text) {
    platform::ShowMessageBox(text, "Quaverly!", platform::Icon::Warning, platform::Buttons::Ok);
}

// A set QUAVERLY_SENDMAIL is the sole candidate, so a wrong path there is not made up for by an
// installed sendmail. Otherwise the PATH folders come first, in their order and without empty
// entries, then the two fixed places.
std::vector<std::string> Candidates() {
    if (const char* injected = std::getenv("QUAVERLY_SENDMAIL"); injected && *injected)
        return {injected};
    std::vector<std::string> list;
    if (const char* path = std::getenv("PATH")) {
        std::istringstream in(path);
        std::string dir;
        while (std::getline(in, dir, ':'))
            if (!dir.empty())
                list.push_back(dir + "/sendmail");
    }
    list.push_back("/usr/sbin/sendmail");
    list.push_back("/usr/lib/sendmail");
    return list;
}

bool IsAtext(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    static const std::string specials = "!#$%&'*+-/=?^_`{|}~";
    return specials.find(static_cast<char>(c)) != std::string::npos;
}

// Every dot must stand between two other characters: "a.b" passes, while ".a", "a." and "a..b"
// fail.
bool IsDotAtom(const std::string& s) {
    if (s.empty() || s.front() == '.' || s.back() == '.')
        return false;
    char prev = 0;
    for (char c : s) {
        if (c == '.') {
            if (prev == '.')
                return false;
        } else if (!IsAtext(static_cast<unsigned char>(c))) {
            return false;
        }
        prev = c;
    }
    return true;
}

// The parameter is unsigned because the bytes of UTF-8 text from 0x80 up would be negative as
// signed char, fall below 0x20 and be dropped as controls.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

std::string WithoutControls(const std::string& s) {
    std::string out;
    for (char c : s)
        if (!IsControl(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

// Strips spaces and tabs only. A trailing CR or LF stays, so IsPlainMailbox refuses the address
// instead of it being quietly repaired.
std::string TrimBlanks(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Restores the cursor however the send ends.
class WaitCursor {
public:
    // The cursor is touched only when a QGuiApplication exists. active_ remembers that choice,
    // since Qt stacks override cursors and each one set needs exactly one restore.
    WaitCursor()
        : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (active_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool active_;
};

}  // namespace

// The leading '-' needs its own test, because IsAtext accepts that character.
bool IsPlainMailbox(const std::string& address) {
    if (address.empty() || address.front() == '-')
        return false;
    const auto at = address.find('@');
    if (at == std::string::npos || address.find('@', at + 1) != std::string::npos)
        return false;
    return IsDotAtom(address.substr(0, at)) && IsDotAtom(address.substr(at + 1));
}

std::string QuotedDisplayName(const std::string& text) {
    std::string out = "\"";
    for (char c : WithoutControls(text)) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

CMailMessage::CMailMessage() {
    // The first candidate that exists decides: if it is a folder or not executable, the state
    // becomes kMailSystemInvalid and later candidates are not tried.
    for (const auto& candidate : Candidates()) {
        QFileInfo info(QString::fromStdString(candidate));
        if (!info.exists())
            continue;
        program_ = candidate;
        error_ = (info.isFile() && info.isExecutable()) ? kNone : kMailSystemInvalid;
        break;
    }
    if (program_.empty())
        error_ = kNoMailSystem;
    if (error_ == kNoMailSystem)
        ShowMailMessage("Unable to load mail system support.");
    if (error_ == kMailSystemInvalid)
        ShowMailMessage("Mail system DLL is invalid.");
}

bool CMailMessage::AddRecipient(const std::string& address) {
    std::string a = TrimBlanks(address);
    if (!IsPlainMailbox(a)) {
        error_ = kRecipientNotAdded;
        return false;
    }
    recipients_.push_back(a);
    return true;
}

std::string CMailMessage::ComposeMessage() const {
    std::string m;
    std::string to;
    for (const auto& r : recipients_) to += (to.empty() ? "" : ", ") + r;
    m += "To: " + to + "\n";
    m += "Subject: " + WithoutControls(subject_) + "\n";
    // An originator that is not a plain mailbox adds no Reply-To line, so raw text from it never
    // reaches the headers.
    const std::string from = TrimBlanks(originator_);
    if (IsPlainMailbox(from))
        m += "Reply-To: " + QuotedDisplayName(from) + " <" + from + ">\n";
    m += "MIME-Version: 1.0\n";
    m += "Content-Type: text/plain; charset=UTF-8\n";
    // The empty line ends the headers; body_ follows unchanged.
    m += "\n";
    m += body_;
    return m;
}

bool CMailMessage::Send(unsigned /*flags: the mail program has no dialogs to ask for*/) {
    if (error_ == kNoMailSystem || error_ == kMailSystemInvalid)
        return false;
    WaitCursor wait;

    const std::string from = TrimBlanks(originator_);
    // An empty originator is allowed and sends the mail without a Reply-To line; a malformed one
    // stops it before the program starts.
    const bool originatorOk = from.empty() || IsPlainMailbox(from);
    bool sent = false;
    if (!recipients_.empty() && originatorOk) {
        // With -i a line holding a single dot does not end the message, and -- ends the options,
        // so what follows is read as recipients.
        QStringList args{"-i", "--"};
        for (const auto& r : recipients_) args << QString::fromStdString(r);
        QProcess mailer;
        mailer.start(QString::fromStdString(program_), args);
        if (mailer.waitForStarted(5000)) {
            const std::string message = ComposeMessage();
            mailer.write(message.data(), static_cast<qint64>(message.size()));
            // Gives the program its end of input once the message is written; without it, sendmail
            // would go on waiting for more text until the timeout.
            mailer.closeWriteChannel();
            if (!mailer.waitForFinished(kSendTimeoutMs)) {
                mailer.kill();
                mailer.waitForFinished(2000);
            } else if (mailer.exitStatus() == QProcess::NormalExit) {
                sent = mailer.exitCode() == 0 || mailer.exitCode() == kQueuedForLater;
            }
        }
    }
    recipients_.clear();
    if (!sent)
        ShowMailMessage("Send Mail failed to send message.");
    return sent;
}

}  // namespace services
