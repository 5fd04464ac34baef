// form1.cpp: the window's controls, where they lie and what they look like,
// and the table operations carried out on them.
#include "ui/form1.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "audio/sound_output.h"
#include "audio/sound_player.h"
#include "cpu/computer_choice.h"
#include "files/card_picture.h"
#include "files/data_folder.h"
#include "ui/accessibility_bus.h"
#include "ui/accessible_table.h"
#include "ui/announcement_board.h"
#include "ui/card_controls.h"
#include "ui/file_words.h"
#include "ui/picture_list.h"
#include "ui/table_geometry.h"
#include "ui/tick_timer.h"

namespace trinero {

namespace {

// Panels lie one above the other in the order the table was first laid out:
// the first column top to bottom, then the rest row by row.
constexpr std::array<int, kCards> kStackingOrder{0, 5, 10, 15, 1,  2,  3,  4,  6,  7,
                                                 8, 9, 11, 12, 13, 14, 16, 17, 18, 19};

const char* const kModeItemNames[kModes] = {"Mmn_2p", "Mmn_cp_1", "Mmn_cp_2", "Mmn_cp_3"};
const char* const kModeCaptions[kModes] = {"２P", "CP(EASY)", "CP（NORMAL)", "CP（HARD)"};

// The window's typeface, or its metric-compatible stand-in where it is missing.
QFont gameFont(int characterHeight, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                    QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                    QStringLiteral("VL PGothic"), QStringLiteral("sans-serif")});
  font.setPixelSize(characterHeight);
  font.setBold(bold);
  return font;
}

// The number square's font: the game's bold face, narrowed just enough where
// the font found draws a number wider than the square (IPAPGothic's "10" is),
// so that "1" to "10" show whole with a pixel of white either side.
QFont numberFont() {
  constexpr int kRoom = kNumberSize - 4;
  QFont font = gameFont(27, true);
  const auto widest = [&font] {
    const QFontMetrics metrics(font);
    int width = 0;
    for (int n = 1; n <= kPictures; ++n) {
      width = qMax(width, metrics.tightBoundingRect(QString::number(n)).width());
    }
    return width;
  };
  int width = widest();
  if (width <= kRoom) return font;
  // Narrower than half its width a number would no longer read as the game's.
  for (int stretch = 100 * kRoom / width; stretch >= 50; --stretch) {
    font.setStretch(stretch);
    width = widest();
    if (width <= kRoom) break;
  }
  return font;
}

// How a marker looks: a black circle (U+25CF) above the points of the player to
// move, a black star (U+2605) above the winner's, and nothing otherwise.
QString markerGlyph(Marker marker) {
  switch (marker) {
    case Marker::Turn:
      return QStringLiteral("●");
    case Marker::Winner:
      return QStringLiteral("★");
    case Marker::None:
      break;
  }
  return {};
}

QLabel* makeLabel(const char* name, const QString& text, QRect geometry, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  return label;
}

QString text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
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
  reachTheBusThroughTheSession();
  installTableInterfaces();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("トリネロ！神経衰弱"));
  setFont(gameFont(12, false));
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);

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
  QPalette look = face;
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto r = static_cast<QPalette::ColorRole>(role);
    look.setBrush(QPalette::Disabled, r, look.brush(QPalette::Active, r));
  }
  client->setPalette(look);
  // Known before the table joins the window, so that a screen reader meets it in
  // reading order from the start.
  controls_.area = scroll;
  controls_.table = client;
  scroll->setWidget(client);
  setCentralWidget(scroll);
  // The table takes no key; its area holds the focus so that a screen reader starts
  // on something that tells the game and whose turn it is.
  scroll->setFocus();

  buildTable(client);
  buildMenu();

  Tmr_back = new TickTimer("Tmr_back", kTickMs, this);
  Tmr_cp = new TickTimer("Tmr_cp", kTickMs, this);
  connect(Tmr_back, &QTimer::timeout, this, [this] { Tmr_backTimer(); });
  connect(Tmr_cp, &QTimer::timeout, this, [this] { Tmr_cpTimer(); });
  Mpr_turnup =
      new SoundPlayer("Mpr_turnup", dataFile(data_folder_, QStringLiteral("date/se/turn_up.wav")),
                      *sound_output_, this);
  Mpr_ok = new SoundPlayer("Mpr_ok", dataFile(data_folder_, QStringLiteral("date/se/ok.wav")),
                           *sound_output_, this);
  // The audio device opens once the first frame is painted, off the start-up path.
  client->installEventFilter(this);
  Iml_pic = new PictureList(this);

  // Until the first deal the cards hold no game: none of them takes a click.
  for (std::int32_t p = 0; p < kCards; ++p) LockCard(p);

  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  move(kWindowLeft, kWindowTop);

  FormCreate();
  // Numbers the table shows from the start (the first texts, when no deal was
  // made) are drawn in their own font from the first frame.
  if (std::any_of(Lbl_nbr.begin(), Lbl_nbr.end(), [](QLabel* n) { return !n->isHidden(); }))
    useNumberFont();
}

TForm1::~TForm1() = default;

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint) {
    watched->removeEventFilter(this);
    QTimer::singleShot(0, this, [this] {
      sound_output_->startOpening();
      useNumberFont();
    });
  }
  return false;
}

void TForm1::buildTable(QWidget* client) {
  // Drawn on the window itself, below every panel.
  Lbl_turn[0] = makeLabel("Lbl_turn_0", markerGlyph(told_.markers[0]),
                          {kMarker1PLeft, kMarkerTop, kMarkerSize, kMarkerSize}, client);
  Lbl_turn[1] = makeLabel("Lbl_turn_1", markerGlyph(told_.markers[1]),
                          {kMarker2PLeft, kMarkerTop, kMarkerSize, kMarkerSize}, client);
  controls_.markers = {Lbl_turn[0], Lbl_turn[1]};
  for (QLabel* marker : Lbl_turn) {
    marker->setFont(gameFont(19, false));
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
    number->setText(p == 0 ? QStringLiteral("10") : QStringLiteral("13"));
    number->setAlignment(Qt::AlignCenter);
    number->setAutoFillBackground(true);
    QPalette white = number->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    number->setPalette(white);

    // The panel and its face share the card's one click handler.
    connect(panel, &CardPanel::clicked, this, &TForm1::Pnl_card_Click);
    connect(face, &CardFace::clicked, this, &TForm1::Pnl_card_Click);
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
        makeLabel(pointNames[player], QStringLiteral("10"),
                  {kPointsLeft, kPointsTop, kPointsWidth, kPointsHeight}, scorePanels[player]);
    Lbl_pnt[player]->setFont(gameFont(27, true));
    Lbl_pnt[player]->setAlignment(Qt::AlignCenter);
    Lbl_pnt[player]->adjustSize();
  }

  Pnl_bf =
      new RaisedPanel("Pnl_bf", {kBannerLeft, kBannerTop, kBannerWidth, kBannerHeight}, client);
  Pnl_bf->setAutoFillBackground(true);
  Lbl_bf =
      makeLabel("Lbl_bf", QStringLiteral("YOU WIN!"),
                {kBannerTextLeft, kBannerTextTop, kBannerTextWidth, kBannerTextHeight}, Pnl_bf);
  Lbl_bf->setFont(gameFont(64, true));
  Lbl_bf->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Pnl_bf->hide();
  controls_.banner = Pnl_bf;
  // The notifications that tell a screen reader what happened lie under the table,
  // unseen, after its controls.
  controls_.board = new AnnouncementBoard(client);
}

// Narrowing the numbers' font loads the font once for each width tried, and
// every number is hidden until a card is turned up: the font is set after the
// first frame, or when a number first shows if that comes sooner.
void TForm1::useNumberFont() {
  if (number_font_set_) return;
  number_font_set_ = true;
  const QFont font = numberFont();
  for (CardNumber* number : Lbl_nbr) number->setFont(font);
}

void TForm1::buildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* system = bar->addMenu(QStringLiteral("システム"));
  system->setObjectName(QStringLiteral("N1"));
  QAction* start = system->addAction(QStringLiteral("スタート"));
  start->setObjectName(QStringLiteral("Mmn_start"));
  connect(start, &QAction::triggered, this, [this] { Mmn_startClick(); });
  QAction* end = system->addAction(QStringLiteral("終了"));
  end->setObjectName(QStringLiteral("Mmn_end"));
  connect(end, &QAction::triggered, this, [this] { Mmn_endClick(); });

  Mmn_mode = bar->addMenu(QStringLiteral("モード"));
  Mmn_mode->setObjectName(QStringLiteral("Mmn_mode"));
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

// ---- the table as it shows -----------------------------------------------------

TableSnapshot TForm1::snapshot() const {
  const GameState& s = game_.state();
  TableSnapshot table;
  for (int p = 0; p < kCards; ++p) {
    CardView& card = table.cards[p];
    card.faceUp = told_.faceUp[p];
    card.taken = s.card_taken[p] == 1;
    card.locked = told_.locked[p];
    card.number = card.faceUp ? told_.numbers[p] : 0;
  }
  for (int player = 0; player < kPlayers; ++player) table.points[player] = s.point[player];
  table.markers = told_.markers;
  table.banner = told_.banner;
  table.deals = game_.deals();
  return table;
}

// ---- table operations -------------------------------------------------------

void TForm1::FaceUp(std::int32_t p) {
  useNumberFont();
  Lbl_nbr[p]->setVisible(true);
  Img_cpic[p]->setVisible(true);
  told_.faceUp[p] = true;
}

void TForm1::FaceDown(std::int32_t p) {
  Lbl_nbr[p]->setVisible(false);
  Img_cpic[p]->setVisible(false);
  told_.faceUp[p] = false;
}

void TForm1::LockCard(std::int32_t p) {
  Pnl_card[p]->setEnabled(false);
  Img_cpic[p]->setEnabled(false);
  told_.locked[p] = true;
}

void TForm1::UnlockCard(std::int32_t p) {
  Pnl_card[p]->setEnabled(true);
  Img_cpic[p]->setEnabled(true);
  told_.locked[p] = false;
}

void TForm1::ShowPoints(std::int32_t point0, std::int32_t point1) {
  const std::int32_t points[kPlayers] = {point0, point1};
  for (int player = 0; player < kPlayers; ++player) {
    Lbl_pnt[player]->setText(QString::number(points[player]));
    Lbl_pnt[player]->adjustSize();  // sized to its text, left edge kept
  }
}

void TForm1::SetMarkers(Marker marker0, Marker marker1) {
  told_.markers = {marker0, marker1};
  for (int player = 0; player < kPlayers; ++player) {
    Lbl_turn[player]->setText(markerGlyph(told_.markers[player]));
  }
}

void TForm1::ShowBanner(std::string_view banner) {
  Lbl_bf->setText(text(banner));
  Pnl_bf->setVisible(true);
  told_.banner = true;
}

void TForm1::HideBanner() {
  Pnl_bf->setVisible(false);
  told_.banner = false;
}

void TForm1::PlayTurnUp() {
  Mpr_turnup->rewindAndPlay();
}
void TForm1::PlayOk() {
  Mpr_ok->rewindAndPlay();
}

void TForm1::OpenSounds() {
  for (SoundPlayer* player : {Mpr_turnup, Mpr_ok}) {
    const FileOutcome<WaveProblem> outcome = player->open();
    if (!outcome.ok()) throw PlatformError(soundProblemText(player->path(), outcome));
  }
}

void TForm1::SetModeMenu(bool on) {
  // A モード menu a player opened before the computer took the table closes
  // with it: none of its items may be chosen during the computer's try.
  if (!on) Mmn_mode->hide();
  Mmn_mode->menuAction()->setEnabled(on);
}

void TForm1::CheckModeItem(std::int32_t m) {
  Mmn_modeItem[m]->setChecked(true);
}

void TForm1::LoadPictures() {
  for (int n = 0; n < kPictures; ++n) {
    const QString path = dataFile(data_folder_, QStringLiteral("date/pic/pic_%1.bmp").arg(n));
    const CardPicture loaded = loadBitmap(path);
    if (!loaded.outcome.ok()) throw PlatformError(pictureProblemText(path, loaded.outcome));
    Img_bpic->setPicture(loaded.image);
    Iml_pic->add(Img_bpic->picture());
  }
}

void TForm1::DrawFaces(const CardRow& card_pic) {
  for (PictureBox* face : Img_cpic) face->setVisible(false);
  told_.faceUp.fill(false);
  QImage blank(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  blank.fill(Qt::white);
  for (int p = 0; p < kCards; ++p) {
    // A card whose picture did not load gets a blank white face, never the
    // picture of another card: its number alone tells its pair. The work
    // image and the face share the picture's pixels; nothing is copied.
    const QImage picture = Iml_pic->picture(card_pic[p]);
    Img_bpic->setPicture(picture.isNull() ? blank : picture);
    Img_cpic[p]->setPicture(Img_bpic->picture());
  }
}

void TForm1::SetNumbers(const CardRow& card_pic) {
  for (int p = 0; p < kCards; ++p) {
    told_.numbers[p] = card_pic[p] + 1;
    Lbl_nbr[p]->setText(QString::number(told_.numbers[p]));
  }
  for (QLabel* number : Lbl_nbr) number->setVisible(false);
  told_.faceUp.fill(false);
}

void TForm1::SetBackTimer(bool on) {
  Tmr_back->setEnabled(on);
}
void TForm1::SetCpTimer(bool on) {
  Tmr_cp->setEnabled(on);
}

}  // namespace trinero
