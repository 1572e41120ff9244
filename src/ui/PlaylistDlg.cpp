#include "ui/PlaylistDlg.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "core/Commands.h"
#include "platform/AsciiText.h"
#include "platform/DialogColours.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "playlist/M3u.h"
#include "playlist/M3u8Export.h"
#include "playlist/PlayList.h"
#include "playlist/PlaylistFormat.h"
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

// Whether a file name ends in an ending such as "txt" or "m3u8": a dot and
// then ASCII letters and digits, at least one of them a letter.
bool HasEnding(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size())
        return false;
    bool letter = false;
    for (size_t i = dot + 1; i < name.size(); ++i) {
        const char c = name[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            letter = true;
        else if (c < '0' || c > '9')
            return false;
    }
    return letter;
}

CPlaylistDlg::SaveFormat FormatOfFilter(const QString& filter) {
    return filter == QLatin1String(CPlaylistDlg::kM3u8Filter) ? CPlaylistDlg::SaveFormat::M3u8
                                                              : CPlaylistDlg::SaveFormat::M3u;
}

// The save dialog. QFileDialog's own default ending goes only to a name
// without any dot, and a name's ending is never held against the type
// shown; here the name and the type chosen give the file and its format
// together (ChooseSaveTarget) when the user accepts, and the question
// before a file is replaced is about that file.
class SavePlaylistDialog : public QFileDialog {
public:
    explicit SavePlaylistDialog(QWidget* parent)
        : QFileDialog(parent, QStringLiteral("Save Playlist")) {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setNameFilters({QString::fromLatin1(CPlaylistDlg::kM3uFilter),
                        QString::fromLatin1(CPlaylistDlg::kM3u8Filter)});
        KeepNamesWithoutEndingOnTypeChange();
    }

    // The file and format accepted, once the dialog is.
    const std::optional<CPlaylistDlg::SaveTarget>& Target() const { return target_; }

protected:
    void accept() override {
        const QStringList typed = selectedFiles();
        if (typed.isEmpty())
            return;
        // A folder's name opens the folder, as the dialog does by itself.
        if (QFileInfo(typed.front()).isDir()) {
            QFileDialog::accept();
            return;
        }
        CPlaylistDlg::SaveTarget target = CPlaylistDlg::ChooseSaveTarget(
            QFile::encodeName(typed.front()).toStdString(), FormatOfFilter(selectedNameFilter()));
        const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(target.file)));
        if (file.exists() && !ConfirmReplace(file.fileName()))
            return;
        target_ = std::move(target);
        QDialog::accept();
    }

private:
    bool ConfirmReplace(const QString& name) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        name + QStringLiteral(" already exists.\nDo you want to replace it?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        box.setTextFormat(Qt::PlainText);
        platform::ApplyDialogColours(box);
        return box.exec() == QMessageBox::Yes;
    }

    // Picking another type puts that type's ending in place of the name's
    // (QFileDialog's own doing, so that "party.m3u" becomes "party.m3u8"),
    // but it takes whatever follows the last dot for an ending and would
    // turn "Best of Vol. 2" into "Best of Vol.m3u8". Such a name is put back
    // as it was typed; it gets its ending when it is saved.
    void KeepNamesWithoutEndingOnTypeChange() {
        auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (!nameBox || !types)
            return;
        // The combo box tells of a new index before the dialog acts on it,
        // and of the type picked after. (The same type picked again gives
        // no new index, and its rewrite stands.)
        QObject::connect(types, &QComboBox::currentIndexChanged, this,
                         [this, nameBox] { beforeTypeChange_ = nameBox->text(); });
        QObject::connect(this, &QFileDialog::filterSelected, this, [this, nameBox] {
            const std::optional<QString> typed = std::exchange(beforeTypeChange_, std::nullopt);
            if (!typed)
                return;
            const std::string name = QFile::encodeName(QFileInfo(*typed).fileName()).toStdString();
            if (!name.empty() && !HasEnding(name))
                nameBox->setText(*typed);
        });
    }

    std::optional<QString> beforeTypeChange_;
    std::optional<CPlaylistDlg::SaveTarget> target_;
};

}  // namespace

const char* const CPlaylistDlg::kM3uFilter = "m3u Playlist (*.m3u)";
const char* const CPlaylistDlg::kM3u8Filter = "m3u8 Playlist for other players (*.m3u8)";

CPlaylistDlg::CPlaylistDlg(JukeboxHost& host)
    : TemplateDialog(*res::FindDialogTemplate(res::IDD_PLAYLIST), res::BuiltInBitmapForScreens),
      host_(host) {
    setWindowTitle(QStringLiteral("Edit Playlist"));
    MoveByDialogOffset(*this, host_);

    const CPlayList& playList = host_.Core().PlayList();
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
    return platform::EndsWithNoCase(lastOpenedPath, ".m3u")
               ? lastOpenedPath.substr(0, lastOpenedPath.size() - 4)
               : std::string();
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

CPlaylistDlg::SaveTarget CPlaylistDlg::ChooseSaveTarget(const std::string& typedFile,
                                                        SaveFormat chosen) {
    const size_t slash = typedFile.rfind('/');
    const std::string name = slash == std::string::npos ? typedFile : typedFile.substr(slash + 1);
    switch (playlist::PlaylistFormatOf(name)) {
        case playlist::PlaylistFormat::M3u:
            return {typedFile, SaveFormat::M3u};
        case playlist::PlaylistFormat::M3u8:
            return {typedFile, SaveFormat::M3u8};
        case playlist::PlaylistFormat::Pls:
        case playlist::PlaylistFormat::Xspf:
            break;
        case playlist::PlaylistFormat::None:
            if (HasEnding(name))
                return {typedFile, chosen};
            break;
    }
    std::string file = typedFile;
    if (file.empty() || file.back() != '.')
        file += '.';
    file += chosen == SaveFormat::M3u8 ? "m3u8" : "m3u";
    return {file, chosen};
}

void CPlaylistDlg::Save() {
    const std::string defaultName = DefaultSaveName(host_.Core().LastOpenedPath());

    SavePlaylistDialog dialog(this);
    platform::ApplyDialogColours(dialog);

    // A proposed name that carries a folder opens that folder, as a full
    // path in the file name box always has; otherwise the save starts in the
    // folder being browsed.
    std::string folder = FolderOf(defaultName);
    if (folder.empty())
        folder = host_.Core().BrowseFolder();
    if (const auto hostFolder = platform::drives::ToHostPath(folder); hostFolder && !folder.empty())
        dialog.setDirectory(QString::fromStdString(*hostFolder));
    if (!defaultName.empty())
        dialog.selectFile(FromProgram(NameOf(defaultName)));

    if (dialog.exec() != QDialog::Accepted || !dialog.Target())
        return;
    SaveTo(dialog.Target()->file, dialog.Target()->format);
}

bool CPlaylistDlg::SaveTo(const std::string& hostFile, SaveFormat format) {
    errno = 0;
    // The m3u8 export writes such names as file:// URLs; only the program's
    // own m3u format has to leave them out.
    std::vector<std::string> leftOut;
    const bool written =
        format == SaveFormat::M3u8
            ? playlist::WriteM3u8(hostFile, working_)
            : playlist::WriteM3u(hostFile, working_, settings::options::PathInList(), &leftOut);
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
    host_.Core().ReplaceQueue(working_);
    EndDialog(platform::IDOK);
}

}  // namespace ui
