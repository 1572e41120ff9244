#pragma once
// The playlist editor (dialog 106): reorders, prunes and saves the play
// list. It edits a working copy; the play list changes only when the
// editor's own OK button (1017) closes it. Enter and Escape close it without
// applying anything, and Save writes the working copy to an m3u file (or
// exports it as m3u8 for other players) at any time without touching the
// play list.

#include <string>
#include <vector>

#include "platform/TemplateDialog.h"

class CPlayList;
class QListWidget;

namespace ui {

class JukeboxHost;

class CPlaylistDlg : public platform::TemplateDialog {
public:
    // The play list and the playback state come from the host, the main
    // window that opens the editor; it also places the editor.
    explicit CPlaylistDlg(JukeboxHost& host);

    // The working copy, in list order.
    const std::vector<std::string>& WorkingCopy() const { return working_; }
    QListWidget* List() const;

    void MoveUp();
    void MoveDown();
    void DeleteSelected();
    // The file types the save dialog offers: the program's own m3u format,
    // and an m3u8 export for other players (M3u8Export.h).
    enum class SaveFormat { M3u, M3u8 };
    static const char* const kM3uFilter;
    static const char* const kM3u8Filter;

    // The file a name given in the save dialog is written to, and how.
    struct SaveTarget {
        std::string file;
        SaveFormat format;
        bool operator==(const SaveTarget&) const = default;
    };
    // The target of typedFile (a host path) with the type chosen shown in
    // the dialog. The jukebox tells its playlists apart by their endings,
    // so the ending decides wherever it names one:
    //  - ".m3u" and ".m3u8", in any case, are written in their own format
    //    whatever the type shown;
    //  - a name without an ending gets the chosen type's ending and format
    //    ("party", and "party." with its dot); a last dot that is not
    //    followed by letters and digits with at least one letter begins no
    //    ending ("Best of Vol. 2", "Take.2");
    //  - ".pls" and ".xspf" would be read back as pls or XSPF files, which
    //    this program does not write: the chosen type's ending goes after it;
    //  - any other ending ("party.txt") is kept, and the chosen type is
    //    written.
    static SaveTarget ChooseSaveTarget(const std::string& typedFile, SaveFormat chosen);

    // Asks for a file with the save dialog and writes the working copy to
    // it, in the file type its name and the type chosen there give
    // (ChooseSaveTarget).
    void Save();
    // Writes the working copy to a host file as Save does once a file is
    // chosen; a failure is reported in a message box. Returns success.
    bool SaveTo(const std::string& hostFile, SaveFormat format = SaveFormat::M3u);
    // Button 1017: the working copy replaces the play list, then the editor
    // closes.
    void ApplyAndClose();

    // The name Save proposes: LastOpenedPath without its ending when that
    // is ".m3u" in any case, else empty.
    static std::string DefaultSaveName(const std::string& lastOpenedPath);
    // What the list shows for an entry: the name after its last '\' when
    // that '\' is past the first character, else the whole entry.
    static std::string DisplayName(const std::string& entry);

private:
    void FillList();
    // The index of the only selected item, or -1 when none or several are.
    int SingleSelection() const;

    JukeboxHost& host_;
    std::vector<std::string> working_;
};

}  // namespace ui
