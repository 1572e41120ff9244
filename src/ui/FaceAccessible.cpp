/*
 * Presents a painted widget to Qt's accessibility as a window whose children are the parts its
 * AccessibleFace describes. FaceFactory finds the face and makes a FaceWindowAccessible, which
 * creates a FacePartAccessible when the child of that index is first asked for. Parts answer reads
 * from a fresh FacePart, while actions and value changes are queued to the window's event loop. A
 * snapshot of each created part is kept, and Notify compares it with the face's present answer to
 * decide which events to send. The factory has to be installed before Qt can find any of this.
 */
#include "ui/FaceAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace ui {
namespace {

class FaceWindowAccessible;

// One part of the picture. It has no object of its own (as the cells of a
// table have none in Qt): the window's interface makes it, registers it with
// Qt's cache and deletes it again when the window goes.
class FacePartAccessible : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleValueInterface {
public:
    FacePartAccessible(QWidget* window, AccessibleFace* face, int index)
        : window_(window), face_(face), index_(index) {}

    // Asks the face anew at each call, so a part holds no state that could grow stale. Once the
    // window is gone it gives a default FacePart and leaves face_ alone, since the face may have
    // gone with the window.
    FacePart Part() const { return window_ ? face_->FacePartAt(index_) : FacePart{}; }

    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const FacePart part = Part();
        switch (t) {
            case QAccessible::Name:
                return part.name;
            case QAccessible::Description:
                return part.description;
            case QAccessible::Value:
                return part.value ? QString::number(*part.value) : QString();
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!window_)
            return {};
        const QRect r = Part().rect;
        // Qt expects screen coordinates: at a scale of 1, a part at (39, 3) in a window whose top
        // left is at (100, 200) is reported at (139, 203).
        return QRect(window_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return Part().role; }
    QAccessible::State state() const override {
        const FacePart part = Part();
        QAccessible::State s;
        // A part marked as shown still counts as invisible while its window is hidden or gone.
        s.invisible = !part.shown || !window_ || !window_->isVisible();
        s.focusable = part.focusable;
        s.focused = part.focused;
        s.checked = part.checked;
        return s;
    }

    // Offers an interface only when the part has actions or a value at this moment. The casts
    // matter: each base lies at its own place in the object, and the void pointer returned must
    // point at the base Qt asked for.
    void* interface_cast(QAccessible::InterfaceType type) override {
        const FacePart part = Part();
        if (type == QAccessible::ActionInterface && !part.actions.isEmpty())
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && part.value)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return Part().actions; }
    void doAction(const QString& action) override {
        // An action the part does not list now is dropped without a call to the face.
        if (!window_ || !Part().actions.contains(action))
            return;
        // The lambda copies what it needs and does not capture this, because the part may be
        // deleted before the event loop gets to it. The window is tested again when the call runs,
        // for the same reason.
        QMetaObject::invokeMethod(
            window_.data(),
            [window = window_, face = face_, index = index_, action] {
                if (window)
                    face->RunFaceAction(index, action);
            },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // QAccessibleValueInterface
    QVariant currentValue() const override {
        const FacePart part = Part();
        return part.value ? QVariant(*part.value) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override {
        // A value that cannot be converted to a number is ignored; others are passed to the face
        // as sent, without being compared with minimum and maximum.
        if (!window_ || !value.canConvert<double>())
            return;
        QMetaObject::invokeMethod(
            window_.data(),
            [window = window_, face = face_, index = index_, v = value.toDouble()] {
                if (window)
                    face->SetFaceValue(index, v);
            },
            Qt::QueuedConnection);
    }
    QVariant maximumValue() const override { return Part().maximum; }
    QVariant minimumValue() const override { return Part().minimum; }
    QVariant minimumStepSize() const override { return Part().step; }

private:
    // Turns null by itself when the widget is destroyed; it is tested before each use of face_.
    QPointer<QWidget> window_;
    // Not owned, and used only while window_ is set.
    AccessibleFace* face_;
    int index_;
};

// The painted window: its parts are its children.
class FaceWindowAccessible : public QAccessibleWidget {
public:
    FaceWindowAccessible(QWidget* window, AccessibleFace* face)
        : QAccessibleWidget(window, QAccessible::Window), face_(face) {}

    // Qt's cache owns the registered parts, so they are removed through their ids. Slots with id 0
    // never had a part made.
    ~FaceWindowAccessible() override {
        for (const Child& c : children_)
            if (c.id)
                QAccessible::deleteAccessibleInterface(c.id);
    }

    int childCount() const override { return face_->FacePartCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        // The list grows only as far as the highest index asked for: a first request for child 5
        // makes six slots, and 0 to 4 stay empty until they are asked for themselves.
        if (static_cast<size_t>(index) >= children_.size())
            children_.resize(index + 1);
        Child& c = children_[index];
        // The id doubles as the mark that the part exists, so later requests get the same object
        // back.
        if (!c.id) {
            c.part = new FacePartAccessible(widget(), face_, index);
            c.id = QAccessible::registerAccessibleInterface(c.part);
            // What assistive technology is about to read of it: the news
            // that follows is what differs from this.
            if (seen_.size() <= static_cast<size_t>(index))
                seen_.resize(index + 1);
            seen_[index] = face_->FacePartAt(index);
        }
        return c.part;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (size_t i = 0; i < children_.size(); ++i)
            if (children_[i].part == child)
                return static_cast<int>(i);
        return -1;
    }
    // Takes screen coordinates and compares them in the window's own. Where shown parts overlap,
    // the lowest index wins; a point on none of them gives nullptr.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint p = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            const FacePart part = face_->FacePartAt(i);
            if (part.shown && part.rect.contains(p))
                return child(i);
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        for (int i = 0; i < childCount(); ++i)
            if (face_->FacePartAt(i).focused)
                return child(i);
        return nullptr;
    }

    // Sends the events for what differs from what was last sent. Only the
    // parts assistive technology has asked for have an interface; the others
    // it has not seen and needs no news of.
    void Notify() {
        // Keeps the index into seen_ below within range for each slot of children_.
        if (seen_.size() < children_.size())
            seen_.resize(children_.size());
        for (size_t i = 0; i < children_.size(); ++i) {
            Child& c = children_[i];
            if (!c.id)
                continue;
            const FacePart now = face_->FacePartAt(static_cast<int>(i));
            std::optional<FacePart>& before = seen_[i];
            // The comparison covers all fields of FacePart. A change in the rectangle alone, for
            // example, gets past this test and renews the snapshot but sends no event.
            if (before && *before == now)
                continue;
            if (before) {
                if (now.name != before->name) {
                    QAccessibleEvent event(c.part, QAccessible::NameChanged);
                    QAccessible::updateAccessibility(&event);
                }
                if (now.description != before->description) {
                    QAccessibleEvent event(c.part, QAccessible::DescriptionChanged);
                    QAccessible::updateAccessibility(&event);
                }
                // A part that has lost its value sends nothing here, as there is no number to
                // report.
                if (now.value && now.value != before->value) {
                    QAccessibleValueChangeEvent event(c.part, *now.value);
                    QAccessible::updateAccessibility(&event);
                }
                // A bit set in this State means that the state changed, not that it is now on; the
                // listener reads the new setting from state().
                QAccessible::State changed;
                changed.invisible = now.shown != before->shown;
                changed.focused = now.focused != before->focused;
                changed.checked = now.checked != before->checked;
                if (changed.invisible || changed.focused || changed.checked) {
                    QAccessibleStateChangeEvent event(c.part, changed);
                    QAccessible::updateAccessibility(&event);
                }
            }
            // Only the part that gains the focus sends this event; the one that loses it sends
            // just the state change above.
            if (now.focused && (!before || !before->focused)) {
                QAccessibleEvent event(c.part, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
            // Stored after the events, so the next call compares with what has just been reported.
            before = now;
        }
    }

private:
    // A slot for one index; id stays 0 until child() makes the part.
    struct Child {
        FacePartAccessible* part = nullptr;  // owned by Qt's cache under id
        QAccessible::Id id = 0;
    };
    AccessibleFace* face_;
    // Mutable because child() is const in Qt's interface and yet fills both lists on first
    // request.
    mutable std::vector<Child> children_;
    mutable std::vector<std::optional<FacePart>> seen_;
};

// The property that holds a face attached to its window.
constexpr char kAttachedFace[] = "quaverlyAccessibleFace";

QAccessibleInterface* FaceFactory(const QString& className, QObject* object) {
    // Qt asks with the object's own class name and then with those of its base classes. Only the
    // first is answered, as the search below would end the same way for each.
    if (!object || !object->isWidgetType() ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // A widget that is itself a face is preferred; the attached property is read only when this
    // cast fails.
    auto* face = dynamic_cast<AccessibleFace*>(object);
    if (!face)
        face = static_cast<AccessibleFace*>(object->property(kAttachedFace).value<void*>());
    // With nullptr Qt goes on to its other factories, so ordinary widgets keep their usual
    // interface.
    if (!face)
        return nullptr;
    return new FaceWindowAccessible(static_cast<QWidget*>(object), face);
}

}  // namespace

void InstallFaceAccessibility() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&FaceFactory);
}

void AttachFace(QWidget& window, AccessibleFace* face) {
    // The pointer is stored as an AccessibleFace pointer, the very type FaceFactory casts back to.
    // A void pointer made from a derived class could point at another place in the object.
    window.setProperty(kAttachedFace, QVariant::fromValue(static_cast<void*>(face)));
}

void NotifyFaceChanged(QWidget& window) {
    if (!QAccessible::isActive())
        return;
    // The query makes the interface if there is none yet; it then has no parts, and Notify sends
    // nothing. A window with another kind of interface fails the cast and is left alone.
    if (auto* face =
            dynamic_cast<FaceWindowAccessible*>(QAccessible::queryAccessibleInterface(&window)))
        face->Notify();
}

}  // namespace ui
