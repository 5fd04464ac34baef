// accessible_menus.h: the menu bar's titles and items as a screen reader meets them:
// as the toolkit presents them, but named in the screen reader's language.
#pragma once

namespace trinero {

// Gives every menu title and item that menu_words.h names its accessible interface.
// The window calls it before it builds its menus; it installs once per program.
void installMenuInterfaces();

}  // namespace trinero
