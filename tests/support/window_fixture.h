// window_fixture.h: a game window started in a folder of its own, with the
// clock fixed and every error box caught instead of shown.
#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "fake_clock.h"
#include "known_deal.h"
#include "ui/form1.h"

namespace trinero::testing {

// Both cards of picture k on the known deal, lower first.
inline QList<int> cardsOf(int k) {
  QList<int> at;
  for (int p = 0; p < kCards; ++p) {
    if (kKnownDeal[p] == k) at << p;
  }
  return at;
}

// A control of the window by its name; a missing one ends the test run.
template <typename T = QWidget>
T* child(QObject& form, const QString& name) {
  T* found = form.findChild<T*>(name);
  if (!found) qFatal("no control named %s", qPrintable(name));
  return found;
}

// The game's files, as committed, to copy into a test's folder.
inline QString sourceDate() {
  return QStringLiteral(TRINERO_DATE_DIR);
}

class WindowInFolder {
 public:
  // Copies date/ into a fresh folder, leaving out the files named relative to
  // date/ (e.g. "pic/pic_3.bmp"); `withDate` false leaves out date/ entirely.
  explicit WindowInFolder(const QStringList& leaveOut = {}, bool withDate = true) {
    if (withDate) {
      for (const QString& sub : {QStringLiteral("pic"), QStringLiteral("se")}) {
        QDir().mkpath(folder.filePath(QStringLiteral("date/") + sub));
        for (const QString& name : QDir(sourceDate() + u'/' + sub).entryList(QDir::Files)) {
          const QString relative = sub + u'/' + name;
          if (leaveOut.contains(relative)) continue;
          QFile::copy(sourceDate() + u'/' + relative,
                      folder.filePath(QStringLiteral("date/") + relative));
        }
      }
    }
    previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
  }
  ~WindowInFolder() { QDir::setCurrent(previous); }

  // Creates the window as the program does; errors are collected.
  TForm1& open() {
    form = std::make_unique<TForm1>([this](const QString& m) { errors << m; }, clock);
    return *form;
  }

  // Writes a file under the folder (for damaged pictures and sounds).
  void write(const QString& relative, const QByteArray& bytes) {
    QFile file(folder.filePath(relative));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }

  QTemporaryDir folder;
  QString previous;
  FixedClock clock;  // at the known deal's second
  QStringList errors;
  std::unique_ptr<TForm1> form;
};

}  // namespace trinero::testing
