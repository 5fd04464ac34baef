// file_places.h: what the file tests put where the game looks for a picture or
// a sound: the reproducers kept in the fuzzing corpus, and things that are not
// plain files at all.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace trinero::testing {

// A file the readers were fuzzed into refusing or accepting; the corpus keeps
// them. A missing one ends the test run.
inline QByteArray corpus(const QString& name) {
  QFile file(QStringLiteral(TRINERO_CORPUS_DIR "/") + name);
  if (!file.open(QIODevice::ReadOnly)) qFatal("no corpus file %s", qPrintable(name));
  return file.readAll();
}

// What stands at a game file's place instead of a plain file.
enum class Stand { Folder, Pipe, EndlessDevice };

// Puts `stand` at `path`, replacing any file there; false when it could not.
inline bool putInPlace(const QString& path, Stand stand) {
  QFile::remove(path);
  switch (stand) {
    case Stand::Folder:
      return QDir().mkpath(path);
    case Stand::Pipe:
      return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Stand::EndlessDevice:
      return QFile::link(QStringLiteral("/dev/zero"), path);
  }
  return false;
}

}  // namespace trinero::testing
