/*
 * Builds a frameless modal dialog from a template and routes its input to overridable commands.
 * The constructor sizes a child client area inside the frame and fills it with controls, which are
 * then looked up by id. Clicks and keys end in OnOK, OnCancel or a handler added by OnButton,
 * while the client area passes its painting and mouse events back to the dialog's hooks. The
 * dialog paints its own background and edges.
 */
#include "platform/TemplateDialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "platform/DialogColours.h"

namespace platform {

class TemplateDialog::ClientArea : public QWidget {
public:
    // Without tracking, Qt sends move events only while a mouse button is held down.
    ClientArea(TemplateDialog& owner) : QWidget(&owner), owner_(owner) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        owner_.PaintClient(painter);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        owner_.ClientMouseMoved(event->position().toPoint());
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            owner_.ClientMousePressed(event->position().toPoint());
    }

private:
    TemplateDialog& owner_;
};

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, const BitmapSource& bitmaps,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), template_(dialogTemplate) {
    setModal(true);
    ApplyDialogColours(*this);
    setFont(DialogFont(template_));
    setObjectName(QStringLiteral("dialog%1").arg(template_.id));

    const int frame = FrameThickness(template_.style);
    const QSize clientSize(DialogUnitsToPixelsX(template_.width),
                           DialogUnitsToPixelsY(template_.height));
    client_ = new ClientArea(*this);
    client_->setGeometry(QRect(QPoint(frame, frame), clientSize));
    client_->setAttribute(Qt::WA_NoSystemBackground);  // the dialog fills behind it
    // The frame counts on both sides: a 200-pixel client with a frame of 5 gives a dialog 210
    // wide.
    setFixedSize(clientSize + QSize(2 * frame, 2 * frame));

    // Must come before the loop below, since ControlAs searches controls_ and would find no button
    // to connect.
    controls_ = BuildControls(template_, *client_, bitmaps);
    for (const int id : {IDOK, IDCANCEL}) {
        // A template may lack either button. The virtual call is made at click time, when the
        // derived dialog is complete, so its override runs.
        if (auto* button = ControlAs<QPushButton>(id))
            connect(button, &QPushButton::clicked, this,
                    [this, id] { id == IDOK ? OnOK() : OnCancel(); });
    }
}

QWidget* TemplateDialog::Control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// Does nothing when the id is absent or is not a push button. For IDOK and IDCANCEL the handler
// runs after the constructor's connection, not in place of it.
void TemplateDialog::OnButton(int id, std::function<void()> handler) {
    if (auto* button = ControlAs<QPushButton>(id))
        connect(button, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // A focused push button takes Enter itself; what reaches here
            // comes from any other control and gives the default command.
            if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
                focused && focused->isEnabled()) {
                // click() emits clicked, so Enter takes the same path as the mouse.
                focused->click();
                return;
            }
            for (const ControlTemplate& c : template_.controls) {
                if (c.kind == ControlKind::PushButton && (c.style & DefaultButton) &&
                    c.id != IDOK) {
                    if (auto* button = ControlAs<QPushButton>(c.id); button && button->isEnabled())
                        button->click();
                    // Returns even when the default button is missing or disabled, so Enter then
                    // does nothing instead of falling through to OnOK.
                    return;
                }
            }
            OnOK();
            return;
        }
        case Qt::Key_Escape:
            OnCancel();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void TemplateDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // The frame: a raised two-pixel edge and a one-pixel face (the modal
    // frame), then a sunken two-pixel edge (the client edge), in the
    // classic three-dimensional greys.
    const QColor light(255, 255, 255), face(212, 208, 200), shadow(128, 128, 128), dark(64, 64, 64),
        soft(223, 223, 223);
    QRect r = rect().adjusted(0, 0, -1, -1);
    // Draws one ring and shrinks r, so successive calls work inwards and their order sets the
    // look. The second colour is drawn last and takes the two corners both colours share. With
    // both styles set, five rings are drawn.
    auto edge = [&painter, &r](const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    };
    if (template_.style & ModalFrame) {
        edge(soft, dark);
        edge(light, shadow);
        edge(face, face);
    }
    if (template_.style & ClientEdge) {
        edge(shadow, light);
        edge(dark, soft);
    }
}

}  // namespace platform
