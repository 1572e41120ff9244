#include "ui/OptionsDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/Commands.h"
#include "platform/AsciiText.h"
#include "platform/Program.h"
#include "res/Bitmaps.h"
#include "res/Dialogs.h"
#include "services/Hyperlink.h"
#include "settings/OptionFlags.h"
#include "settings/SettingsTable.h"
#include "ui/DialogPlacement.h"
#include "ui/JukeboxHost.h"

namespace ui {
namespace {

constexpr int kSkinList = 1006, kUpdatesPicture = 1008;
constexpr int kAnimations = 1013, kAutoplay = 1014, kReplaceUnderscore = 1015;
constexpr int kPathInList = 1018, kRepeatPlay = 1021, kMinibarOnTop = 1032;
// Read at the start and the shutdown only, so it is a setting without a flag.
constexpr int kResumeQueue = 1034;
using settings::kNoSkin;

// The check box of each behaviour switch.
constexpr std::pair<int, settings::options::Switch> kSwitchBoxes[] = {
    {kAnimations, settings::options::Switch::Animations},
    {kAutoplay, settings::options::Switch::Autoplay},
    {kReplaceUnderscore, settings::options::Switch::ReplaceUnderscores},
    {kPathInList, settings::options::Switch::PathInList},
    {kRepeatPlay, settings::options::Switch::RepeatPlay},
    {kMinibarOnTop, settings::options::Switch::MinibarOnTop},
};

// The order of a sorted list box: case-insensitive, and a folder item
// "[name]" before any "[name...]" that continues it, which a plain byte
// comparison would get wrong for names continued by a digit or a space.
bool SortsBefore(const std::string& a, const std::string& b) {
    auto key = [](const std::string& item) {
        std::string k = platform::LowerAscii(item);
        if (!k.empty() && k.front() == '[' && k.back() == ']')
            k.back() = '\x01';
        return k;
    };
    return key(a) < key(b);
}

}  // namespace

COptionsDlg::COptionsDlg(JukeboxHost& host)
    : TemplateDialog(*res::FindDialogTemplate(res::IDD_OPTIONS), res::BuiltInBitmapForScreens),
      host_(host),
      links_{services::OpenHyperlink, services::ReportHyperlinkError,
             [] { QApplication::beep(); }} {
    setWindowTitle(QStringLiteral("Options"));
    // The version is painted; a screen reader reads it here.
    setAccessibleDescription(QString::fromLatin1(platform::program::VersionString));
    MoveByDialogOffset(*this, host_);

    // The picture does not take the mouse itself: the client area decides
    // the cursor and the click over the picture's exact rectangle.
    QWidget* picture = Control(kUpdatesPicture);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    updatesLinkRect_ = picture->geometry();

    for (const auto& [id, which] : kSwitchBoxes)
        CheckBox(id)->setChecked(settings::options::IsOn(which));
    CheckBox(kResumeQueue)->setChecked(settings::ReadSwitch(settings::kResumeQueue));

    FillSkinList();
    connect(SkinList(), &QComboBox::activated, this,
            [this](int index) { skinName_ = SkinList()->itemText(index).toStdString(); });
}

QComboBox* COptionsDlg::SkinList() const {
    return ControlAs<QComboBox>(kSkinList);
}
QCheckBox* COptionsDlg::CheckBox(int id) const {
    return ControlAs<QCheckBox>(id);
}

bool COptionsDlg::OverUpdatesLink(QPoint p) const {
    const QRect& r = updatesLinkRect_;
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() &&
           p.y() < r.top() + r.height();
}

std::vector<std::string> COptionsDlg::SkinFolderNames(const std::string& skinsFolder,
                                                      bool createWhenMissing) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder(skinsFolder);
    if (!fs::is_directory(folder, error)) {
        if (!createWhenMissing)
            return {};
        fs::create_directory(folder, error);
        if (!fs::is_directory(folder, error))
            return {};
    }
    std::vector<std::string> names;
    fs::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        std::error_code kindError;
        if (it->is_directory(kindError))
            names.push_back(name);
    }
    return names;
}

std::vector<std::string> COptionsDlg::SkinListItems(const std::vector<std::string>& folderNames) {
    // The list is built as the sorted directory listing of the skin folder
    // has always built it: "(none)" and every folder as "[name]" (the
    // parent folder as "[..]") sorted together, "[..]" taken out, and then
    // each folder item, walked by index, moved to the top without its
    // brackets.
    std::vector<std::string> items{kNoSkin};
    auto sortedInsert = [&items](const std::string& item) {
        items.insert(std::upper_bound(items.begin(), items.end(), item, SortsBefore), item);
    };
    sortedInsert("[..]");
    for (const std::string& name : folderNames) sortedInsert("[" + name + "]");
    items.erase(std::find(items.begin(), items.end(), "[..]"));

    const size_t length = items.size();
    for (size_t i = 0; i < length; ++i) {
        if (items[i].empty() || items[i].front() != '[')
            continue;
        const std::string bare = items[i].substr(1, items[i].size() - 2);
        items.erase(items.begin() + static_cast<long>(i));
        items.insert(items.begin(), bare);
    }
    return items;
}

void COptionsDlg::FillSkinList() {
    // The skin folder is read by its full path; the process's current
    // directory is never changed, so nothing else can be disturbed by it.
    QComboBox* combo = SkinList();
    combo->clear();
    // The shipped skins and the user's own are offered together; a name in
    // both is offered once, and loading it takes the user's.
    std::vector<std::string> names = SkinFolderNames(platform::program::ProgramFolder() + "/Skins");
    for (std::string& own : SkinFolderNames(platform::program::UserSkinsFolder(), false))
        if (std::find(names.begin(), names.end(), own) == names.end())
            names.push_back(std::move(own));
    for (const std::string& item : SkinListItems(names))
        combo->addItem(QString::fromStdString(item));

    // The first item from the top that begins with the stored name is shown;
    // the stored name itself is kept as it is until the user picks an item.
    skinName_ = settings::Read(settings::kSkin);
    int selected = -1;
    for (int i = 0; i < combo->count() && selected < 0; ++i)
        if (platform::StartsWithNoCase(combo->itemText(i).toStdString(), skinName_))
            selected = i;
    if (selected < 0) {
        selected = combo->findText(QString::fromLatin1(kNoSkin), Qt::MatchExactly);
        skinName_ = kNoSkin;
    }
    combo->setCurrentIndex(selected);
}

void COptionsDlg::OnOK() {
    settings::options::SwitchValues values;
    for (const auto& [id, which] : kSwitchBoxes) values[which] = CheckBox(id)->isChecked();

    // "Skin" goes first, then the six switches, which the core sets, stores
    // and applies, then the queue's memory.
    settings::Write(settings::kSkin, skinName_);
    host_.Core().SetSwitches(values);
    settings::WriteSwitch(settings::kResumeQueue, CheckBox(kResumeQueue)->isChecked());
    EndDialog(platform::IDOK);
}

void COptionsDlg::OpenUpdatesPage() {
    const int result = links_.open ? links_.open(services::UpdatesPageURL()) : 0;
    if (result > 32)
        return;
    if (links_.beep)
        links_.beep();
    if (links_.report)
        links_.report(result);
}

void COptionsDlg::PaintClient(QPainter& painter) {
    const QRect versionRect(QPoint(24, 6), QSize(100, 18));
    painter.setClipRect(versionRect);
    painter.setPen(QColor(0, 40, 172));
    painter.setFont(Client()->font());
    painter.drawText(versionRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                     QString::fromLatin1(platform::program::VersionString));
}

void COptionsDlg::ClientMouseMoved(QPoint client) {
    Client()->setCursor(OverUpdatesLink(client) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void COptionsDlg::ClientMousePressed(QPoint client) {
    if (OverUpdatesLink(client))
        OpenUpdatesPage();
}

}  // namespace ui
