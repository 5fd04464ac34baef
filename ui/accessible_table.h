// accessible_table.h: the table as a screen reader meets it. Every card is a button
// named with its place and what shows on it; the points, turn markers and banner say
// what they mean; the notifications' board lies under the table; nothing of a
// face-down card, its number or its picture, is exposed.
#pragma once

#include <QList>
#include <array>

#include "ui/table_view.h"
#include "ui/table_words.h"

class QWidget;

namespace trinero {

// Gives the table's controls their accessible interfaces. The window calls it before
// it builds its first control; it installs once per program.
void installTableInterfaces();

// The table's controls in the order a screen reader reads them: the cards row by
// row, then each player's marker and score panel, then the banner, which lies on top.
// Their names are controlNames() in the same order.
std::array<QWidget*, kTableControls> inReadingOrder(const TableControls& controls);
// The same, leaving out any control the window has not built.
QList<QWidget*> readingOrder(const TableControls& controls);

}  // namespace trinero
