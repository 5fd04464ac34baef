// game_file.cpp: reading a picture or sound file with a bound on its size.
#include "files/game_file.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace trinero {

namespace {

// Opens the file for reading only when it is a plain file: reading a device
// such as /dev/zero never ends, and opening a pipe waits for a writer that
// may never come.
FileStatus openPlainFile(const QString& path, QFile& file) {
#ifdef Q_OS_UNIX
  // Opened without waiting, then asked what it is: the check is of the file
  // that is read, not of whatever the path named a moment before.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return errno == ENOENT || errno == ENOTDIR ? FileStatus::NotAFile : FileStatus::Unreadable;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return FileStatus::NotAFile;
  }
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return FileStatus::Unreadable;
  }
#else
  if (!QFileInfo(path).isFile()) return FileStatus::NotAFile;
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) return FileStatus::Unreadable;
#endif
  return FileStatus::Read;
}

}  // namespace

GameFile readGameFile(const QString& path, qint64 cap) {
  QFile file;
  const FileStatus opened = openPlainFile(path, file);
  if (opened != FileStatus::Read) return {opened, {}};
  QByteArray bytes = file.read(cap + 1);
  if (file.error() != QFileDevice::NoError) return {FileStatus::Unreadable, {}};
  if (bytes.size() > cap) return {FileStatus::TooLarge, {}};
  return {FileStatus::Read, std::move(bytes)};
}

}  // namespace trinero
