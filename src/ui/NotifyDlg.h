#pragma once
// The update-notification question (dialog 215), asked at start-up while
// the setting "Inform" is "0" or "1". Every answer is stored in "Inform":
//   "Notify me" (Enter)               "3", and with an address longer than
//                                     four characters the request mail is
//                                     sent; ends with IDOK;
//   "Dont ask again", Escape, close   "3"; ends with IDCANCEL;
//   "Ask me later"                    "1"; ends with IDOK.
// It opens in the middle of the screen and has no owner: the main window
// does not exist yet.

#include <QDate>
#include <functional>
#include <string>

#include "platform/TemplateDialog.h"

class QLineEdit;

namespace ui {

class CNotifyDlg : public platform::TemplateDialog {
public:
    CNotifyDlg();

    // Sends the request mail; the default is services::SendNotificationRequest.
    using Sender = std::function<void(const std::string& address, const std::string& mmddyy)>;
    void SetSender(Sender sender) { sender_ = std::move(sender); }
    // The date "Notify me" takes as today; the default asks the clock.
    void SetToday(std::function<QDate()> today) { today_ = std::move(today); }

    QLineEdit* AddressBox() const;
    // MM/DD/YY with two digits each: 03/05/99 for 5 March 1999.
    static std::string DateText(const QDate& date);

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    void AskLater();

    Sender sender_;
    std::function<QDate()> today_;
};

}  // namespace ui
