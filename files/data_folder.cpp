// data_folder.cpp: the choice between the current folder's date/ and the
// installed one, made once when the window is built.
#include "files/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace trinero {

namespace {

// A date/ folder is the game's only when it holds the game's own layout: a
// home folder that happens to hold some other date/ must not hide the
// installed pictures and sounds.
bool holdsDate(const QString& folder) {
  const QDir date(QDir(folder).filePath(QStringLiteral("date")));
  return QFileInfo(date.filePath(QStringLiteral("se"))).isDir() ||
         QFileInfo(date.filePath(QStringLiteral("pic"))).isDir();
}

}  // namespace

QString installedDataFromProgram() {
  return QStringLiteral(TRINERO_DATA_FROM_PROGRAM);
}

QString dataFolder(const QString& currentFolder, const QString& programFolder) {
  if (holdsDate(currentFolder)) return {};
  const QString installed =
      QDir::cleanPath(QDir(programFolder).filePath(installedDataFromProgram()));
  return holdsDate(installed) ? installed : QString();
}

QString gameDataFolder() {
  return dataFolder(QDir::currentPath(), QCoreApplication::applicationDirPath());
}

QString dataFile(const QString& folder, const QString& relative) {
  return QDir::toNativeSeparators(folder.isEmpty() ? relative : folder + u'/' + relative);
}

}  // namespace trinero
