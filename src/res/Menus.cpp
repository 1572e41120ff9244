/*
 * Keeps the right-click menu as static data and turns it into actions that carry their command
 * numbers, so that a choice in the menu comes back as a plain number.
 */
#include "res/Menus.h"

namespace res {

const MenuTemplate* FindMenuTemplate(int id) {
    static const MenuTemplate contextMenu{IDR_CONTEXT_MENU,
                                          {{"Menu",
                                            {{ID_ABOUT, "About"},
                                             {ID_OPTIONS, "Options"},
                                             {ID_EDIT_PLAYLIST, "Edit Playlist"},
                                             {ID_MINIBAR, "MiniBar"},
                                             {ID_SHUFFLE, "Shuffle"}}}}};
    return id == IDR_CONTEXT_MENU ? &contextMenu : nullptr;
}

QList<QAction*> ContextMenuActions(QObject* owner, bool miniBarChecked, bool shuffleChecked) {
    QList<QAction*> actions;
    // The lookup uses the menu's own id, so it cannot give nullptr, and front() is valid because
    // the template has one pop-up.
    for (const MenuItem& item : FindMenuTemplate(IDR_CONTEXT_MENU)->popups.front().items) {
        auto* action = new QAction(QString::fromUtf8(item.text), owner);
        action->setData(item.command);
        // Only a checked item is made checkable: an unchecked checkable item
        // would show an empty box in some styles.
        if ((item.command == ID_MINIBAR && miniBarChecked) ||
            (item.command == ID_SHUFFLE && shuffleChecked)) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        actions.append(action);
    }
    return actions;
}

int CommandOf(const QAction* action) {
    // A menu closed without a choice gives a null action; 0 matches none of the commands, which
    // run from 32773 to 32777.
    return action ? action->data().toInt() : 0;
}

}  // namespace res
