#pragma once
// The Options dialog (dialog 201): the skin for the next start, the six
// behaviour switches, whether the queue is taken up again at the next start,
// and the updates picture that opens the vendor's updates page. Nothing is
// stored unless the dialog ends with OK; the switches then take effect at
// once, the skin and the queue's resumption at the next start and shutdown.

#include <QPoint>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

#include "platform/TemplateDialog.h"

class QCheckBox;
class QComboBox;

namespace ui {

class JukeboxHost;

class COptionsDlg : public platform::TemplateDialog {
public:
    // The host places the dialog and receives the player's AutoStart on OK.
    explicit COptionsDlg(JukeboxHost& host);

    // The skin name OK stores.
    const std::string& SkinName() const { return skinName_; }
    QComboBox* SkinList() const;
    QCheckBox* CheckBox(int id) const;
    // Control 1008's rectangle in client coordinates.
    QRect UpdatesLinkRect() const { return updatesLinkRect_; }
    // Left and top edges inside, right and bottom edges outside.
    bool OverUpdatesLink(QPoint client) const;

    // What a click on the updates picture runs; tests put fakes in.
    struct LinkHandlers {
        std::function<int(const std::string& url)> open;
        std::function<void(int code)> report;
        std::function<void()> beep;
    };
    void SetLinkHandlers(LinkHandlers handlers) { links_ = std::move(handlers); }
    // Opens the updates page; a result of 32 or less beeps and reports it.
    void OpenUpdatesPage();

    // The combo box's items for these skin folders, in the order the list
    // has always shown them: the folder names in the reverse of their
    // sorted order (case-insensitive), then "(none)".
    static std::vector<std::string> SkinListItems(const std::vector<std::string>& folderNames);
    // The names of the skin folders under skinsFolder (a host path). The
    // folder is created when it is missing (unless told not to: the user's
    // own skins folder is left for the user to make); when it can be neither
    // read nor created the list is empty. Hidden folders are left out.
    static std::vector<std::string> SkinFolderNames(const std::string& skinsFolder,
                                                    bool createWhenMissing = true);

protected:
    void OnOK() override;
    void PaintClient(QPainter& painter) override;
    void ClientMouseMoved(QPoint client) override;
    void ClientMousePressed(QPoint client) override;

private:
    void FillSkinList();

    JukeboxHost& host_;
    std::string skinName_;
    QRect updatesLinkRect_;
    LinkHandlers links_;
};

}  // namespace ui
