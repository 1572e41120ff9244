#pragma once
// What assistive technology (a screen reader, through Qt's accessibility and
// AT-SPI) sees of a painted window: the jukebox and the MiniBar are one
// picture each, so the window itself says which parts the picture holds (its
// buttons, cards, number boxes, slider and title), where they are, what they
// are called and what they do. Qt asks the window through the interface
// installed here; the window tells of changes with NotifyFaceChanged.
//
// The parts are numbered from 0 and their number does not change while the
// window lives; a part the skin hides, or a blank card, is there but not
// shown. Everything here runs on the user-interface thread.

#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace ui {

// One painted part as assistive technology sees it.
struct FacePart {
    QAccessible::Role role = QAccessible::StaticText;
    QString name;
    QString description;
    QRect rect;  // in the window's pixels
    bool shown = true;
    bool focusable = false;
    bool focused = false;
    bool checked = false;
    // The actions it offers, by Qt's action names (pressAction() first).
    QStringList actions;
    // A slider's value between its ends.
    std::optional<double> value;
    double minimum = 0, maximum = 100, step = 1;

    bool operator==(const FacePart&) const = default;
};

// What a painted window tells its accessible interface.
class AccessibleFace {
public:
    virtual ~AccessibleFace() = default;
    virtual int FacePartCount() const = 0;
    virtual FacePart FacePartAt(int index) const = 0;
    // Runs an action of a part, or sets a slider's value. Both are called
    // from the event loop after the request of assistive technology has been
    // answered, so that an action that opens a dialog or ends the window
    // never keeps the screen reader waiting.
    virtual void RunFaceAction(int index, const QString& action) = 0;
    virtual void SetFaceValue(int index, double value) = 0;
};

// Makes Qt ask every widget that is an AccessibleFace, or has one attached,
// for its parts. Once per process, before the first window is shown.
void InstallFaceAccessibility();

// Gives a window its face as an object apart from it, which the window owns
// (nullptr takes it away again, as the window goes). Attached before Qt
// first asks for the window's accessible interface, that is before the
// window is shown.
void AttachFace(QWidget& window, AccessibleFace* face);

// Tells assistive technology what changed of the window's parts (names,
// states, values, the focus) since it was last told. Does nothing while no
// assistive technology listens.
void NotifyFaceChanged(QWidget& window);

}  // namespace ui
