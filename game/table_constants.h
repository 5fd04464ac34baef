// table_constants.h: the fixed sizes and values of a table of Concentration,
// shared by the rules, the computer player and the window.
#pragma once

#include <array>
#include <cstdint>

namespace trinero {

inline constexpr std::int32_t kCards = 20;   // positions 0..19, row-major
inline constexpr std::int32_t kColumns = 5;  // cards per row
inline constexpr std::int32_t kRows = 4;
inline constexpr std::int32_t kPictures = 10;  // picture numbers 0..9
inline constexpr std::int32_t kCardsPerPicture = 2;
inline constexpr std::int32_t kPlayers = 2;  // 0 = 1P, 1 = 2P
inline constexpr std::int32_t kModes = 4;    // 0 = 2P, 1..3 = computer levels
inline constexpr std::int32_t kCardsPerTry = 2;
inline constexpr std::int32_t kTickMs = 1000;  // both timers' period

inline constexpr std::int32_t kModeTwoPlayers = 0;
// Each mode's level (２P, CP(EASY), CP（NORMAL), CP（HARD)): the computer uses
// a pair it remembers when its roll of 0..99 is at most the level times
// kRollPerLevel.
inline constexpr std::array<std::int32_t, kModes> kLevelValues{0, 6, 7, 10};
inline constexpr std::int32_t kRollPerLevel = 10;
inline constexpr std::int32_t kUnseen = -1;  // cp_memory of a card nobody turned up

using CardRow = std::array<std::int32_t, kCards>;

}  // namespace trinero
