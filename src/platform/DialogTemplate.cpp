/*
 * Builds Qt widgets from a dialog template whose positions are in dialog units. BuildControls goes
 * through the controls in template order, has MakeControl create each widget as a child of the
 * client area, places it in pixels and enters it in the returned map unless its id is IDC_STATIC.
 * Group boxes are then lowered, and accessible names come last, because a control's label may
 * stand anywhere in the template. Widgets and template controls are matched by index throughout.
 */
#include "platform/DialogTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace platform {
namespace {

// The base units of the 8-point dialog font: 6 pixels for 4 units across,
// 13 pixels for 8 units down.
constexpr int kBaseX = 6, kDivX = 4;
constexpr int kBaseY = 13, kDivY = 8;

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDivRounded(int a, int b, int c) {
    // The product is taken in 64 bits so that it cannot overflow. For 7 * 6 / 4, (42 + 2) / 4
    // gives 11, the rounded 10.5; a negative product is negated first, so -7 gives -11. The
    // divisor must be positive.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : -((-product + half) / c));
}

// A check box whose text wraps onto several lines inside the control's
// rectangle, as a multi-line check box does; QCheckBox itself keeps its
// text on one line.
class WrappingCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString label = option.text;
        // The style draws the box without its label, which would otherwise appear a second time on
        // one line. The text is put back before the contents rectangle is asked for, as a style
        // may measure it.
        option.text.clear();
        painter.drawControl(QStyle::CE_CheckBox, option);
        option.text = label;
        const QRect textRect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, label);
    }
};

// The client owns the widget returned, so the caller must not delete it. A kind that matches no
// case gives nullptr, which the callers skip.
QWidget* MakeControl(const ControlTemplate& c, QWidget& client, const BitmapSource& bitmaps) {
    const QString text = QString::fromUtf8(c.text);
    switch (c.kind) {
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, &client);
            // Every button is pressed by Enter while it has the focus; only
            // the template's default button is pressed by Enter otherwise.
            button->setAutoDefault(true);
            button->setDefault((c.style & DefaultButton) != 0);
            return button;
        }
        case ControlKind::CheckBox: {
            QCheckBox* box = (c.style & MultiLine) ? new WrappingCheckBox(text, &client)
                                                   : new QCheckBox(text, &client);
            return box;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(&client);
            // MultiSelection toggles an item with a plain click, without Ctrl or Shift.
            list->setSelectionMode((c.style & MultipleSelect) ? QAbstractItemView::MultiSelection
                                                              : QAbstractItemView::SingleSelection);
            list->setSortingEnabled((c.style & Sorted) != 0);
            list->setVerticalScrollBarPolicy((c.style & VerticalScroll) ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setFrameShape((c.style & Bordered) ? QFrame::StyledPanel : QFrame::NoFrame);
            list->setUniformItemSizes(true);
            return list;
        }
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(&client);
            combo->setEditable((c.style & DropDownList) == 0);
            // The template's height includes the dropped list; the list
            // shows as many items as fit in it.
            const int dropHeight = DialogUnitsToPixelsY(c.y + c.height) - DialogUnitsToPixelsY(c.y);
            // One line is taken off for the closed field. A drop height of 98 pixels with a
            // 16-pixel font gives 98 / 16 - 1 = 5 items. The inner max prevents a division by
            // zero, and the outer one keeps at least one item visible.
            combo->setMaxVisibleItems(
                std::max(1, dropHeight / std::max(1, combo->fontMetrics().height()) - 1));
            return combo;
        }
        case ControlKind::Picture: {
            auto* picture = new QLabel(&client);
            // The bitmap source may be an empty function or return a null image; the label is then
            // left without a picture but still gets its alignment and edge.
            const QImage image = bitmaps ? bitmaps(c.bitmapId) : QImage();
            if (!image.isNull())
                picture->setPixmap(QPixmap::fromImage(image));
            picture->setAlignment((c.style & CentreImage) ? Qt::AlignCenter
                                                          : Qt::AlignLeft | Qt::AlignTop);
            if (c.style & SunkenEdge) {
                picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                picture->setLineWidth(1);
            }
            return picture;
        }
        case ControlKind::EditBox: {
            auto* edit = new QLineEdit(&client);
            edit->setFrame((c.style & Bordered) != 0);
            edit->setTextMargins(1, 0, 1, 0);
            return edit;
        }
        case ControlKind::GroupBox: {
            auto* group = new QGroupBox(text, &client);
            group->setAlignment((c.style & Centred) ? Qt::AlignHCenter : Qt::AlignLeft);
            // A group box covers the area of the controls it frames. They are its siblings, not
            // its children, so this setting lets clicks through the frame without disabling them.
            group->setAttribute(Qt::WA_TransparentForMouseEvents);
            group->setFocusPolicy(Qt::NoFocus);
            return group;
        }
        case ControlKind::StaticText: {
            auto* label = new QLabel(text, &client);
            label->setWordWrap(true);
            label->setAlignment(((c.style & Centred) ? Qt::AlignHCenter : Qt::AlignLeft) |
                                Qt::AlignTop);
            if (c.style & SunkenEdge)
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            return label;
        }
    }
    return nullptr;
}

bool HasOwnText(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::CheckBox ||
           kind == ControlKind::GroupBox || kind == ControlKind::StaticText;
}

// Names the controls that show no text of their own, for screen readers.
void NameControls(const DialogTemplate& dialog, const std::vector<QWidget*>& widgets) {
    // The two lists must run in parallel, with nullptr standing for a control that was not made.
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        const ControlTemplate& c = dialog.controls[i];
        QWidget* widget = widgets[i];
        if (!widget || (HasOwnText(c.kind) && !c.text.empty()))
            continue;
        if (!c.name.empty()) {
            widget->setAccessibleName(QString::fromUtf8(c.name));
            continue;
        }
        // A combo box's template height holds its dropped list: its top edge
        // says where it lies.
        const QRect top(c.x, c.y, c.width, 1);
        const ControlTemplate* label = nullptr;
        // The search does not stop at the first hit, so when several titled group boxes contain
        // the top edge, the one listed last in the template gives the name.
        for (const ControlTemplate& g : dialog.controls)
            if (g.kind == ControlKind::GroupBox && !g.text.empty() &&
                QRect(g.x, g.y, g.width, g.height).contains(top))
                label = &g;
        // Without such a group box, the nearest static text before the control is taken. The test
        // comes before the decrement, so the walk starts at i - 1 and ends at index 0.
        for (size_t j = i; !label && j-- > 0;)
            if (dialog.controls[j].kind == ControlKind::StaticText &&
                !dialog.controls[j].text.empty())
                label = &dialog.controls[j];
        if (!label)
            continue;
        // The '&' that marks a shortcut letter is removed, so that a screen reader does not read
        // it out.
        const QString name = QString::fromUtf8(label->text).remove('&');
        widget->setAccessibleName(name);
        // Qt names a combo box by its current text on Linux (the label is a
        // relation of its own); the description says what it chooses.
        if (c.kind == ControlKind::ComboBox)
            widget->setAccessibleDescription(name);
        // The label points into dialog.controls, so its distance from the start is also the index
        // of its widget. Only static text passes the cast, since a group box is no QLabel; as a
        // buddy, the control gets the focus when the label's shortcut is pressed.
        const size_t at = static_cast<size_t>(label - dialog.controls.data());
        if (auto* text = qobject_cast<QLabel*>(widgets[at]))
            text->setBuddy(widget);
    }
}

}  // namespace

// Gives the first control with this id, so for a shared id the later ones are not reached. The
// pointer is valid only while the controls vector is unchanged.
const ControlTemplate* DialogTemplate::Find(int controlId) const {
    for (const ControlTemplate& c : controls)
        if (c.id == controlId)
            return &c;
    return nullptr;
}

int DialogUnitsToPixelsX(int du) {
    return MulDivRounded(du, kBaseX, kDivX);
}
int DialogUnitsToPixelsY(int du) {
    return MulDivRounded(du, kBaseY, kDivY);
}

QRect DialogUnitsToPixels(int x, int y, int width, int height) {
    // Both edges are converted and the size is their difference, so controls that touch in the
    // template also touch in pixels. At x = 1 and width 1 the edges are 2 and 3, a width of 1,
    // whereas converting the width alone would give 2.
    const int left = DialogUnitsToPixelsX(x), top = DialogUnitsToPixelsY(y);
    const int right = DialogUnitsToPixelsX(x + width), bottom = DialogUnitsToPixelsY(y + height);
    return QRect(left, top, right - left, bottom - top);
}

int FrameThickness(unsigned dialogStyle) {
    int thickness = 0;
    // The two edges add up, so a dialog with both styles has a thickness of 5.
    if (dialogStyle & ModalFrame)
        thickness += 3;
    if (dialogStyle & ClientEdge)
        thickness += 2;
    return thickness;
}

QFont DialogFont(const DialogTemplate& dialog) {
    const QString face = dialog.fontName == "MS Sans Serif" ? QStringLiteral("Liberation Sans")
                                                            : QString::fromUtf8(dialog.fontName);
    QFont font(face);
    // Points become pixels at 96 to the inch: 8 points give 8 * 96 / 72 = 10.67, rounded to 11.
    font.setPixelSize(MulDivRounded(dialog.pointSize, 96, 72));
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

std::map<int, QWidget*> BuildControls(const DialogTemplate& dialog, QWidget& client,
                                      const BitmapSource& bitmaps) {
    std::map<int, QWidget*> byId;
    std::vector<QWidget*> groups;
    std::vector<QWidget*> made;
    for (const ControlTemplate& c : dialog.controls) {
        QWidget* widget = MakeControl(c, client, bitmaps);
        // A nullptr is stored as well, or the indexes NameControls relies on would shift.
        made.push_back(widget);
        if (!widget)
            continue;
        QRect rect = DialogUnitsToPixels(c.x, c.y, c.width, c.height);
        // The template height of a combo box includes its dropped list, so the closed box takes
        // its height from the size hint.
        if (c.kind == ControlKind::ComboBox)
            rect.setHeight(widget->sizeHint().height());
        widget->setGeometry(rect);
        if (c.id != IDC_STATIC) {
            widget->setObjectName(QString::number(c.id));
            // If an id occurs twice, emplace keeps the first widget in the map; the second is
            // still shown.
            byId.emplace(c.id, widget);
        }
        if (c.kind == ControlKind::GroupBox)
            groups.push_back(widget);
        widget->show();
    }
    // A group box created after the controls it frames would lie above them, so each is moved
    // behind its siblings.
    for (QWidget* group : groups) group->lower();
    NameControls(dialog, made);
    return byId;
}

}  // namespace platform
