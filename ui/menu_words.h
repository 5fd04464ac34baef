// menu_words.h: the names a screen reader is given for the menus' titles and items,
// in the screen reader's language. Their captions on the screen stay as they are.
#pragma once

#include <QString>
#include <QStringList>

namespace trinero {

// The name of the menu or menu item with this object name ("N1", "Mmn_start",
// "Mmn_cp_2", ...); empty for anything else.
QString menuName(const QString& objectName);
// The object names of every menu and menu item that has a name of its own.
QStringList namedMenuEntries();

}  // namespace trinero
