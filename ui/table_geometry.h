// table_geometry.h: where the window opens and where its controls lie, in
// pixels of the client area below the menu bar. The end-to-end tests learn them
// from the facts program (tests/support/trinero_facts.cpp).
#pragma once

#include <QRect>

#include "formats/bitmap_file.h"
#include "game/table_constants.h"

namespace trinero {

inline constexpr int kClientWidth = 640;
inline constexpr int kClientHeight = 460;
// The window's top left corner on the screen.
inline constexpr int kWindowLeft = 192;
inline constexpr int kWindowTop = 108;

// The table: card p lies in row p / kColumns, column p % kColumns, as large as
// its picture.
inline constexpr int kTableLeft = 88;
inline constexpr int kTableTop = 16;
inline constexpr int kColumnStep = 96;
inline constexpr int kRowStep = 112;
// The number square in a card's lower right corner, within the card.
inline constexpr int kNumberLeft = 64;
inline constexpr int kNumberTop = 80;
inline constexpr int kNumberSize = 25;

// The turn markers, 1P's left of the table and 2P's right of it.
inline constexpr int kMarker1PLeft = 40;
inline constexpr int kMarker2PLeft = 592;
inline constexpr int kMarkerTop = 184;
inline constexpr int kMarkerSize = 17;

// The points panels below the markers, and what lies in them.
inline constexpr int kScore1PLeft = 16;
inline constexpr int kScore1PTop = 208;
inline constexpr int kScore2PLeft = 568;
inline constexpr int kScore2PTop = 206;
inline constexpr int kScoreWidth = 65;
inline constexpr int kScoreHeight = 57;
inline constexpr int kPlayerNameLeft = 8;
inline constexpr int kPlayerNameTop = 8;
inline constexpr int kPlayerNameWidth = 13;
inline constexpr int kPlayerNameHeight = 12;
inline constexpr int kPointsLeft = 24;
inline constexpr int kPointsTop = 24;
inline constexpr int kPointsWidth = 30;
inline constexpr int kPointsHeight = 27;

// The result banner over the middle of the table, and its text.
inline constexpr int kBannerLeft = 120;
inline constexpr int kBannerTop = 192;
inline constexpr int kBannerWidth = 417;
inline constexpr int kBannerHeight = 81;
inline constexpr int kBannerTextLeft = 8;
inline constexpr int kBannerTextTop = 9;
inline constexpr int kBannerTextWidth = 401;
inline constexpr int kBannerTextHeight = 64;

// The hidden picture box each picture passes through on its way to the faces.
inline constexpr int kWorkPictureTop = 296;

// Card p's place on the table.
constexpr QRect cardRect(int p) {
  return {kTableLeft + kColumnStep * (p % kColumns), kTableTop + kRowStep * (p / kColumns),
          kPictureWidth, kPictureHeight};
}

// The number square's place within a card.
constexpr QRect numberRect() {
  return {kNumberLeft, kNumberTop, kNumberSize, kNumberSize};
}

}  // namespace trinero
