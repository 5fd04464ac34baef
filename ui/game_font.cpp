// game_font.cpp: the window's typeface, with the faces that stand in for it.
#include "ui/game_font.h"

#include <QStringList>

namespace trinero {

QFont gameFont(int characterHeight, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                    QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                    QStringLiteral("VL PGothic"), QStringLiteral("sans-serif")});
  font.setPixelSize(characterHeight);
  font.setBold(bold);
  return font;
}

}  // namespace trinero
