// sound_log.h: the sound's messages: a line for every sound the game starts,
// or skips as it cannot be heard, with the moment on the steady clock, to line
// up what the game played with what a recording of its output holds; and the
// one line that says the game plays silently.
#pragma once

#include <QLoggingCategory>

namespace trinero {

// "trinero.sound". Its information messages, "<name> started <seconds>" and
// "<name> skipped <seconds>", are off unless turned on: by TRINERO_SOUND_LOG
// (see setUpSoundLog) or by QT_LOGGING_RULES="trinero.sound.info=true". Its
// warnings ("sound is off: ...") are always on.
Q_DECLARE_LOGGING_CATEGORY(soundLog)

// Turns the sound log on when TRINERO_SOUND_LOG is set and not empty (a rule
// in QT_LOGGING_RULES still wins), and prints the category's lines on standard
// error plainly, whatever QT_MESSAGE_PATTERN says, so that tools can read them:
// "trinero.sound: Mpr_ok started 1234.567890" for the log, "trinero: sound is
// off: ..." for a warning. Every other message goes where it went. Called once
// by the program's entry.
void setUpSoundLog();

}  // namespace trinero
