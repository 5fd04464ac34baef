// data_folder.cpp: the choice between the current folder's date/ and the
// installed one, made once when the window is built.
#include "ui/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace trinero {

namespace {

bool holdsDate(const QString& folder) {
  return QFileInfo(QDir(folder).filePath(QStringLiteral("date"))).isDir();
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
