// The notification request mail, handed to a fake sendmail that records its
// arguments and the message it was given.
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "platform/MessageBox.h"
#include "services/MailMessage.h"
#include "services/NotifyMail.h"

using servicestest::Exists;
using servicestest::Lines;
using servicestest::ScopedEnv;
using servicestest::WriteScript;

namespace {

// One message box as the log records it, under the title that the mail messages share.
std::string Box(const std::string& text) {
    return platform::MessageLogLine("Quaverly!", text);
}

class MailFixture : public ::testing::Test {
protected:
    // Starts with a fake that reports success; tests that need another outcome replace the script.
    MailFixture() : sendmail_("QUAVERLY_SENDMAIL", dir_.File("sendmail")) { WriteFake(0); }

    // The arguments go to one file, one a line, and the message from standard input to another.
    // printf is used because echo could take an argument such as "-n" for an option of its own.
    // Both files are written before the exit, so a failing fake still leaves its traces.
    void WriteFake(int exitCode) const {
        WriteScript(dir_.File("sendmail"), "printf '%s\\n' \"$@\" > '" + ArgsFile() + "'\ncat > '" +
                                               MessageFile() + "'\nexit " +
                                               std::to_string(exitCode) + "\n");
    }
    std::string ArgsFile() const { return dir_.File("args"); }
    std::string MessageFile() const { return dir_.File("message"); }
    bool SendmailRan() const { return Exists(ArgsFile()); }

    // Declared before sendmail_, whose initialiser takes the script's path from this folder.
    testsupport::TempDir dir_;
    ScopedEnv sendmail_;
    servicestest::MessageLog log_;
};

TEST_F(MailFixture, TheRequestReachesSendmailExactly) {
    services::SendNotificationRequest("me@example.org", "12/31/99");

    const std::string mailbox = services::NotifyMailbox();
    // "-i" keeps a line holding a single dot from ending the message, and "--" ends the options,
    // so the mailbox cannot be read as one.
    EXPECT_EQ(Lines(ArgsFile()), (std::vector<std::string>{"-i", "--", mailbox}));
    // Compared byte for byte: the header lines end in LF, while the body keeps its CR LF. The
    // requester's address appears as display name and address of Reply-To and again in the body,
    // where the date has its day first.
    EXPECT_EQ(testsupport::ReadFile(MessageFile()),
              "To: " + mailbox +
                  "\n"
                  "Subject: Quaverly! update registration\n"
                  "Reply-To: \"me@example.org\" <me@example.org>\n"
                  "MIME-Version: 1.0\n"
                  "Content-Type: text/plain; charset=UTF-8\n"
                  "\n"
                  "\"1.0\",\"me@example.org\",\"31/12/99\"\r\n");
    // A successful send shows no box.
    EXPECT_TRUE(log_.Lines().empty());
}

TEST(NotificationBody, PutsTheDateDayFirstAndKeepsThreeFields) {
    EXPECT_EQ(services::DayFirstDate("12/31/99"), "31/12/99");
    EXPECT_EQ(services::DayFirstDate("03/05/99"), "05/03/99");
    // The results fit a swap by position: characters 4 to 6, then the first three, then the rest.
    // "12/31/99" gives "31/" + "12/" + "99"; the short "03/05" gives "05" + "03/" and nothing
    // more, that is "0503/".
    EXPECT_EQ(services::DayFirstDate("03/05"),
              "05"
              "03/");
    EXPECT_EQ(services::NotificationBody("a@b.example", "03/05/99"),
              "\"1.0\",\"a@b.example\",\"05/03/99\"\r\n");
    // A quote is doubled as in CSV and a line break cannot start a new line.
    EXPECT_EQ(services::NotificationBody("x\"y@b.example\r\nz", "03/05/99"),
              "\"1.0\",\"x\"\"y@b.example"
              "z\",\"05/03/99\"\r\n");
}

TEST_F(MailFixture, AnAddressThatWouldAddHeadersOrRecipientsSendsNothing) {
    // Line breaks would start a new header, the comma would add a recipient, and the leading dash
    // would look like an option. The form with a name and the tab are refused as well.
    const std::string hostile[] = {
        "me@example.org\r\nBcc: evil@example.net",
        "me@example.org\nTo: evil@example.net",
        "me@example.org, evil@example.net",
        "Me <me@example.org>",
        "-oQ/tmp/x@example.org",
        "me@exam\tple.org",
    };
    for (const auto& address : hostile) {
        SCOPED_TRACE(address);
        services::SendNotificationRequest(address, "03/05/99");
        EXPECT_FALSE(SendmailRan());
    }
    // One box per refused address, and no other message.
    EXPECT_EQ(log_.Lines(), std::vector<std::string>(std::size(hostile),
                                                     Box("Send Mail failed to send message.")));
}

TEST(MailAddresses, OnlyPlainMailboxesPass) {
    // Dots, "+" and an apostrophe may stand inside the local part. Empty parts, a second "@",
    // doubled or leading dots, blanks, quotes, brackets, a leading dash and non-ASCII bytes are
    // refused.
    struct Case {
        const char* address;
        bool plain;
    } cases[] = {
        {"me@example.org", true},
        {"first.last+tag@mail.example.co.uk", true},
        {"o'brien@example.org", true},
        {"me@", false},
        {"@example.org", false},
        {"me@@example.org", false},
        {"a@b@example.org", false},
        {"me@example..org", false},
        {".me@example.org", false},
        {"me @example.org", false},
        {"me@example.org\r", false},
        {"\"me\"@example.org", false},
        {"me@example.org,you@example.org", false},
        {"<me@example.org>", false},
        {"-f@example.org", false},
        {"m\xc3\xa9@example.org", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(services::IsPlainMailbox(c.address), c.plain) << c.address;
    // The quote and the backslash each gain a backslash, the line break disappears, and the whole
    // is put in quotes.
    EXPECT_EQ(services::QuotedDisplayName("a\"b\\c\r\n"), "\"a\\\"b\\\\c\"");
}

// Success is more than a zero status: 75 counts as sent too, while 1 and 67 do not.
TEST_F(MailFixture, SendmailExitStatusDecidesSuccess) {
    struct Case {
        int exitCode;
        bool sent;
    } cases[] = {{0, true}, {75, true}, {1, false}, {67, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        WriteFake(c.exitCode);
        // A new message each round, so that no recipient or error state carries over from the
        // last.
        services::CMailMessage mail;
        ASSERT_TRUE(mail.AddRecipient("updates@example.org"));
        mail.SetOriginatorName("me@example.org");
        mail.SetBody("x\r\n");
        EXPECT_EQ(mail.Send(), c.sent);
        EXPECT_TRUE(SendmailRan());
    }
    // The two failing rounds give one box each; the two successful ones give none.
    EXPECT_EQ(log_.Lines(), std::vector<std::string>(2, Box("Send Mail failed to send message.")));
}

TEST_F(MailFixture, AMissingOrBrokenMailProgramIsReportedAndNothingSent) {
    {
        // Holds for this block alone; the second request goes to the fixture's own path again,
        // where the file exists but may not be run. The two failures have different messages.
        ScopedEnv missing("QUAVERLY_SENDMAIL", dir_.File("no-such-sendmail"));
        services::SendNotificationRequest("me@example.org", "03/05/99");
    }
    WriteScript(dir_.File("sendmail"), "exit 0\n", false);
    services::SendNotificationRequest("me@example.org", "03/05/99");
    EXPECT_FALSE(SendmailRan());
    EXPECT_EQ(log_.Lines(), (std::vector<std::string>{Box("Unable to load mail system support."),
                                                      Box("Mail system DLL is invalid.")}));
}

TEST_F(MailFixture, WithoutRecipientsNothingIsSent) {
    services::CMailMessage mail;
    EXPECT_FALSE(mail.AddRecipient("evil@example.net\r\nBcc: x@example.net"));
    // The refusal leaves an error state behind, and the Send below fails for want of a recipient.
    // Both calls together give a single box.
    EXPECT_EQ(mail.ErrorState(), services::CMailMessage::kRecipientNotAdded);
    EXPECT_FALSE(mail.Send());
    EXPECT_FALSE(SendmailRan());
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{Box("Send Mail failed to send message.")});
}

}  // namespace
