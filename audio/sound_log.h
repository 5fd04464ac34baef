// sound_log.h: the sound log: a line for every sound the game starts, or skips
// as it cannot be heard, with the moment on the steady clock, to line up what
// the game played with what a recording of its output holds.
#pragma once

#include <QLoggingCategory>

namespace trinero {

// "trinero.sound", off unless turned on: by TRINERO_SOUND_LOG (see
// setUpSoundLog) or by QT_LOGGING_RULES="trinero.sound.info=true". Its
// messages are "<name> started <seconds>" and "<name> skipped <seconds>".
Q_DECLARE_LOGGING_CATEGORY(soundLog)

// Turns the sound log on when TRINERO_SOUND_LOG is set and not empty (a rule
// in QT_LOGGING_RULES still wins), and prints its lines on standard error as
// "trinero.sound: Mpr_ok started 1234.567890", whatever QT_MESSAGE_PATTERN
// says, so that tools can read them. Every other message goes where it went.
// Called once by the program's entry.
void setUpSoundLog();

}  // namespace trinero
