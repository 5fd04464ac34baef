// data_folder.h: where the game finds its date/ folder of pictures and sounds:
// in the folder it was started in, else in the folder it was installed with.
#pragma once

#include <QString>

namespace trinero {

// The folder to put before "date/...", given the folder the game was started in
// and the folder holding the program. A folder holds date/ when its date/ has the
// game's layout, a se/ or a pic/ folder. Empty means the plain relative paths,
// read from the current folder: when that folder holds date/ (a player's own
// pictures and sounds come first), and also when neither folder does, so that a
// missing file is reported by the path a player knows ("date/se/turn_up.wav").
// Otherwise, when the installed data folder beside the program holds date/, that
// folder.
QString dataFolder(const QString& currentFolder, const QString& programFolder);

// Where an install puts date/, relative to the program's folder (it stays right
// when the whole install is moved elsewhere).
QString installedDataFromProgram();

// The folder to put before "date/..." for this program, chosen once from the
// folder it was started in and the folder it lies in.
QString gameDataFolder();

// A game file such as "date/se/ok.wav" under that folder, with the
// platform's separators.
QString dataFile(const QString& folder, const QString& relative);

}  // namespace trinero
