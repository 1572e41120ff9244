/*
 * Composes one registration mail from an address and a date and sends it through CMailMessage.
 * SendNotificationRequest stops early when the mail object found no usable program, as its
 * constructor has already told the user.
 */
#include "services/NotifyMail.h"

#include "platform/Program.h"
#include "services/MailMessage.h"

namespace services {
namespace {

// substr throws when the start lies past the end, so a short date yields an empty part instead:
// "12" comes out of DayFirstDate as "12".
std::string Part(const std::string& s, size_t from, size_t count) {
    return from < s.size() ? s.substr(from, count) : std::string();
}

std::string CsvField(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            continue;
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string NotifyMailbox() {
    return QV_NOTIFY_MAILBOX;
}

std::string DayFirstDate(const std::string& mmddyy) {
    return Part(mmddyy, 3, 3) + Part(mmddyy, 0, 3) + Part(mmddyy, 6, 2);
}

std::string NotificationBody(const std::string& address, const std::string& mmddyy) {
    const std::string version = platform::program::VersionString;
    // Relies on VersionString having at least three characters; with fewer, size() - 3 would wrap
    // around and substr would throw.
    const std::string shortVersion = version.substr(version.size() - 3);
    return CsvField(shortVersion) + "," + CsvField(address) + "," + CsvField(DayFirstDate(mmddyy)) +
           "\r\n";
}

void SendNotificationRequest(const std::string& address, const std::string& mmddyy) {
    CMailMessage mail;
    if (mail.ErrorState() == CMailMessage::kNoMailSystem ||
        mail.ErrorState() == CMailMessage::kMailSystemInvalid)
        return;
    mail.AddRecipient(NotifyMailbox());
    // The address is not checked here: Send refuses a malformed one and shows its failure message.
    mail.SetOriginatorName(address);
    mail.SetSubject("Quaverly! update registration");
    mail.SetBody(NotificationBody(address, mmddyy));
    mail.Send();
}

}  // namespace services
