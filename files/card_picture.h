// card_picture.h: a card picture, read from its bitmap file once at start-up.
#pragma once

#include <QImage>
#include <QString>

#include "files/game_file.h"
#include "formats/bitmap_file.h"

namespace trinero {

// One card picture read from a Windows bitmap: its 89 x 105 image when the
// outcome is ok, else why not (the file could not be opened, was not a valid
// bitmap or not of that size) and a null image.
struct CardPicture {
  QImage image;
  FileOutcome<BitmapProblem> outcome;
};
CardPicture loadBitmap(const QString& path);

}  // namespace trinero
