// The game window: where everything lies, what it says, and what a player
// sees when cards are clicked, on the offscreen platform.
#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "files/card_picture.h"
#include "ui/card_controls.h"
#include "ui/picture_list.h"
#include "window_fixture.h"

using trinero::CardFace;
using trinero::CardNumber;
using trinero::CardPanel;
using trinero::PictureBox;
using trinero::TForm1;
using trinero::testing::cardsOf;
using trinero::testing::child;
using trinero::testing::kKnownDeal;
using trinero::testing::WindowInFolder;

namespace {

QString textOf(QObject& form, const QString& name) {
  return child<QLabel>(form, name)->text();
}

void clickCard(TForm1& form, int p) {
  QWidget* panel = child(form, QStringLiteral("Pnl_card_%1").arg(p));
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(20, 20));
}

// What is wrong with how a number sits in its white square: ink on its left or
// right edge, or much more white left of it than right; empty when it is drawn
// whole and in the middle.
QString numberMisdrawn(QLabel* label) {
  const QImage square = label->grab().toImage();
  if (square.size() != QSize(25, 25)) return QStringLiteral("a square of another size");
  int left = square.width(), right = -1;
  for (int y = 0; y < square.height(); ++y) {
    for (int x = 0; x < square.width(); ++x) {
      if (square.pixelColor(x, y) == QColor(Qt::white)) continue;
      left = qMin(left, x);
      right = qMax(right, x);
    }
  }
  // The offscreen platform draws with the fonts installed, as a desktop does.
  const QString where = QStringLiteral("\"%1\": ink at x %2..%3 in %4 at stretch %5")
                            .arg(label->text())
                            .arg(left)
                            .arg(right)
                            .arg(QFontInfo(label->font()).family())
                            .arg(label->font().stretch());
  if (right < 0) return QStringLiteral("no ink at all");
  if (left <= 0 || right >= square.width() - 1) return where;
  const int room_left = left, room_right = square.width() - 1 - right;
  if (qAbs(room_left - room_right) > 2) return where;
  return {};
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void layout_data();
  void layout();
  void windowPlaceSizeAndTitle();
  void captions_data();
  void captions();
  void freshStart();
  void clickOnPanelAndOnFaceReachTheSameCard_data();
  void clickOnPanelAndOnFaceReachTheSameCard();
  void turningUpShowsThePictureAndNumberDealt_data();
  void turningUpShowsThePictureAndNumberDealt();
  void numberFitsItsSquare_data();
  void numberFitsItsSquare();
  void missIsLockedThenTurnedBackByTheTick();
  void lastPairShowsBannerAndMarkers();
  void modeMenuGreyedDuringTheComputersTurn();
  void modeMenuOpenWhenTheComputerStartsIsClosed();
  void modeItemsAreOneExclusiveGroup();
  void pointsLabelSizesToItsText();
  void startUpWithAPictureMissing();
  void startUpWithNoDateFolder();
  void startUpWithThePairSoundMissing();
  void lockingChangesNothingSeen();
  void missingPicturesShowWhiteFacesWithTheirNumbers_data();
  void missingPicturesShowWhiteFacesWithTheirNumbers();
  void noCardTakesAClickBeforeTheFirstDeal_data();
  void noCardTakesAClickBeforeTheFirstDeal();
  void endClosesTheWindow();
};

void WindowTest::layout_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  QTest::newRow("card 0") << "Pnl_card_0" << QRect(88, 16, 89, 105);
  QTest::newRow("card 7") << "Pnl_card_7" << QRect(280, 128, 89, 105);
  QTest::newRow("card 19") << "Pnl_card_19" << QRect(472, 352, 89, 105);
  QTest::newRow("face 7") << "Img_cpic_7" << QRect(0, 0, 89, 105);
  QTest::newRow("number 7") << "Lbl_nbr_7" << QRect(64, 80, 25, 25);
  QTest::newRow("1P panel") << "Panel1" << QRect(16, 208, 65, 57);
  QTest::newRow("2P panel") << "Panel2" << QRect(568, 206, 65, 57);
  QTest::newRow("1P marker") << "Lbl_turn_0" << QRect(40, 184, 17, 17);
  QTest::newRow("2P marker") << "Lbl_turn_1" << QRect(592, 184, 17, 17);
  QTest::newRow("banner") << "Pnl_bf" << QRect(120, 192, 417, 81);
  QTest::newRow("banner text") << "Lbl_bf" << QRect(8, 9, 401, 64);
}

void WindowTest::layout() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  WindowInFolder w;
  TForm1& form = w.open();
  QCOMPARE(child(form, name)->geometry(), geometry);
}

void WindowTest::windowPlaceSizeAndTitle() {
  WindowInFolder w;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.windowTitle(), QStringLiteral("トリネロ！神経衰弱"));
  QCOMPARE(form.pos(), QPoint(192, 108));
  QCOMPARE(child(form, QStringLiteral("Client"))->size(), QSize(640, 460));
  QCOMPARE(form.centralWidget()->size(), QSize(640, 460));  // the area below the menu bar

  // A window made smaller keeps every control in place and scrolls.
  form.resize(300, 200);
  QTRY_VERIFY(
      child<QScrollArea>(form, QStringLiteral("ClientArea"))->verticalScrollBar()->isVisible());
  QCOMPARE(child(form, QStringLiteral("Pnl_card_19"))->pos(), QPoint(472, 352));
}

void WindowTest::captions_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::newRow("system") << "N1"
                          << "システム";
  QTest::newRow("start") << "Mmn_start"
                         << "スタート";
  QTest::newRow("end") << "Mmn_end"
                       << "終了";
  QTest::newRow("mode") << "Mmn_mode"
                        << "モード";
  QTest::newRow("2P") << "Mmn_2p"
                      << "２P";
  QTest::newRow("easy") << "Mmn_cp_1"
                        << "CP(EASY)";
  QTest::newRow("normal") << "Mmn_cp_2"
                          << "CP（NORMAL)";
  QTest::newRow("hard") << "Mmn_cp_3"
                        << "CP（HARD)";
  QTest::newRow("1P") << "Label1"
                      << "1P";
  QTest::newRow("2P label") << "Label2"
                            << "2P";
}

void WindowTest::captions() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  WindowInFolder w;
  TForm1& form = w.open();
  QObject* control = form.findChild<QObject*>(name);
  QVERIFY(control);
  QString shown;
  if (auto* menu = qobject_cast<QMenu*>(control)) shown = menu->title();
  if (auto* action = qobject_cast<QAction*>(control)) shown = action->text();
  if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
  QCOMPARE(shown, caption);
  if (auto* action = qobject_cast<QAction*>(control)) QVERIFY(action->shortcut().isEmpty());
}

void WindowTest::freshStart() {
  WindowInFolder w;
  TForm1& form = w.open();
  QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join(u'|')));
  QCOMPARE(textOf(form, "Lbl_pnt_0"), QStringLiteral("0"));
  QCOMPARE(textOf(form, "Lbl_pnt_1"), QStringLiteral("0"));
  QCOMPARE(textOf(form, "Lbl_turn_0"), QStringLiteral("●"));
  QCOMPARE(textOf(form, "Lbl_turn_1"), QString());
  QVERIFY(child(form, "Pnl_bf")->isHidden());
  QVERIFY(child<QAction>(form, "Mmn_2p")->isChecked());
  QVERIFY(child<QMenu>(form, "Mmn_mode")->menuAction()->isEnabled());
  for (int p = 0; p < 20; ++p) {
    QVERIFY(child(form, QStringLiteral("Img_cpic_%1").arg(p))->isHidden());
    QVERIFY(child(form, QStringLiteral("Lbl_nbr_%1").arg(p))->isHidden());
    QVERIFY(child(form, QStringLiteral("Pnl_card_%1").arg(p))->isEnabled());
    // Each of a card's controls knows the card's position.
    QCOMPARE(child<CardPanel>(form, QStringLiteral("Pnl_card_%1").arg(p))->position(), p);
    QCOMPARE(child<CardFace>(form, QStringLiteral("Img_cpic_%1").arg(p))->position(), p);
    QCOMPARE(child<CardNumber>(form, QStringLiteral("Lbl_nbr_%1").arg(p))->position(), p);
  }
}

void WindowTest::clickOnPanelAndOnFaceReachTheSameCard_data() {
  QTest::addColumn<int>("card");
  QTest::addColumn<bool>("onFace");
  QTest::newRow("panel 7") << 7 << false;
  QTest::newRow("face 7") << 7 << true;
  QTest::newRow("panel 19") << 19 << false;
  QTest::newRow("face 0") << 0 << true;
}

void WindowTest::clickOnPanelAndOnFaceReachTheSameCard() {
  QFETCH(int, card);
  QFETCH(bool, onFace);
  WindowInFolder w;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const QString name = onFace ? QStringLiteral("Img_cpic_%1") : QStringLiteral("Pnl_card_%1");
  QWidget* target = child(form, name.arg(card));
  // A face shows only on a card that is up, or on the undealt table after a
  // failed start-up, and both are locked: play never lets a face take a
  // click. Show one on a face-down card by hand to see where its click goes.
  if (onFace) target->show();
  QCOMPARE(form.childAt(form.mapFromGlobal(target->mapToGlobal(QPoint(10, 10)))), target);
  QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10));
  QCOMPARE(form.game().state().up_count, 1);
  QCOMPARE(form.game().state().up_card[0], card);
  // A second click on the same card does nothing: it is locked.
  QTest::mouseClick(child(form, QStringLiteral("Pnl_card_%1").arg(card)), Qt::LeftButton, {},
                    QPoint(10, 10));
  QCOMPARE(form.game().state().up_count, 1);
}

void WindowTest::turningUpShowsThePictureAndNumberDealt_data() {
  QTest::addColumn<int>("card");
  QTest::newRow("card 0, picture 9") << 0;
  QTest::newRow("card 7, picture 6") << 7;
  QTest::newRow("card 14, picture 0") << 14;
}

void WindowTest::turningUpShowsThePictureAndNumberDealt() {
  QFETCH(int, card);
  WindowInFolder w;
  TForm1& form = w.open();
  clickCard(form, card);
  const int picture = kKnownDeal[card];
  auto* face = child<PictureBox>(form, QStringLiteral("Img_cpic_%1").arg(card));
  auto* number = child<QLabel>(form, QStringLiteral("Lbl_nbr_%1").arg(card));
  QVERIFY(face->isVisible() || !face->isHidden());
  QVERIFY(!number->isHidden());
  QCOMPARE(number->text(), QString::number(picture + 1));
  const QImage expected =
      trinero::loadBitmap(QStringLiteral("date/pic/pic_%1.bmp").arg(picture)).image;
  QCOMPARE(face->picture(), expected);
  QVERIFY(!child(form, QStringLiteral("Pnl_card_%1").arg(card))->isEnabled());
}

void WindowTest::numberFitsItsSquare_data() {
  QTest::addColumn<int>("number");
  QTest::addColumn<bool>("asDesigned");  // every one digit fits in the face as designed
  for (int n = 1; n <= 10; ++n) QTest::newRow(qPrintable(QString::number(n))) << n << (n < 10);
}

// The number in the white square is drawn whole: no ink on its left or right
// edge, and about as much white left of it as right. Only a number the face as
// designed draws too wide for the square is narrowed; the others keep that face.
void WindowTest::numberFitsItsSquare() {
  QFETCH(int, number);
  QFETCH(bool, asDesigned);
  WindowInFolder w;
  TForm1& form = w.open();
  const int card = cardsOf(number - 1).first();
  clickCard(form, card);
  auto* label = child<QLabel>(form, QStringLiteral("Lbl_nbr_%1").arg(card));
  QCOMPARE(label->text(), QString::number(number));
  QVERIFY(label->font().bold());
  const QString misdrawn = numberMisdrawn(label);
  QVERIFY2(misdrawn.isEmpty(), qPrintable(misdrawn));

  // The points are drawn in the numbers' face as designed.
  const QFont designed = child<QLabel>(form, "Lbl_pnt_0")->font();
  if (asDesigned) {
    QCOMPARE(label->font(), designed);
    return;
  }
  // Two pixels of the square are kept white at each side.
  const int designedInk = QFontMetrics(designed).tightBoundingRect(label->text()).width();
  if (designedInk <= 25 - 4) {
    QCOMPARE(label->font(), designed);
  } else {
    QVERIFY2(label->font().stretch() > 0 && label->font().stretch() < QFont::Unstretched,
             qPrintable(QStringLiteral("stretch %1").arg(label->font().stretch())));
  }
  // The fonts the tests install draw "10" too wide as designed.
  if (QFontInfo(designed).family() == QStringLiteral("IPAPGothic")) QVERIFY(designedInk > 25 - 4);
}

void WindowTest::missIsLockedThenTurnedBackByTheTick() {
  WindowInFolder w;
  TForm1& form = w.open();
  clickCard(form, 0);  // picture 9
  clickCard(form, 1);  // picture 3: a miss
  QVERIFY(child<QTimer>(form, "Tmr_back")->isActive());
  clickCard(form, 2);  // no third card while the miss is on show
  QCOMPARE(form.game().state().up_count, 2);
  QVERIFY(child(form, "Img_cpic_2")->isHidden());

  form.Tmr_backTimer();
  QVERIFY(!child<QTimer>(form, "Tmr_back")->isActive());
  QVERIFY(child(form, "Img_cpic_0")->isHidden());
  QVERIFY(child(form, "Lbl_nbr_1")->isHidden());
  QCOMPARE(textOf(form, "Lbl_turn_0"), QString());
  QCOMPARE(textOf(form, "Lbl_turn_1"), QStringLiteral("●"));
  QVERIFY(child(form, "Pnl_card_2")->isEnabled());
}

void WindowTest::lastPairShowsBannerAndMarkers() {
  WindowInFolder w;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  for (int k = 0; k < 10; ++k) {
    for (int p : cardsOf(k)) clickCard(form, p);
  }
  QCOMPARE(textOf(form, "Lbl_pnt_0"), QStringLiteral("10"));
  QCOMPARE(textOf(form, "Lbl_pnt_1"), QStringLiteral("0"));
  QCOMPARE(textOf(form, "Lbl_turn_0"), QStringLiteral("★"));
  QCOMPARE(textOf(form, "Lbl_turn_1"), QString());
  QVERIFY(child(form, "Pnl_bf")->isVisible());
  QCOMPARE(textOf(form, "Lbl_bf"), QStringLiteral("1P WIN!"));
  // The banner lies over the middle of rows two and three.
  QWidget* client = child(form, "Client");
  QCOMPARE(client->childAt(300, 230), child(form, "Lbl_bf"));
  QVERIFY(child(form, "Pnl_card_7")->geometry().intersects(child(form, "Pnl_bf")->geometry()));
  QVERIFY(child(form, "Pnl_card_12")->geometry().intersects(child(form, "Pnl_bf")->geometry()));

  // "スタート" hides it again and gives 1P the move.
  child<QAction>(form, "Mmn_start")->trigger();
  QVERIFY(child(form, "Pnl_bf")->isHidden());
  QCOMPARE(textOf(form, "Lbl_turn_0"), QStringLiteral("●"));
  QCOMPARE(client->childAt(300, 230), child(form, "Pnl_card_7"));
}

void WindowTest::modeMenuGreyedDuringTheComputersTurn() {
  WindowInFolder w;
  TForm1& form = w.open();
  child<QAction>(form, "Mmn_cp_3")->trigger();
  QVERIFY(child<QAction>(form, "Mmn_cp_3")->isChecked());
  QVERIFY(!child<QAction>(form, "Mmn_2p")->isChecked());
  clickCard(form, 0);
  clickCard(form, 1);  // a miss
  form.Tmr_backTimer();
  QAction* modeMenu = child<QMenu>(form, "Mmn_mode")->menuAction();
  QVERIFY(!modeMenu->isEnabled());
  QVERIFY(child<QTimer>(form, "Tmr_cp")->isActive());
  QVERIFY(!child(form, "Pnl_card_5")->isEnabled());
  // The computer plays on until it misses; then the menu comes back.
  for (int tick = 0; tick < 40 && form.game().state().turn == 1; ++tick) {
    if (child<QTimer>(form, "Tmr_cp")->isActive()) {
      form.Tmr_cpTimer();
    } else {
      form.Tmr_backTimer();
    }
  }
  QCOMPARE(form.game().state().turn, 0);
  QVERIFY(modeMenu->isEnabled());
  QVERIFY(child<QAction>(form, "Mmn_cp_3")->isChecked());
}

void WindowTest::modeItemsAreOneExclusiveGroup() {
  WindowInFolder w;
  TForm1& form = w.open();
  const QStringList items{"Mmn_2p", "Mmn_cp_1", "Mmn_cp_2", "Mmn_cp_3"};
  for (int m = 0; m < items.size(); ++m) {
    child<QAction>(form, items[m])->trigger();
    QCOMPARE(form.game().state().mode, m);
    for (int other = 0; other < items.size(); ++other) {
      QCOMPARE(child<QAction>(form, items[other])->isChecked(), other == m);
    }
  }
}

void WindowTest::pointsLabelSizesToItsText() {
  WindowInFolder w;
  TForm1& form = w.open();
  for (int k = 0; k < 10; ++k) {
    for (int p : cardsOf(k)) clickCard(form, p);
  }
  QLabel* ten = child<QLabel>(form, "Lbl_pnt_0");
  QLabel* zero = child<QLabel>(form, "Lbl_pnt_1");
  QCOMPARE(ten->pos(), QPoint(24, 24));
  QCOMPARE(zero->pos(), QPoint(24, 24));
  QVERIFY(ten->width() > zero->width());
}

void WindowTest::startUpWithAPictureMissing() {
  WindowInFolder w({QStringLiteral("pic/pic_3.bmp")});
  TForm1& form = w.open();
  QCOMPARE(w.errors, QStringList{QStringLiteral("ファイル date/pic/pic_3.bmp は開けません")});
  QCOMPARE(child<trinero::PictureList>(form, "Iml_pic")->count(), 3);
  // The window as created: design-time numbers, points and markers.
  QCOMPARE(textOf(form, "Lbl_nbr_0"), QStringLiteral("10"));
  QCOMPARE(textOf(form, "Lbl_nbr_5"), QStringLiteral("13"));
  QCOMPARE(textOf(form, "Lbl_pnt_0"), QStringLiteral("10"));
  QCOMPARE(textOf(form, "Lbl_turn_1"), QStringLiteral("●"));
  QVERIFY(child<QAction>(form, "Mmn_2p")->isChecked());

  // "スタート" deals a playable game.
  child<QAction>(form, "Mmn_start")->trigger();
  for (int p : cardsOf(1)) clickCard(form, p);
  QCOMPARE(textOf(form, "Lbl_pnt_0"), QStringLiteral("1"));
  QCOMPARE(w.errors.size(), 1);
}

void WindowTest::startUpWithNoDateFolder() {
  WindowInFolder w({}, false);
  TForm1& form = w.open();
  QCOMPARE(w.errors.size(), 1);
  QVERIFY2(w.errors[0].contains(QStringLiteral("date/se/turn_up.wav")), qPrintable(w.errors[0]));
  QVERIFY(!child<QAction>(form, "Mmn_2p")->isChecked());
  QCOMPARE(textOf(form, "Lbl_pnt_1"), QStringLiteral("10"));
  QVERIFY(!child(form, "Img_cpic_4")->isHidden());

  // Without sounds the game still plays, silently.
  child<QAction>(form, "Mmn_start")->trigger();
  for (int p : cardsOf(2)) clickCard(form, p);
  QCOMPARE(textOf(form, "Lbl_pnt_0"), QStringLiteral("1"));
  QCOMPARE(w.errors.size(), 1);
}

void WindowTest::startUpWithThePairSoundMissing() {
  WindowInFolder w({QStringLiteral("se/ok.wav")});
  TForm1& form = w.open();
  QCOMPARE(w.errors.size(), 1);
  QVERIFY(w.errors[0].contains(QStringLiteral("date/se/ok.wav")));
  QCOMPARE(child<trinero::PictureList>(form, "Iml_pic")->count(), 0);
  child<QAction>(form, "Mmn_start")->trigger();
  const QList<int> pair = cardsOf(5);
  for (int p : pair) clickCard(form, p);
  // The pair is taken and scored although its sound cannot play.
  QCOMPARE(form.game().state().card_taken[pair[0]], 1);
  QCOMPARE(textOf(form, "Lbl_pnt_0"), QStringLiteral("1"));
  QVERIFY(!child<QTimer>(form, "Tmr_back")->isActive());
}

// The whole table as drawn on screen.
QImage grabTable(TForm1& form) {
  QWidget* client = child(form, "Client");
  return client->grab(QRect(88, 16, 473, 441)).toImage();
}

void WindowTest::lockingChangesNothingSeen() {
  WindowInFolder w;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // 1P takes picture 9 (cards 0 and 4) and misses; after the turn-back 2P, a
  // person, turns up card 3. Taken cards and the card up are locked, the rest
  // lie face down and unlocked.
  for (int p : cardsOf(9)) clickCard(form, p);
  clickCard(form, 2);
  clickCard(form, 1);
  form.Tmr_backTimer();
  clickCard(form, 3);
  QVERIFY(child(form, "Pnl_card_5")->isEnabled());
  const QImage unlocked = grabTable(form);

  // The computer takes over 2P's turn and locks the whole table; a player
  // must see no change.
  child<QAction>(form, "Mmn_cp_3")->trigger();
  for (int p = 0; p < 20; ++p) {
    QVERIFY(!child(form, QStringLiteral("Pnl_card_%1").arg(p))->isEnabled());
    QVERIFY(!child(form, QStringLiteral("Img_cpic_%1").arg(p))->isEnabled());
  }
  const QImage locked = grabTable(form);
  QCOMPARE(locked.size(), unlocked.size());
  int differing = 0;
  for (int y = 0; y < locked.height(); ++y) {
    for (int x = 0; x < locked.width(); ++x)
      differing += locked.pixel(x, y) != unlocked.pixel(x, y);
  }
  QCOMPARE(differing, 0);
}

void WindowTest::missingPicturesShowWhiteFacesWithTheirNumbers_data() {
  QTest::addColumn<QByteArray>("pic3");  // what stands in date/pic/pic_3.bmp; empty: nothing
  QTest::addColumn<QString>("error");
  QTest::newRow("missing") << QByteArray()
                           << QStringLiteral("ファイル date/pic/pic_3.bmp は開けません");
  QImage small(88, 105, QImage::Format_RGB32);
  small.fill(Qt::red);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  small.save(&buffer, "BMP");
  QTest::newRow("wrong size") << bmp << QStringLiteral("イメージサイズが正しくありません");
}

// Pictures 0 to 2 loaded, 3 to 9 did not: after "スタート" every card of a
// picture that did not load is white with its number, and no two cards of
// different numbers look alike.
void WindowTest::missingPicturesShowWhiteFacesWithTheirNumbers() {
  QFETCH(QByteArray, pic3);
  QFETCH(QString, error);
  WindowInFolder w({QStringLiteral("pic/pic_3.bmp")});
  if (!pic3.isEmpty()) w.write(QStringLiteral("date/pic/pic_3.bmp"), pic3);
  TForm1& form = w.open();
  QCOMPARE(w.errors, QStringList{error});
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  child<QAction>(form, "Mmn_start")->trigger();
  for (int k = 0; k < 10; ++k) {
    for (int p : cardsOf(k)) clickCard(form, p);
  }

  QList<QImage> cards;
  for (int p = 0; p < 20; ++p) {
    QVERIFY(!child(form, QStringLiteral("Img_cpic_%1").arg(p))->isHidden());
    cards << child(form, QStringLiteral("Pnl_card_%1").arg(p))->grab().toImage();
  }
  for (int p = 0; p < 20; ++p) {
    for (int q = p + 1; q < 20; ++q) {
      if (kKnownDeal[p] == kKnownDeal[q]) {
        QCOMPARE(cards[p], cards[q]);
      } else {
        QVERIFY2(cards[p] != cards[q], qPrintable(QStringLiteral("cards %1 and %2").arg(p).arg(q)));
      }
    }
    const QImage& face = child<PictureBox>(form, QStringLiteral("Img_cpic_%1").arg(p))->picture();
    if (kKnownDeal[p] < 3) {
      QCOMPARE(face,
               trinero::loadBitmap(QStringLiteral("date/pic/pic_%1.bmp").arg(kKnownDeal[p])).image);
    } else {
      QImage white(face.size(), face.format());
      white.fill(Qt::white);
      QCOMPARE(face, white);
    }
  }
}

void WindowTest::noCardTakesAClickBeforeTheFirstDeal_data() {
  QTest::addColumn<QStringList>("leaveOut");
  QTest::addColumn<bool>("withDate");
  QTest::newRow("no date folder") << QStringList() << false;
  QTest::newRow("turn-up sound missing") << QStringList{"se/turn_up.wav"} << true;
  QTest::newRow("pair sound missing") << QStringList{"se/ok.wav"} << true;
  QTest::newRow("picture missing") << QStringList{"pic/pic_3.bmp"} << true;
}

// A player opens モード in the second after a miss and keeps it open: the
// computer's start closes it, and a "２P" that still arrives hands 2P to a
// person at once instead of leaving the table locked with no timer running.
void WindowTest::modeMenuOpenWhenTheComputerStartsIsClosed() {
  WindowInFolder w;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  child<QAction>(form, "Mmn_cp_3")->trigger();
  clickCard(form, 0);
  clickCard(form, 1);  // a miss
  auto* mode = child<QMenu>(form, "Mmn_mode");
  form.menuBar()->setActiveAction(mode->menuAction());
  QTRY_VERIFY(mode->isVisible());

  form.Tmr_backTimer();
  QVERIFY(child<QTimer>(form, "Tmr_cp")->isActive());
  QVERIFY(!mode->isVisible());
  QVERIFY(!mode->menuAction()->isEnabled());

  child<QAction>(form, "Mmn_2p")->trigger();
  QCOMPARE(form.game().state().mode, 0);
  QCOMPARE(form.game().state().turn, 1);
  QVERIFY(!child<QTimer>(form, "Tmr_cp")->isActive());
  QVERIFY(!child<QTimer>(form, "Tmr_back")->isActive());
  QVERIFY(mode->menuAction()->isEnabled());
  for (int p = 0; p < 20; ++p)
    QVERIFY(child(form, QStringLiteral("Pnl_card_%1").arg(p))->isEnabled());
  clickCard(form, 2);
  QCOMPARE(form.game().state().up_count, 1);
}

// Start-up stopped before the first deal: the cards keep their look as
// created, and none of them takes a click until "スタート" deals a game.
void WindowTest::noCardTakesAClickBeforeTheFirstDeal() {
  QFETCH(QStringList, leaveOut);
  QFETCH(bool, withDate);
  QFont dealtTen;  // "10" as a turned-up card shows it
  {
    WindowInFolder dealt;
    TForm1& other = dealt.open();
    clickCard(other, 0);  // picture 9
    dealtTen = child<QLabel>(other, "Lbl_nbr_0")->font();
  }
  WindowInFolder w(leaveOut, withDate);
  TForm1& form = w.open();
  QCOMPARE(w.errors.size(), 1);
  // The texts the cards were created with show from the first frame, each in its
  // own font: whole and in the middle of its square.
  for (const char* name : {"Lbl_nbr_0", "Lbl_nbr_9"}) {
    auto* number = child<QLabel>(form, name);
    QVERIFY(!number->isHidden());
    QCOMPARE(number->font().pixelSize(), 27);
    QVERIFY(number->font().bold());
    const QString misdrawn = numberMisdrawn(number);
    QVERIFY2(misdrawn.isEmpty(), qPrintable(misdrawn));
  }
  QCOMPARE(child<QLabel>(form, "Lbl_nbr_0")->font(), dealtTen);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const QImage before = grabTable(form);
  for (int p = 0; p < 20; ++p) {
    clickCard(form, p);
    QTest::mouseClick(child(form, QStringLiteral("Img_cpic_%1").arg(p)), Qt::LeftButton, {},
                      QPoint(10, 10));
  }
  QCOMPARE(form.game().state().up_count, 0);
  QCOMPARE(form.game().state().point[0], 0);
  QCOMPARE(textOf(form, "Lbl_pnt_0"), QStringLiteral("10"));
  QCOMPARE(textOf(form, "Lbl_nbr_0"), QStringLiteral("10"));
  QCOMPARE(textOf(form, "Lbl_nbr_9"), QStringLiteral("13"));
  QCOMPARE(textOf(form, "Lbl_turn_0"), QStringLiteral("●"));
  QCOMPARE(textOf(form, "Lbl_turn_1"), QStringLiteral("●"));
  QCOMPARE(grabTable(form), before);
  QVERIFY(!child<QTimer>(form, "Tmr_back")->isActive());

  child<QAction>(form, "Mmn_start")->trigger();
  clickCard(form, 7);
  QCOMPARE(form.game().state().up_count, 1);
  QVERIFY(!child(form, "Lbl_nbr_7")->isHidden());
  QCOMPARE(textOf(form, "Lbl_nbr_7"), QStringLiteral("7"));
  QCOMPARE(w.errors.size(), 1);
}

void WindowTest::endClosesTheWindow() {
  WindowInFolder w;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  child<QAction>(form, "Mmn_end")->trigger();
  QVERIFY(!form.isVisible());
}

QTEST_MAIN(WindowTest)

#include "window_test.moc"
