// The update-notification question: what each answer stores in "Inform",
// and when the request mail goes out with which date.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/DialogTemplate.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "ui/NotifyDlg.h"

using ui::CNotifyDlg;

namespace {

// One request mail as the dialog hands it over. The defaulted comparison lets whole lists of mails
// be compared with EXPECT_EQ.
struct Sent {
    std::string address, date;
    bool operator==(const Sent&) const = default;
};

class NotifyQuestion : public ::testing::Test {
protected:
    // A dialog whose mail goes to `sent` and whose today is 5 March 1999.
    std::unique_ptr<CNotifyDlg> Make() {
        auto dlg = std::make_unique<CNotifyDlg>();
        // Records the mail instead of sending it. The lambda keeps a pointer to the fixture, which
        // outlives the dialogs because each test holds its own as a local.
        dlg->SetSender([this](const std::string& a, const std::string& d) {
            sent.push_back({a, d});
        });
        // A fixed day makes the expected date text constant: "03/05/99".
        dlg->SetToday([] { return QDate(1999, 3, 5); });
        return dlg;
    }
    void Press(CNotifyDlg& dlg, int id) { dlg.ControlAs<QPushButton>(id)->click(); }

    testsupport::ScopedConfigHome config;
    std::vector<Sent> sent;
};

TEST(NotifyDateText, MonthDayAndTwoDigitYear) {
    // Day and month are both below 10 and differ, so a swapped order ("05/03/99") or a missing
    // zero would show.
    EXPECT_EQ(CNotifyDlg::DateText(QDate(1999, 3, 5)), "03/05/99");
    EXPECT_EQ(CNotifyDlg::DateText(QDate(1999, 12, 31)), "12/31/99");
    EXPECT_EQ(CNotifyDlg::DateText(QDate(2007, 1, 9)), "01/09/07");
}

TEST_F(NotifyQuestion, AskMeLaterKeepsAskingAtEveryStart) {
    // The second round starts with the "1" the first one stored, as a second program start would.
    for (int start = 0; start < 2; ++start) {
        auto dlg = Make();
        // An address is filled in so that the empty mail list is due to the button, not to an
        // empty box.
        dlg->AddressBox()->setText("someone@example.org");
        Press(*dlg, 1019);
        EXPECT_EQ(dlg->result(), platform::IDOK);
        EXPECT_EQ(settings::ReadSetting("Inform", "0"), "1");
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(NotifyQuestion, NotifyMeSendsOnlyAnAddressLongerThanFourCharacters) {
    struct Case {
        const char* address;
        bool sends;
    } cases[] = {{"", false}, {"a@bc", false}, {"a@b.c", true}, {"me@example.org", true}};
    for (const Case& c : cases) {
        sent.clear();
        settings::WriteSetting("Inform", "1");
        auto dlg = Make();
        dlg->AddressBox()->setText(c.address);
        Press(*dlg, platform::IDOK);
        EXPECT_EQ(dlg->result(), platform::IDOK) << c.address;
        // The answer is stored as "3" even when the address was too short to send. "Inform" is set
        // back to "1" at the top of each round, so the value comes from this press.
        EXPECT_EQ(settings::ReadSetting("Inform", "0"), "3") << c.address;
        if (c.sends)
            EXPECT_EQ(sent, (std::vector<Sent>{{c.address, "03/05/99"}}));
        else
            EXPECT_TRUE(sent.empty()) << c.address;
    }
}

TEST_F(NotifyQuestion, EnterInTheAddressBoxIsNotifyMe) {
    auto dlg = Make();
    dlg->show();
    dlg->AddressBox()->setText("me@example.org");
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to the address box, where a user would be typing, so the test covers its way
    // from there to the dialog's answer.
    QApplication::sendEvent(dlg->AddressBox(), &key);
    EXPECT_EQ(dlg->result(), platform::IDOK);
    EXPECT_EQ(sent, (std::vector<Sent>{{"me@example.org", "03/05/99"}}));
}

TEST_F(NotifyQuestion, DontAskAgainEscapeAndCloseStoreThreeAndSendNothing) {
    const std::function<void(CNotifyDlg&)> closers[] = {
        [this](CNotifyDlg& d) { Press(d, platform::IDCANCEL); },
        [](CNotifyDlg& d) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(d.AddressBox(), &key);
        },
        [](CNotifyDlg& d) { d.close(); },
    };
    for (const auto& close : closers) {
        settings::WriteSetting("Inform", "0");
        auto dlg = Make();
        // Shown first, so that the later check for an invisible dialog means it was really closed.
        dlg->show();
        dlg->AddressBox()->setText("me@example.org");
        close(*dlg);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), platform::IDCANCEL);
        EXPECT_EQ(settings::ReadSetting("Inform", "0"), "3");
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(NotifyQuestion, OpensInTheMiddleOfTheScreen) {
    auto dlg = Make();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed(dlg->pos(), dlg->size());
    // Halving whole pixels can put the centres one apart. A 301 pixel dialog on an 800 pixel
    // screen may start at 249 or 250, giving centres of 399 and 400 against the screen's 399.
    EXPECT_LE(std::abs(placed.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(placed.center().y() - screen.center().y()), 1);
}

}  // namespace
