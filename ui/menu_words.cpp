// menu_words.cpp: what each menu title and item is called for a screen reader. The
// captions mix full-width letters, brackets and kanji that a voice reads badly or
// not at all; these say what each one does. Their Japanese is in
// translations/trinero_ja.ts.
#include "ui/menu_words.h"

#include <QCoreApplication>

namespace trinero {

// The context the menus' words are translated in.
class MenuWords {
  Q_DECLARE_TR_FUNCTIONS(MenuWords)
};

namespace {

struct Named {
  const char* objectName;
  const char* words;
};

constexpr Named kNames[] = {
    {"N1", QT_TRANSLATE_NOOP("MenuWords", "System")},
    {"Mmn_start", QT_TRANSLATE_NOOP("MenuWords", "Start")},
    {"Mmn_end", QT_TRANSLATE_NOOP("MenuWords", "Quit")},
    {"Mmn_mode", QT_TRANSLATE_NOOP("MenuWords", "Mode")},
    {"Mmn_2p", QT_TRANSLATE_NOOP("MenuWords", "two players")},
    {"Mmn_cp_1", QT_TRANSLATE_NOOP("MenuWords", "computer easy")},
    {"Mmn_cp_2", QT_TRANSLATE_NOOP("MenuWords", "computer normal")},
    {"Mmn_cp_3", QT_TRANSLATE_NOOP("MenuWords", "computer hard")},
};

}  // namespace

QString menuName(const QString& objectName) {
  for (const Named& named : kNames) {
    if (objectName == QLatin1String(named.objectName)) return MenuWords::tr(named.words);
  }
  return {};
}

QStringList namedMenuEntries() {
  QStringList names;
  for (const Named& named : kNames) names << QString::fromLatin1(named.objectName);
  return names;
}

}  // namespace trinero
