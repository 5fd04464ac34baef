// number_font.cpp: a number too wide for its square, narrowed to fit; the others
// as designed.
#include "ui/number_font.h"

#include <QFontMetrics>

#include "ui/game_font.h"
#include "ui/table_geometry.h"

namespace trinero {

namespace {

// What the ink of a number may take of its square's width: two pixels are kept at
// each side, so that a pixel of white shows either side of what is drawn.
constexpr int kNumberRoom = kNumberSize - 4;
// Narrower than half its width a number would no longer read as the game's.
constexpr int kNarrowestStretch = 50;

int inkWidth(const QFont& font, const QString& text) {
  return QFontMetrics(font).tightBoundingRect(text).width();
}

QFont fontFor(const QString& number) {
  QFont font = gameFont(kNumberFontHeight, true);
  int width = inkWidth(font, number);
  if (width <= kNumberRoom) return font;
  for (int stretch = QFont::Unstretched * kNumberRoom / width; stretch >= kNarrowestStretch;
       --stretch) {
    font.setStretch(stretch);
    width = inkWidth(font, number);
    if (width <= kNumberRoom) break;
  }
  return font;
}

}  // namespace

const QFont& NumberFonts::forText(const QString& number) {
  auto found = fonts_.find(number);
  if (found == fonts_.end()) found = fonts_.insert(number, fontFor(number));
  return *found;
}

}  // namespace trinero
