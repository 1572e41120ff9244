#pragma once
// A modal dialog built from a dialog template, with the keyboard behaviour
// the program's dialogs have always had:
//
//  - Enter presses the push button that has the focus; otherwise it gives
//    the command of the default button, which is OnOK when the template has
//    no default button (or its default button is control 1).
//  - Escape, the window's close command and control 2 run OnCancel.
//  - Control 1 runs OnOK.
// OnOK and OnCancel end the modal run with IDOK and IDCANCEL unless a
// dialog overrides them.
//
// The window has no caption: it is the template's client area inside the
// dialog frame and client edge the template asks for, painted by the
// dialog itself. Controls live in the client area, whose coordinates are
// the template's converted pixels.

#include <QDialog>
#include <functional>
#include <map>

#include "platform/DialogTemplate.h"

class QPainter;

namespace platform {

class TemplateDialog : public QDialog {
public:
    TemplateDialog(const DialogTemplate& dialogTemplate, const BitmapSource& bitmaps,
                   QWidget* parent = nullptr);

    const DialogTemplate& Template() const { return template_; }
    // The client area: the parent of every control.
    QWidget* Client() const { return client_; }
    // The control with this id, or nullptr.
    QWidget* Control(int id) const;
    template <class T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }

    // Ends the modal run with the result (IDOK, IDCANCEL, ...).
    void EndDialog(int result) { done(result); }

    // Escape and the close command come here.
    void reject() override { OnCancel(); }

protected:
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // Paints on the client area's background, under the controls.
    virtual void PaintClient(QPainter&) {}
    // Mouse events on the client area's background (not over a control),
    // in client coordinates. The client area tracks the mouse.
    virtual void ClientMouseMoved(QPoint) {}
    virtual void ClientMousePressed(QPoint) {}

    // Runs handler when push button id is clicked.
    void OnButton(int id, std::function<void()> handler);

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class ClientArea;
    friend class ClientArea;

    DialogTemplate template_;
    QWidget* client_ = nullptr;  // a ClientArea
    std::map<int, QWidget*> controls_;
};

}  // namespace platform
