// game_file.h: reads one of the game's own files (a picture or a sound) whole
// and once, so that what is checked is exactly what is used.
#pragma once

#include <QByteArray>
#include <QString>

namespace trinero {

enum class FileStatus {
  Read,
  NotAFile,    // missing, or a folder, a device or a pipe: never opened
  Unreadable,  // a plain file that cannot be read
  TooLarge,    // longer than the cap; only the cap and one byte were read
};

struct GameFile {
  FileStatus status = FileStatus::NotAFile;
  QByteArray bytes;  // the whole file when status is Read
};

GameFile readGameFile(const QString& path, qint64 cap);

// What became of one picture or sound file: how far reading it got and, once
// read, what its reader found. The window puts it into words for the error box.
template <typename Problem>
struct FileOutcome {
  FileStatus file = FileStatus::Read;
  Problem problem = Problem::None;
  bool ok() const { return file == FileStatus::Read && problem == Problem::None; }
};

}  // namespace trinero
