#pragma once
// The About box (dialog 218): the program's logo and its version line.
// OK, Enter and Escape close it; nothing is stored.

#include "platform/TemplateDialog.h"

namespace ui {

class JukeboxHost;

class CAboutDlg : public platform::TemplateDialog {
public:
    // The host places the box (DialogPlacement.h); it is not kept.
    explicit CAboutDlg(JukeboxHost& host);

protected:
    void PaintClient(QPainter& painter) override;
};

}  // namespace ui
