/*
 * Builds the question from its dialog template, centres it, and turns each answer into one write
 * of the setting followed by EndDialog; only OnOK also calls the replaceable clock and sender.
 */
#include "ui/NotifyDlg.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include "res/Bitmaps.h"
#include "res/Dialogs.h"
#include "services/NotifyMail.h"
#include "settings/SettingsTable.h"

namespace ui {
namespace {
constexpr int kAskLater = 1019, kAddress = 1020;
}

CNotifyDlg::CNotifyDlg()
    : TemplateDialog(*res::FindDialogTemplate(res::IDD_NOTIFY), res::BuiltInBitmapForScreens),
      sender_(services::SendNotificationRequest),
      today_([] { return QDate::currentDate(); }) {
    setWindowTitle(QStringLiteral("Quaverly!"));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(0, 0), size());
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
    OnButton(kAskLater, [this] { AskLater(); });
}

QLineEdit* CNotifyDlg::AddressBox() const {
    return ControlAs<QLineEdit>(kAddress);
}

std::string CNotifyDlg::DateText(const QDate& date) {
    return date.toString(QStringLiteral("MM/dd/yy")).toStdString();
}

void CNotifyDlg::OnOK() {
    // Runs even when no mail follows, so today_ must hold a callable, as calling an empty
    // std::function throws; an empty sender_ merely skips the mail.
    const std::string date = DateText(today_());
    settings::Write(settings::kInform, settings::kInformNever);
    const QString address = AddressBox()->text();
    // The answer is stored whether or not a mail goes out, so the question
    // is not asked again either way.
    if (address.size() > 4 && sender_)
        sender_(address.toStdString(), date);
    EndDialog(platform::IDOK);
}

void CNotifyDlg::OnCancel() {
    settings::Write(settings::kInform, settings::kInformNever);
    EndDialog(platform::IDCANCEL);
}

void CNotifyDlg::AskLater() {
    settings::Write(settings::kInform, settings::kInformAskLater);
    EndDialog(platform::IDOK);
}

}  // namespace ui
