// form1.cpp: the window built in steps: its controls, where they lie and what
// they look like, its menu, timers and sound players; and the events it hands to
// the rules.
#include "ui/form1.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <algorithm>
#include <ctime>

#include "audio/sound_output.h"
#include "audio/sound_player.h"
#include "cpu/computer_choice.h"
#include "files/data_folder.h"
#include "files/game_name.h"
#include "ui/accessibility_bus.h"
#include "ui/accessible_menus.h"
#include "ui/accessible_table.h"
#include "ui/announcement_board.h"
#include "ui/card_controls.h"
#include "ui/first_frame.h"
#include "ui/game_font.h"
#include "ui/menu_words.h"
#include "ui/picture_list.h"
#include "ui/table_geometry.h"
#include "ui/table_words.h"
#include "ui/tick_timer.h"

namespace trinero {

namespace {

// Panels lie one above the other in the order the table was first laid out:
// the first column top to bottom, then the rest row by row.
constexpr std::array<int, kCards> kStackingOrder{0, 5, 10, 15, 1,  2,  3,  4,  6,  7,
                                                 8, 9, 11, 12, 13, 14, 16, 17, 18, 19};

const char* const kModeItemNames[kModes] = {"Mmn_2p", "Mmn_cp_1", "Mmn_cp_2", "Mmn_cp_3"};
const char* const kModeCaptions[kModes] = {"２P", "CP(EASY)", "CP（NORMAL)", "CP（HARD)"};

// What the controls read as designed. Start-up writes the game over them; a start-up
// that stops before the first deal leaves them showing.
const char* const kDesignedNumberOfCard0 = "10";
const char* const kDesignedNumber = "13";  // on every other card
const char* const kDesignedPoints = "10";
const Marker kDesignedMarker = Marker::Turn;  // "●" above both score panels
const char* const kDesignedBanner = "YOU WIN!";

QLabel* makeLabel(const char* name, const QString& text, QRect geometry, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  return label;
}

// A palette in which a disabled control looks as it does enabled.
QPalette lockedLooksUnlocked(QPalette look) {
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto r = static_cast<QPalette::ColorRole>(role);
    look.setBrush(QPalette::Disabled, r, look.brush(QPalette::Active, r));
  }
  return look;
}

}  // namespace

std::int64_t SystemClock::now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

TForm1::TForm1(ErrorSink report, SecondsClock& clock)
    : report_(std::move(report)),
      game_(*this, clock, ChooseCard),
      data_folder_(gameDataFolder()),
      sound_output_(new SoundOutput) {
  prepareForScreenReaders();
  setUpWindow();
  QWidget* client = buildClientArea();
  buildTable(client);
  buildMenu();
  buildTimers();
  buildSoundPlayers();
  // Nothing but the window before its first frame; the rest waits for it.
  afterFirstPaint(client, [this] { afterFirstFrame(); });
  Iml_pic = new PictureList(this);
  lockCardsUntilTheFirstDeal();
  placeWindow();

  FormCreate();
  // Numbers the table shows from the start (the texts as designed, when no deal
  // was made) are drawn in their own fonts from the first frame.
  if (std::any_of(Lbl_nbr.begin(), Lbl_nbr.end(), [](QLabel* n) { return !n->isHidden(); }))
    useNumberFonts();
}

TForm1::~TForm1() = default;

// Before the first control: the accessibility bus reached as a screen reader meant
// it, and the table's controls and the menus given what a screen reader asks of them.
void TForm1::prepareForScreenReaders() {
  reachTheBusThroughTheSession();
  installTableInterfaces();
  installMenuInterfaces();
}

void TForm1::setUpWindow() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kTitle));
  // A screen reader is told the game's name in words its voice can say.
  setAccessibleName(gameTitle());
  setFont(gameFont(kWindowFontHeight, false));
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
}

// The area below the menu bar and the table in it.
QWidget* TForm1::buildClientArea() {
  // The controls keep their places when the window is resized; scroll bars
  // appear when it is smaller than the table.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ClientArea"));
  scroll->setFrameShape(QFrame::NoFrame);
  auto* client = new QWidget;
  client->setObjectName(QStringLiteral("Client"));
  client->setFixedSize(kClientWidth, kClientHeight);
  // A locked card only stops taking clicks: on the table a disabled control
  // keeps its colours, a card's bevel included, and so do its face and number.
  client->setPalette(lockedLooksUnlocked(palette()));
  // Known before the table joins the window, so that a screen reader meets it in
  // reading order from the start.
  controls_.area = scroll;
  controls_.table = client;
  scroll->setWidget(client);
  setCentralWidget(scroll);
  // The table takes no key; its area holds the focus so that a screen reader starts
  // on something that tells the game and whose turn it is.
  scroll->setFocus();
  return client;
}

void TForm1::buildTable(QWidget* client) {
  // Drawn on the window itself, below every panel.
  Lbl_turn[0] = makeLabel("Lbl_turn_0", markerGlyph(kDesignedMarker),
                          {kMarker1PLeft, kMarkerTop, kMarkerSize, kMarkerSize}, client);
  Lbl_turn[1] = makeLabel("Lbl_turn_1", markerGlyph(kDesignedMarker),
                          {kMarker2PLeft, kMarkerTop, kMarkerSize, kMarkerSize}, client);
  controls_.markers = {Lbl_turn[0], Lbl_turn[1]};
  for (QLabel* marker : Lbl_turn) {
    marker->setFont(gameFont(kMarkerFontHeight, false));
    marker->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  Img_bpic =
      new PictureBox("Img_bpic", {0, kWorkPictureTop, kPictureWidth, kPictureHeight}, client);
  Img_bpic->hide();

  for (const int p : kStackingOrder) {
    const QRect place = cardRect(p);
    const QByteArray suffix = QByteArray::number(p);
    auto* panel = new CardPanel(("Pnl_card_" + suffix).constData(), p, place, client);
    panel->setAutoFillBackground(true);
    auto* face = new CardFace(("Img_cpic_" + suffix).constData(), p,
                              {0, 0, kPictureWidth, kPictureHeight}, panel);
    auto* number = new CardNumber(("Lbl_nbr_" + suffix).constData(), p, numberRect(), panel);
    number->setText(QString::fromLatin1(p == 0 ? kDesignedNumberOfCard0 : kDesignedNumber));
    number->setAlignment(Qt::AlignCenter);
    number->setAutoFillBackground(true);
    QPalette white = number->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    number->setPalette(white);

    // The panel and its face share the card's one click handler. A press
    // readies the sound ahead of the click, for an output slow to wake.
    connect(panel, &CardPanel::clicked, this, &TForm1::Pnl_card_Click);
    connect(face, &CardFace::clicked, this, &TForm1::Pnl_card_Click);
    connect(panel, &CardPanel::pressed, this, [this] { sound_output_->prepare(); });
    connect(face, &CardFace::pressed, this, [this] { sound_output_->prepare(); });
    Pnl_card[p] = panel;
    controls_.cards[p] = panel;
    Img_cpic[p] = face;
    Lbl_nbr[p] = number;
  }

  auto* panel1 =
      new RaisedPanel("Panel1", {kScore1PLeft, kScore1PTop, kScoreWidth, kScoreHeight}, client);
  auto* panel2 =
      new RaisedPanel("Panel2", {kScore2PLeft, kScore2PTop, kScoreWidth, kScoreHeight}, client);
  const std::array<RaisedPanel*, kPlayers> scorePanels{panel1, panel2};
  controls_.scores = {panel1, panel2};
  const char* const playerNames[kPlayers] = {"Label1", "Label2"};
  const char* const pointNames[kPlayers] = {"Lbl_pnt_0", "Lbl_pnt_1"};
  for (int player = 0; player < kPlayers; ++player) {
    QLabel* name = makeLabel(playerNames[player], QStringLiteral("%1P").arg(player + 1),
                             {kPlayerNameLeft, kPlayerNameTop, kPlayerNameWidth, kPlayerNameHeight},
                             scorePanels[player]);
    name->adjustSize();
    Lbl_pnt[player] =
        makeLabel(pointNames[player], QString::fromLatin1(kDesignedPoints),
                  {kPointsLeft, kPointsTop, kPointsWidth, kPointsHeight}, scorePanels[player]);
    Lbl_pnt[player]->setFont(gameFont(kNumberFontHeight, true));
    Lbl_pnt[player]->setAlignment(Qt::AlignCenter);
    Lbl_pnt[player]->adjustSize();
  }

  Pnl_bf =
      new RaisedPanel("Pnl_bf", {kBannerLeft, kBannerTop, kBannerWidth, kBannerHeight}, client);
  Pnl_bf->setAutoFillBackground(true);
  Lbl_bf =
      makeLabel("Lbl_bf", QString::fromLatin1(kDesignedBanner),
                {kBannerTextLeft, kBannerTextTop, kBannerTextWidth, kBannerTextHeight}, Pnl_bf);
  Lbl_bf->setFont(gameFont(kBannerFontHeight, true));
  Lbl_bf->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Pnl_bf->hide();
  controls_.banner = Pnl_bf;
  // The notifications that tell a screen reader what happened lie under the table,
  // unseen, after its controls.
  controls_.board = new AnnouncementBoard(client);
}

void TForm1::buildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* system = bar->addMenu(QStringLiteral("システム"));
  system->setObjectName(QStringLiteral("N1"));
  system->setAccessibleName(menuName(system->objectName()));
  QAction* start = system->addAction(QStringLiteral("スタート"));
  start->setObjectName(QStringLiteral("Mmn_start"));
  connect(start, &QAction::triggered, this, [this] { Mmn_startClick(); });
  QAction* end = system->addAction(QStringLiteral("終了"));
  end->setObjectName(QStringLiteral("Mmn_end"));
  connect(end, &QAction::triggered, this, [this] { Mmn_endClick(); });

  Mmn_mode = bar->addMenu(QStringLiteral("モード"));
  Mmn_mode->setObjectName(QStringLiteral("Mmn_mode"));
  Mmn_mode->setAccessibleName(menuName(Mmn_mode->objectName()));
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  for (int m = 0; m < kModes; ++m) {
    QAction* item = Mmn_mode->addAction(QString::fromUtf8(kModeCaptions[m]));
    item->setObjectName(QString::fromLatin1(kModeItemNames[m]));
    item->setCheckable(true);
    group->addAction(item);
    const auto handler = kModeCommands[m];
    connect(item, &QAction::triggered, this, [this, handler] { handle(handler); });
    Mmn_modeItem[m] = item;
  }
}

void TForm1::buildTimers() {
  Tmr_back = new TickTimer("Tmr_back", kTickMs, this);
  Tmr_cp = new TickTimer("Tmr_cp", kTickMs, this);
  connect(Tmr_back, &QTimer::timeout, this, [this] { Tmr_backTimer(); });
  connect(Tmr_cp, &QTimer::timeout, this, [this] { Tmr_cpTimer(); });
}

void TForm1::buildSoundPlayers() {
  Mpr_turnup =
      new SoundPlayer("Mpr_turnup", dataFile(data_folder_, QStringLiteral("date/se/turn_up.wav")),
                      *sound_output_, this);
  Mpr_ok = new SoundPlayer("Mpr_ok", dataFile(data_folder_, QStringLiteral("date/se/ok.wav")),
                           *sound_output_, this);
}

// Until the first deal the cards hold no game: none of them takes a click.
void TForm1::lockCardsUntilTheFirstDeal() {
  for (std::int32_t p = 0; p < kCards; ++p) LockCard(p);
}

void TForm1::placeWindow() {
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  move(kWindowLeft, kWindowTop);
}

void TForm1::afterFirstFrame() {
  // The audio device opens off the start-up path.
  sound_output_->startOpening();
  useNumberFonts();
}

// Working out a narrowed font loads the face once for each width tried, and every
// number is hidden until a card is turned up: the fonts are set after the first
// frame, or when a number first shows if that comes sooner.
void TForm1::useNumberFonts() {
  if (number_fonts_used_) return;
  number_fonts_used_ = true;
  for (CardNumber* number : Lbl_nbr) setNumberFont(number);
}

void TForm1::setNumberFont(CardNumber* number) {
  number->setFont(number_fonts_.forText(number->text()));
}

// ---- event handlers ---------------------------------------------------------

void TForm1::handle(void (GameTable::*handler)()) {
  runEvent([&] { (game_.*handler)(); });
}

void TForm1::runEvent(const std::function<void()>& handler) {
  {
    // The sounds of one event start together when it ends: a pair's sound
    // exactly over its card's.
    const SoundOutput::Together together(*sound_output_);
    guarded(report_, handler);
  }
  // A screen reader is told the table as the event left it.
  announcer_.announce();
}

void TForm1::FormCreate() {
  handle(&GameTable::InitGame);
}

void TForm1::Pnl_card_Click(int p) {
  runEvent([&] { game_.TurnUp(p); });
}

TableSnapshot TForm1::snapshot() const {
  return snapshotOf(game_.state(), game_.deals());
}

// A locked card takes no press, as it takes no click.
void TForm1::pressCard(int p) {
  if (Pnl_card[p]->isEnabled()) Pnl_card_Click(p);
}

void TForm1::Mmn_startClick() {
  handle(&GameTable::NewGame);
}
void TForm1::Mmn_endClick() {
  close();
}
void TForm1::Tmr_backTimer() {
  handle(&GameTable::Tmr_backTimer);
}
void TForm1::Tmr_cpTimer() {
  handle(&GameTable::Tmr_cpTimer);
}

}  // namespace trinero
