// floor_window.cpp: the floor the game's start-up is measured against: a bare
// window with the same menu and the same twenty panels and labels, in the same
// places, and no game, pictures or sounds.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include "files/game_name.h"
#include "ui/table_geometry.h"

using namespace trinero;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QString::fromUtf8(trinero::kTitle));
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
  font.setPixelSize(12);
  window.setFont(font);
  QMenu* system = window.menuBar()->addMenu(QStringLiteral("システム"));
  system->addAction(QStringLiteral("スタート"));
  system->addAction(QStringLiteral("終了"));
  QMenu* mode = window.menuBar()->addMenu(QStringLiteral("モード"));
  for (const char* item : {"２P", "CP(EASY)", "CP（NORMAL)", "CP（HARD)"}) {
    mode->addAction(QString::fromUtf8(item))->setCheckable(true);
  }
  auto* client = new QWidget;
  client->setFixedSize(kClientWidth, kClientHeight);
  QFont number = font;
  number.setPixelSize(27);
  number.setBold(true);
  for (int p = 0; p < kCards; ++p) {
    auto* panel = new QFrame(client);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(cardRect(p));
    auto* label = new QLabel(QString::number(p % 10 + 1), panel);
    label->setGeometry(numberRect());
    label->setFont(number);
    label->hide();
  }
  for (int player = 0; player < kPlayers; ++player) {
    auto* panel = new QFrame(client);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(player == 0 ? kScore1PLeft : kScore2PLeft,
                       player == 0 ? kScore1PTop : kScore2PTop, kScoreWidth, kScoreHeight);
    (new QLabel(QStringLiteral("%1P").arg(player + 1), panel))
        ->move(kPlayerNameLeft, kPlayerNameTop);
    auto* points = new QLabel(QStringLiteral("0"), panel);
    points->setFont(number);
    points->move(kPointsLeft, kPointsTop);
  }
  window.setCentralWidget(client);
  window.move(kWindowLeft, kWindowTop);
  window.show();
  return QApplication::exec();
}
