// number_font.h: the font each card's number is drawn in: the game's bold face as
// designed, and only for a number that face draws wider than its white square (as
// IPAPGothic draws "10"), that face narrowed just enough to show it whole.
#pragma once

#include <QFont>
#include <QHash>
#include <QString>

namespace trinero {

class NumberFonts {
 public:
  // The font for the text of a number square. Working out a narrowed font loads the
  // face once for each width tried; each text's font is worked out once.
  const QFont& forText(const QString& number);

 private:
  QHash<QString, QFont> fonts_;
};

}  // namespace trinero
