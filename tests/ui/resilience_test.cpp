// Damaged pictures and sounds, and rough play on the real window: start-up
// stops at the file that is wrong, and play never breaks. The readers' and the
// error box's verdict on every damaged file are tested without a window, and
// what reaches the sound device in tests/audio.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QtTest>
#include <random>

#include "file_writers.h"
#include "ui/picture_list.h"
#include "window_fixture.h"

using trinero::TForm1;
using trinero::testing::bitmap;
using trinero::testing::child;
using trinero::testing::testPicture;
using trinero::testing::WindowInFolder;

class ResilienceTest : public QObject {
  Q_OBJECT

 private slots:
  void damagedFileStopsStartUp_data();
  void damagedFileStopsStartUp();
  void roughPlay_data();
  void roughPlay();
};

void ResilienceTest::damagedFileStopsStartUp_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("error");
  QTest::addColumn<int>("pictures");  // loaded before start-up stopped
  QTest::newRow("picture 2 not a bitmap")
      << "pic/pic_2.bmp" << QByteArray("GIF89a this is no bitmap at all").repeated(20)
      << QStringLiteral("ビットマップイメージが不正です") << 2;
  QTest::newRow("picture 2 of the wrong size")
      << "pic/pic_2.bmp" << bitmap(testPicture({88, 105}))
      << QStringLiteral("イメージサイズが正しくありません") << 2;
  QTest::newRow("pair sound not RIFF")
      << "se/ok.wav" << QByteArray("ID3\x03 an mp3 perhaps").repeated(10)
      << QStringLiteral(
             "サウンド ファイル date/se/ok.wav を開けません: WAVE 形式のサウンドではありません")
      << 0;
}

// The window tells the player what is wrong with a damaged file and stops its
// start-up there: pictures before it stay loaded, nothing of the bad file is,
// and no game is dealt.
void ResilienceTest::damagedFileStopsStartUp() {
  QFETCH(QString, file);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, error);
  QFETCH(int, pictures);
  WindowInFolder w({file});
  w.write(QStringLiteral("date/") + file, bytes);
  TForm1& form = w.open();
  QCOMPARE(w.errors, QStringList{error});
  QCOMPARE(child<trinero::PictureList>(form, "Iml_pic")->count(), pictures);
  QCOMPARE(form.game().state().point[0], 0);
  QCOMPARE(child<QLabel>(form, "Lbl_pnt_0")->text(), QStringLiteral("10"));
}

void ResilienceTest::roughPlay_data() {
  QTest::addColumn<int>("seed");
  for (int seed = 1; seed <= 12; ++seed)
    QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Bursts of clicks, double clicks, "スタート" and mode changes at any moment,
// ticks of whichever timer runs; after every step the window shows exactly
// what the rules hold.
void ResilienceTest::roughPlay() {
  QFETCH(int, seed);
  WindowInFolder w;
  w.clock.seconds += seed;
  TForm1& form = w.open();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  std::mt19937 events(static_cast<unsigned>(seed));
  auto* back = child<QTimer>(form, "Tmr_back");
  auto* cp = child<QTimer>(form, "Tmr_cp");
  QAction* modeMenu = child<QMenu>(form, "Mmn_mode")->menuAction();
  const QStringList modeItems{"Mmn_2p", "Mmn_cp_1", "Mmn_cp_2", "Mmn_cp_3"};
  const auto card = [&](int p) { return child(form, QStringLiteral("Pnl_card_%1").arg(p)); };

  for (int step = 0; step < 400; ++step) {
    const int kind = int(events() % 100);
    if (kind < 30) {  // a burst of clicks within one frame
      for (int i = 0; i < 6; ++i)
        QTest::mouseClick(card(int(events() % 20)), Qt::LeftButton, {}, QPoint(30, 40));
    } else if (kind < 40) {
      QTest::mouseDClick(card(int(events() % 20)), Qt::LeftButton, {}, QPoint(30, 40));
    } else if (kind < 45) {
      child<QAction>(form, "Mmn_start")->trigger();
    } else if (kind < 55) {
      if (modeMenu->isEnabled()) child<QAction>(form, modeItems[int(events() % 4)])->trigger();
    } else if (back->isActive() && (!cp->isActive() || events() % 2)) {
      form.Tmr_backTimer();
    } else if (cp->isActive()) {
      form.Tmr_cpTimer();
    }

    const trinero::GameState& s = form.game().state();
    int upInTry = 0;
    for (int p = 0; p < 20; ++p) {
      const bool inTry =
          (s.up_count > 0 && s.up_card[0] == p) || (s.up_count > 1 && s.up_card[1] == p);
      const bool up = inTry || s.card_taken[p] == 1;
      QCOMPARE(!child(form, QStringLiteral("Img_cpic_%1").arg(p))->isHidden(), up);
      QCOMPARE(!child(form, QStringLiteral("Lbl_nbr_%1").arg(p))->isHidden(), up);
      if (up) QVERIFY(!card(p)->isEnabled());
      if (!child(form, QStringLiteral("Img_cpic_%1").arg(p))->isHidden() && s.card_taken[p] == 0)
        ++upInTry;
    }
    QVERIFY(upInTry <= 2);
    QCOMPARE(child<QLabel>(form, "Lbl_pnt_0")->text(), QString::number(s.point[0]));
    QCOMPARE(child<QLabel>(form, "Lbl_pnt_1")->text(), QString::number(s.point[1]));
    // Greyed for the computer's whole turn, its last second included.
    if (cp->isActive()) QVERIFY(!modeMenu->isEnabled());
    if (!cp->isActive() && !back->isActive()) QVERIFY(modeMenu->isEnabled());
    QVERIFY(!(back->isActive() && cp->isActive()));
    QVERIFY(child<QAction>(form, modeItems[s.mode])->isChecked());
    if (!back->isActive() && s.game_end == 0) {
      QCOMPARE(child<QLabel>(form, "Lbl_turn_0")->text(),
               s.turn == 0 ? QStringLiteral("●") : QString());
      QCOMPARE(child<QLabel>(form, "Lbl_turn_1")->text(),
               s.turn == 1 ? QStringLiteral("●") : QString());
    }
  }
  QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join(u'|')));
}

QTEST_MAIN(ResilienceTest)
#include "resilience_test.moc"
