// words_in.h: the screen reader's words in one language, installed for as long as a
// test needs them, as the program installs the player's.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTranslator>
#include <memory>

namespace trinero::testing {

// The languages the game speaks to a screen reader in, the words of the code first.
inline const char* const kReaderLanguages[] = {"en", "ja"};

class WordsIn {
 public:
  explicit WordsIn(const QString& language) {
    if (language == QLatin1String("en")) return;  // the words in the code
    words_ = std::make_unique<QTranslator>();
    installed_ = words_->load(QStringLiteral("trinero_") + language, QStringLiteral(":/i18n")) &&
                 QCoreApplication::installTranslator(words_.get());
  }
  ~WordsIn() {
    if (installed_) QCoreApplication::removeTranslator(words_.get());
  }
  WordsIn(const WordsIn&) = delete;
  WordsIn& operator=(const WordsIn&) = delete;

  // Whether the words are there: the source's always are.
  bool ok() const { return !words_ || installed_; }

 private:
  std::unique_ptr<QTranslator> words_;
  bool installed_ = false;
};

}  // namespace trinero::testing
