// floor_window.cpp: the floor the game's start-up is measured against: a bare
// window with the same menu and the same twenty panels and labels, and no
// game, pictures or sounds.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("トリネロ！神経衰弱"));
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
  client->setFixedSize(640, 460);
  QFont number = font;
  number.setPixelSize(27);
  number.setBold(true);
  for (int p = 0; p < 20; ++p) {
    auto* panel = new QFrame(client);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(88 + 96 * (p % 5), 16 + 112 * (p / 5), 89, 105);
    auto* label = new QLabel(QString::number(p % 10 + 1), panel);
    label->setGeometry(64, 80, 25, 25);
    label->setFont(number);
    label->hide();
  }
  for (int player = 0; player < 2; ++player) {
    auto* panel = new QFrame(client);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(player == 0 ? 16 : 568, 208, 65, 57);
    (new QLabel(QStringLiteral("%1P").arg(player + 1), panel))->move(8, 8);
    auto* points = new QLabel(QStringLiteral("0"), panel);
    points->setFont(number);
    points->move(24, 24);
  }
  window.setCentralWidget(client);
  window.move(192, 108);
  window.show();
  return QApplication::exec();
}
