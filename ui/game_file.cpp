// game_file.cpp: reading a picture or sound file with a bound on its size.
#include "ui/game_file.h"

#include <QFile>
#include <QFileInfo>

namespace trinero {

GameFile readGameFile(const QString& path, qint64 cap) {
  // Only a plain file: reading a device such as /dev/zero never ends, and
  // opening a pipe waits for a writer that may never come.
  if (!QFileInfo(path).isFile()) return {FileStatus::NotAFile, {}};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {FileStatus::Unreadable, {}};
  QByteArray bytes = file.read(cap + 1);
  if (file.error() != QFileDevice::NoError) return {FileStatus::Unreadable, {}};
  if (bytes.size() > cap) return {FileStatus::TooLarge, {}};
  return {FileStatus::Read, std::move(bytes)};
}

}  // namespace trinero
