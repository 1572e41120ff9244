#pragma once
// The About box (dialog 218): the program's logo and its version line.
// OK, Enter and Escape close it; nothing is stored.

#include "platform/TemplateDialog.h"

namespace ui {

class CAboutDlg : public platform::TemplateDialog {
public:
    CAboutDlg();

protected:
    void PaintClient(QPainter& painter) override;
};

}  // namespace ui
