// menu_words.h: the names a screen reader is given for the menus' titles and items,
// in the screen reader's language. Their captions on the screen stay as they are.
#pragma once

#include <QString>

namespace trinero {

// The name of the menu or menu item with this object name ("N1", "Mmn_start",
// "Mmn_cp_2", ...); empty for anything else.
QString menuName(const QString& objectName);

}  // namespace trinero
