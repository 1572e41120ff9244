#include "ui/PlaylistDlg.h"

#include <QFileDialog>
#include <QListWidget>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/DialogColours.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "playlist/M3u.h"
#include "playlist/M3u8Export.h"
#include "playlist/PlayList.h"
#include "res/Bitmaps.h"
#include "res/Dialogs.h"
#include "settings/OptionFlags.h"
#include "ui/DialogPlacement.h"
#include "ui/JukeboxHost.h"

namespace ui {
namespace {

constexpr int kList = 1016;
constexpr int kMoveUp = 1022, kMoveDown = 1021, kDelete = 1020, kSave = 1019;
constexpr int kCancel = 1018, kOk = 1017;

QString FromProgram(const std::string& text) {
    return QString::fromUtf8(text);
}

// The part of a program path before its last '\' (the folder), or "".
std::string FolderOf(const std::string& programPath) {
    const size_t slash = programPath.rfind('\\');
    return slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1);
}

std::string NameOf(const std::string& programPath) {
    const size_t slash = programPath.rfind('\\');
    return slash == std::string::npos ? programPath : programPath.substr(slash + 1);
}

}  // namespace

const char* const CPlaylistDlg::kM3uFilter = "m3u Playlist (*.m3u)";
const char* const CPlaylistDlg::kM3u8Filter = "m3u8 Playlist for other players (*.m3u8)";

CPlaylistDlg::CPlaylistDlg(JukeboxHost& host)
    : TemplateDialog(*res::FindDialogTemplate(res::IDD_PLAYLIST), res::BuiltInBitmapForScreens),
      host_(host) {
    setWindowTitle(QStringLiteral("Edit Playlist"));
    MoveByDialogOffset(*this, host_);

    const CPlayList& playList = host_.PlayList();
    working_.reserve(static_cast<size_t>(playList.Count()));
    for (int i = 0; i < playList.Count(); ++i) working_.push_back(playList.PathAt(i));
    FillList();

    OnButton(kMoveUp, [this] { MoveUp(); });
    OnButton(kMoveDown, [this] { MoveDown(); });
    OnButton(kDelete, [this] { DeleteSelected(); });
    OnButton(kSave, [this] { Save(); });
    OnButton(kCancel, [this] { OnCancel(); });
    OnButton(kOk, [this] { ApplyAndClose(); });
}

QListWidget* CPlaylistDlg::List() const {
    return ControlAs<QListWidget>(kList);
}

std::string CPlaylistDlg::DisplayName(const std::string& entry) {
    const size_t slash = entry.rfind('\\');
    return slash != std::string::npos && slash > 0 ? entry.substr(slash + 1) : entry;
}

std::string CPlaylistDlg::DefaultSaveName(const std::string& lastOpenedPath) {
    if (lastOpenedPath.size() < 4)
        return {};
    std::string ending = lastOpenedPath.substr(lastOpenedPath.size() - 4);
    for (char& ch : ending) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ending == ".m3u" ? lastOpenedPath.substr(0, lastOpenedPath.size() - 4) : std::string();
}

void CPlaylistDlg::FillList() {
    QListWidget* list = List();
    list->clear();
    for (const std::string& entry : working_) list->addItem(FromProgram(DisplayName(entry)));
}

int CPlaylistDlg::SingleSelection() const {
    const QList<QListWidgetItem*> selected = List()->selectedItems();
    return selected.size() == 1 ? List()->row(selected.front()) : -1;
}

void CPlaylistDlg::MoveUp() {
    const int i = SingleSelection();
    if (i <= 0)
        return;
    std::swap(working_[i], working_[i - 1]);
    QListWidget* list = List();
    QListWidgetItem* item = list->takeItem(i);
    list->insertItem(i - 1, item);
    item->setSelected(true);
}

void CPlaylistDlg::MoveDown() {
    const int i = SingleSelection();
    if (i < 0 || i + 1 >= static_cast<int>(working_.size()))
        return;
    std::swap(working_[i], working_[i + 1]);
    // The item below moves up past the selected one, which stays selected.
    QListWidget* list = List();
    QListWidgetItem* below = list->takeItem(i + 1);
    list->insertItem(i, below);
    list->item(i + 1)->setSelected(true);
}

void CPlaylistDlg::DeleteSelected() {
    QListWidget* list = List();
    // The lowest selected item goes first; the others keep their selection
    // as they move up, so every selected entry is removed.
    for (;;) {
        int lowest = -1;
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->isSelected()) {
                lowest = row;
                break;
            }
        }
        if (lowest < 0)
            return;
        delete list->takeItem(lowest);
        working_.erase(working_.begin() + lowest);
    }
}

void CPlaylistDlg::Save() {
    const std::string defaultName = DefaultSaveName(host_.LastOpenedPath());

    QFileDialog dialog(this, QStringLiteral("Save Playlist"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString m3uFilter = QString::fromLatin1(kM3uFilter);
    const QString m3u8Filter = QString::fromLatin1(kM3u8Filter);
    dialog.setNameFilters({m3uFilter, m3u8Filter});
    dialog.setDefaultSuffix(QStringLiteral("m3u"));
    // A name typed without an ending gets the ending of the type chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(filter == m3u8Filter ? QStringLiteral("m3u8")
                                                     : QStringLiteral("m3u"));
    });
    platform::ApplyDialogColours(dialog);

    // A proposed name that carries a folder opens that folder, as a full
    // path in the file name box always has; otherwise the save starts in the
    // folder being browsed.
    std::string folder = FolderOf(defaultName);
    if (folder.empty())
        folder = host_.BrowseFolder();
    if (const auto hostFolder = drives::ToHostPath(folder); hostFolder && !folder.empty())
        dialog.setDirectory(QString::fromStdString(*hostFolder));
    if (!defaultName.empty())
        dialog.selectFile(FromProgram(NameOf(defaultName)));

    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return;
    const SaveFormat format =
        dialog.selectedNameFilter() == m3u8Filter ? SaveFormat::M3u8 : SaveFormat::M3u;
    SaveTo(QFile::encodeName(chosen.front()).toStdString(), format);
}

bool CPlaylistDlg::SaveTo(const std::string& hostFile, SaveFormat format) {
    errno = 0;
    // The m3u8 export writes such names as file:// URLs; only the program's
    // own m3u format has to leave them out.
    std::vector<std::string> leftOut;
    const bool written =
        format == SaveFormat::M3u8
            ? playlist::WriteM3u8(hostFile, working_)
            : playlist::WriteM3u(hostFile, working_, options::PathInList(), &leftOut);
    const int error = errno;
    if (!leftOut.empty()) {
        // A line break in a name would split it into two lines of the file;
        // such a song is not saved, and the message shows where the break is.
        std::string message = "Cannot save in a playlist, as the name holds a line break:\n";
        for (const std::string& entry : leftOut) {
            message += "\n";
            for (char c : entry)
                message += c == '\r'   ? std::string("<CR>")
                           : c == '\n' ? std::string("<LF>")
                                       : std::string(1, c);
        }
        platform::ShowMessageBox(message, "Quaverly!", platform::Icon::Warning,
                                 platform::Buttons::Ok);
    }
    if (written)
        return leftOut.empty();
    std::string message = "Cannot save playlist\n\n" + hostFile;
    if (error != 0)
        message += "\n" + std::string(std::strerror(error));
    platform::ShowMessageBox(message, "Quaverly!", platform::Icon::Warning, platform::Buttons::Ok);
    return false;
}

void CPlaylistDlg::ApplyAndClose() {
    // The sequencing owns the counter and the cursor, and keeps them true
    // to the edited list.
    host_.ReplaceQueue(working_);
    EndDialog(platform::IDOK);
}

}  // namespace ui
