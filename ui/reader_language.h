// reader_language.h: the language a screen reader is spoken to in: the player's, as
// the locale variables ask for it, when the game has its words in that language, and
// English otherwise. Only what a screen reader is told follows it: the window's own
// texts stay as they are in every language.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace trinero {

// The language the game's words are written in, and the one a player gets when
// no language the player asks for has words of its own.
inline constexpr const char* kSourceLanguage = "en";

// The languages the player asks for, most wanted first, read as GNU gettext reads
// them: the locale of messages is LC_ALL, else LC_MESSAGES, else LANG; a LANGUAGE
// list, parted by colons, takes the place of its language unless that locale is C
// or POSIX, which asks for the source language alone. "ja_JP.UTF-8" asks for "ja",
// whether or not the system has that locale: the words are the game's own. With no
// locale variable set, as on Windows and macOS, the `desktop`'s languages count.
QStringList wantedLanguages(const std::function<QString(const char* name)>& variable,
                            const QStringList& desktop);
// The first language of `wanted` that is the source language or one of `have`.
QString readerLanguage(const QStringList& wanted, const QStringList& have);

// The languages the program has the screen reader's words in, besides the source.
QStringList translatedLanguages();
// Installs the words in the language the player's environment asks for; returns it.
QString installReaderLanguage();

}  // namespace trinero
