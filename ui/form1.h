// form1.h: the game's one window. It lays out the table, the score panels,
// the banner and the menu, carries out the table operations on them
// (form1_operations.cpp), and passes every click, menu command and timer tick to
// the rules.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

#include "game/game_table.h"
#include "ui/announcer.h"
#include "ui/error_box.h"
#include "ui/number_font.h"
#include "ui/schedule.h"
#include "ui/table_view.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;

namespace trinero {

class CardFace;
class CardNumber;
class CardPanel;
class PictureBox;
class PictureList;
class RaisedPanel;
class SoundOutput;
class SoundPlayer;
class TickTimer;

// The clock every deal is seeded from.
class SystemClock : public SecondsClock {
 public:
  std::int64_t now() override;
};

class TForm1 : public QMainWindow, public TableView, private TableOperations {
 public:
  // Builds every control, then runs the start-up (FormCreate). An error of
  // the start-up goes to `report`; the window still opens.
  TForm1(ErrorSink report, SecondsClock& clock);
  ~TForm1() override;

  // Event handlers, each run under the error guard.
  void FormCreate();
  void Pnl_card_Click(int p);  // a click on card p's panel or face
  void Mmn_startClick();
  void Mmn_endClick();
  void Tmr_backTimer();
  void Tmr_cpTimer();

  const GameTable& game() const { return game_; }

  // The table as it shows, for the screen reader's layer, from the game's state.
  TableSnapshot snapshot() const override;
  const TableControls& controls() const override { return controls_; }
  void pressCard(int p) override;

 private:
  // The steps of building the window, in order.
  void prepareForScreenReaders();
  void setUpWindow();
  QWidget* buildClientArea();
  void buildTable(QWidget* client);
  void buildMenu();
  void buildTimers();
  void buildSoundPlayers();
  void lockCardsUntilTheFirstDeal();
  void placeWindow();
  // What waits for the first frame: the sound device and the numbers' fonts.
  void afterFirstFrame();

  void useNumberFonts();
  void setNumberFont(CardNumber* number);
  static QString markerGlyph(Marker marker);
  void handle(void (GameTable::*handler)());
  void runEvent(const std::function<void()>& handler);

  // The table operations.
  void FaceUp(std::int32_t p) override;
  void FaceDown(std::int32_t p) override;
  void LockCard(std::int32_t p) override;
  void UnlockCard(std::int32_t p) override;
  void ShowPoints(std::int32_t point0, std::int32_t point1) override;
  void SetMarkers(Marker marker0, Marker marker1) override;
  void ShowBanner(std::string_view text) override;
  void HideBanner() override;
  void PlayTurnUp() override;
  void PlayOk() override;
  void OpenSounds() override;
  void SetModeMenu(bool on) override;
  void CheckModeItem(std::int32_t m) override;
  void LoadPictures() override;
  void DrawFaces(const CardRow& card_pic) override;
  void SetNumbers(const CardRow& card_pic) override;
  void SetBackTimer(bool on) override;
  void SetCpTimer(bool on) override;

  ErrorSink report_;
  GameTable game_;
  const QString data_folder_;  // what goes before "date/...", chosen once
  std::unique_ptr<SoundOutput> sound_output_;
  RealTime real_time_;
  AccessibilityBridgeLine screen_reader_;
  TableAnnouncer announcer_{*this, real_time_, screen_reader_};
  TableControls controls_;
  NumberFonts number_fonts_;
  bool number_fonts_used_ = false;  // each number drawn in its own font

  std::array<CardPanel*, kCards> Pnl_card{};
  std::array<CardFace*, kCards> Img_cpic{};
  std::array<CardNumber*, kCards> Lbl_nbr{};
  std::array<QLabel*, kPlayers> Lbl_pnt{};
  std::array<QLabel*, kPlayers> Lbl_turn{};
  RaisedPanel* Pnl_bf = nullptr;
  QLabel* Lbl_bf = nullptr;
  PictureBox* Img_bpic = nullptr;

  QMenu* Mmn_mode = nullptr;
  std::array<QAction*, kModes> Mmn_modeItem{};  // Mmn_2p, Mmn_cp_1 .. Mmn_cp_3

  TickTimer* Tmr_back = nullptr;
  TickTimer* Tmr_cp = nullptr;
  SoundPlayer* Mpr_turnup = nullptr;
  SoundPlayer* Mpr_ok = nullptr;
  PictureList* Iml_pic = nullptr;
};

}  // namespace trinero
