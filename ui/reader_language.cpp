// reader_language.cpp: choosing and installing the screen reader's language. The
// translations are built into the program under :/i18n, one per language.
#include "ui/reader_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

namespace trinero {

namespace {

constexpr const char* kFolder = ":/i18n";
constexpr const char* kPrefix = "trinero_";  // then the language, ".qm"

// "ja_JP.UTF-8@mod" (or the desktop's "ja-JP") to "ja".
QString languageOf(const QString& locale) {
  const QString language =
      locale.section(u'@', 0, 0).section(u'.', 0, 0).section(u'_', 0, 0).section(u'-', 0, 0);
  return language.toLower();
}

// The C locale asks for no translation, and LANGUAGE counts for nothing beside it;
// C.UTF-8 is a locale like any other.
bool isPlainC(const QString& locale) {
  return locale == u"C" || locale == u"POSIX";
}

}  // namespace

QStringList wantedLanguages(const std::function<QString(const char* name)>& variable,
                            const QStringList& desktop) {
  QString locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = variable(name);
    if (!locale.isEmpty()) break;
  }
  if (locale.isEmpty()) {
    // No locale variable at all, as on Windows and macOS: the desktop's languages.
    QStringList wanted;
    for (const QString& language : desktop) wanted << languageOf(language);
    return wanted;
  }
  if (isPlainC(locale)) return {QString::fromLatin1(kSourceLanguage)};
  // A LANGUAGE list stands in for the locale's own language, which then counts for
  // nothing: a list of languages the game has no words in asks for the source.
  QStringList wanted;
  const QString list = variable("LANGUAGE");
  for (const QString& entry : list.split(u':', Qt::SkipEmptyParts)) wanted << languageOf(entry);
  if (list.isEmpty()) wanted << languageOf(locale);
  wanted.removeAll(QString());
  return wanted;
}

QString readerLanguage(const QStringList& wanted, const QStringList& have) {
  for (const QString& language : wanted) {
    if (language == QLatin1String(kSourceLanguage) || have.contains(language)) return language;
  }
  return QString::fromLatin1(kSourceLanguage);
}

QStringList translatedLanguages() {
  QStringList languages;
  const QString prefix = QString::fromLatin1(kPrefix);
  for (const QString& file :
       QDir(QString::fromLatin1(kFolder)).entryList({prefix + QStringLiteral("*.qm")})) {
    languages << file.mid(prefix.size()).section(u'.', 0, 0);
  }
  return languages;
}

QString installReaderLanguage() {
  const QString language =
      readerLanguage(wantedLanguages([](const char* name) { return qEnvironmentVariable(name); },
                                     QLocale::system().uiLanguages()),
                     translatedLanguages());
  if (language == QLatin1String(kSourceLanguage)) return language;
  // The application owns it, and it lasts as long as the words are asked for.
  auto* words = new QTranslator(QCoreApplication::instance());
  if (!words->load(QString::fromLatin1(kPrefix) + language, QString::fromLatin1(kFolder)) ||
      !QCoreApplication::installTranslator(words)) {
    delete words;
    return QString::fromLatin1(kSourceLanguage);
  }
  return language;
}

}  // namespace trinero
