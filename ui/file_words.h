// file_words.h: what the error box says of a picture or sound file that the
// game cannot use.
#pragma once

#include <QString>

#include "files/game_file.h"
#include "formats/bitmap_file.h"
#include "formats/wave_file.h"

namespace trinero {

// The error box's text for card picture `path`, whose outcome is not ok.
QString pictureProblemText(const QString& path, const FileOutcome<BitmapProblem>& outcome);
// The error box's text for sound file `path`, whose outcome is not ok.
QString soundProblemText(const QString& path, const FileOutcome<WaveProblem>& outcome);

}  // namespace trinero
