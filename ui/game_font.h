// game_font.h: the window's typeface and the character heights it is drawn in, as
// designed (in pixels, internal leading excluded).
#pragma once

#include <QFont>

namespace trinero {

inline constexpr int kWindowFontHeight = 12;  // the window's own text: menus, "1P", "2P"
inline constexpr int kMarkerFontHeight = 19;  // the turn markers ● and ★
inline constexpr int kNumberFontHeight = 27;  // the cards' numbers and the points, bold
inline constexpr int kBannerFontHeight = 64;  // the result, bold

// "ＭＳ Ｐゴシック" at a character height, or its metric-compatible stand-in where it
// is missing.
QFont gameFont(int characterHeight, bool bold);

}  // namespace trinero
