#pragma once
// Menu 214, the right-click menu of the main window and of the MiniBar, as
// data, and the actions that make it up in a QMenu.
//
// The menu is filled through a template so that this folder needs Qt Gui
// only (QAction lives there); callers hand in their QMenu:
//     QMenu menu;
//     res::FillContextMenu(menu, miniBarShown, jukebox.Now().shuffle);
//     const int command = res::CommandOf(menu.exec(globalPos));

#include <QAction>
#include <QList>
#include <string>
#include <vector>

namespace res {

inline constexpr int IDR_CONTEXT_MENU = 214;
inline constexpr int ID_OPTIONS = 32773;
inline constexpr int ID_EDIT_PLAYLIST = 32774;
inline constexpr int ID_ABOUT = 32775;
inline constexpr int ID_MINIBAR = 32776;
// After the menu's four items: the order of play by chance, checked while on.
inline constexpr int ID_SHUFFLE = 32777;

struct MenuItem {
    int command = 0;
    std::string text;
};

struct PopupMenu {
    std::string text;
    std::vector<MenuItem> items;
};

struct MenuTemplate {
    int id = 0;
    std::vector<PopupMenu> popups;
};

// The menu with this id (214), or nullptr.
const MenuTemplate* FindMenuTemplate(int id);

// Actions for the items of menu 214's first pop-up, in order, owned by
// owner. Each carries its command number as data(); "MiniBar" is checked (and
// so checkable) when miniBarChecked is set, and "Shuffle" when
// shuffleChecked is.
QList<QAction*> ContextMenuActions(QObject* owner, bool miniBarChecked, bool shuffleChecked);

// The command of an action made by ContextMenuActions; 0 for none.
int CommandOf(const QAction* action);

template <class Menu>
void FillContextMenu(Menu& menu, bool miniBarChecked, bool shuffleChecked) {
    menu.addActions(ContextMenuActions(&menu, miniBarChecked, shuffleChecked));
}

}  // namespace res
