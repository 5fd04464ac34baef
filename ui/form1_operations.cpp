// form1_operations.cpp: the table operations carried out on the window's controls.
#include <QLabel>
#include <QMenu>

#include "audio/sound_player.h"
#include "files/card_picture.h"
#include "files/data_folder.h"
#include "ui/card_controls.h"
#include "ui/file_words.h"
#include "ui/form1.h"
#include "ui/picture_list.h"
#include "ui/table_geometry.h"
#include "ui/tick_timer.h"

namespace trinero {

namespace {

QString text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

// How a marker looks: a black circle (U+25CF) above the points of the player to
// move, a black star (U+2605) above the winner's, and nothing otherwise.
QString TForm1::markerGlyph(Marker marker) {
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

void TForm1::FaceUp(std::int32_t p) {
  useNumberFonts();
  Lbl_nbr[p]->setVisible(true);
  Img_cpic[p]->setVisible(true);
}

void TForm1::FaceDown(std::int32_t p) {
  Lbl_nbr[p]->setVisible(false);
  Img_cpic[p]->setVisible(false);
}

void TForm1::LockCard(std::int32_t p) {
  Pnl_card[p]->setEnabled(false);
  Img_cpic[p]->setEnabled(false);
}

void TForm1::UnlockCard(std::int32_t p) {
  Pnl_card[p]->setEnabled(true);
  Img_cpic[p]->setEnabled(true);
}

void TForm1::ShowPoints(std::int32_t point0, std::int32_t point1) {
  const std::int32_t points[kPlayers] = {point0, point1};
  for (int player = 0; player < kPlayers; ++player) {
    Lbl_pnt[player]->setText(QString::number(points[player]));
    Lbl_pnt[player]->adjustSize();  // sized to its text, left edge kept
  }
}

void TForm1::SetMarkers(Marker marker0, Marker marker1) {
  const Marker meant[kPlayers] = {marker0, marker1};
  for (int player = 0; player < kPlayers; ++player) {
    Lbl_turn[player]->setText(markerGlyph(meant[player]));
  }
}

void TForm1::ShowBanner(std::string_view banner) {
  Lbl_bf->setText(text(banner));
  Pnl_bf->setVisible(true);
}

void TForm1::HideBanner() {
  Pnl_bf->setVisible(false);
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
    Lbl_nbr[p]->setText(QString::number(card_pic[p] + 1));
    if (number_fonts_used_) setNumberFont(Lbl_nbr[p]);
  }
  for (QLabel* number : Lbl_nbr) number->setVisible(false);
}

void TForm1::SetBackTimer(bool on) {
  Tmr_back->setEnabled(on);
}
void TForm1::SetCpTimer(bool on) {
  Tmr_cp->setEnabled(on);
}

}  // namespace trinero
