#pragma once
// One outgoing mail, handed to the system's sendmail program.
//
// The mail program stands where a mail library would be loaded: it is found
// as $QUAVERLY_SENDMAIL when that is set (tests put a fake there), else as
// "sendmail" on PATH, /usr/sbin/sendmail or /usr/lib/sendmail. It is run
// without a shell as `sendmail -i -- RECIPIENT...` with the message on its
// standard input, so the recipients are exactly the ones added here: no
// header line of the message can add one.
//
// Addresses come from the user. A recipient or an originator must be one
// plain mailbox (see IsPlainMailbox); anything else, in particular text with
// CR, LF or other control characters, is refused before the mail program
// runs. The originator goes into a Reply-To header as a quoted, escaped
// display name followed by the mailbox; the From line is left to the mail
// system, which knows the account the mail really comes from.

#include <string>
#include <vector>

namespace services {

// Local part, '@', domain; only letters, digits, '.', and the characters
// ! # $ % & ' * + - / = ? ^ _ ` { | } ~ ; no leading '-'; nothing else (no
// blanks, commas, quotes, angle brackets or control characters).
bool IsPlainMailbox(const std::string& address);

// The text as an RFC 5322 quoted string: '"' and '\' escaped with '\',
// control characters dropped.
std::string QuotedDisplayName(const std::string& text);

class CMailMessage {
public:
    enum ErrorState {
        kNone = 0,
        kNoMailSystem = 1,
        kMailSystemInvalid = 2,
        kRecipientNotAdded = 3
    };

    // Looks for the mail program. When there is none, "Unable to load mail
    // system support." is shown; when it exists but cannot be run, "Mail
    // system DLL is invalid.". Either way ErrorState() says so.
    CMailMessage();
    CMailMessage(const CMailMessage&) = delete;
    CMailMessage& operator=(const CMailMessage&) = delete;

    int ErrorState() const { return error_; }
    const std::string& MailProgram() const { return program_; }

    // False (and error state 3) when the address is not a plain mailbox.
    bool AddRecipient(const std::string& address);
    void SetOriginatorName(const std::string& name) { originator_ = name; }
    void SetSubject(const std::string& subject) { subject_ = subject; }
    void SetBody(const std::string& body) { body_ = body; }

    // The message as written to the mail program's standard input.
    std::string ComposeMessage() const;

    // Runs the mail program with the wait cursor showing. Success when it
    // exits with 0, or with 75 (EX_TEMPFAIL: queued to be sent later). Any
    // other outcome, a refused address or no recipient at all shows "Send
    // Mail failed to send message." and returns false. The recipients are
    // forgotten afterwards: a message is sent once.
    bool Send(unsigned flags = 0);

private:
    int error_ = kNone;
    std::string program_;
    std::vector<std::string> recipients_;
    std::string originator_;
    std::string subject_;
    std::string body_;
};

}  // namespace services
