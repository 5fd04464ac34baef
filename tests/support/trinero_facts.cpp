// trinero_facts.cpp: prints, as JSON, what the Python tests and benchmarks need
// to know of the game (the table, the window's geometry, the known deal, the
// bound on a late sound, what the game queues on the sound server), taken from
// the C++ constants themselves. The names on the left are what Python asks for
// (tests/e2e/facts.py): a constant renamed in C++ changes only its line here.
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string_view>
#include <variant>
#include <vector>

#include "audio/openal_output.h"
#include "audio/server_queue.h"
#include "audio/sound_output.h"
#include "game/table_constants.h"
#include "known_deal.h"
#include "ui/table_geometry.h"

namespace {

using namespace trinero;
using testing::kKnownDeal;
using testing::kKnownDealSeconds;

using Row = std::vector<std::int64_t>;
struct Fact {
  std::string_view name;
  std::variant<std::int64_t, Row> value;
};
struct Group {
  std::string_view name;
  std::vector<Fact> facts;
};

template <typename Array>
Row row(const Array& values) {
  return Row(values.begin(), values.end());
}

const std::vector<Group>& groups() {
  static const std::vector<Group> all = {
      {"table",
       {{"kCards", kCards},
        {"kColumns", kColumns},
        {"kRows", kRows},
        {"kPictures", kPictures},
        {"kPlayers", kPlayers},
        {"kModes", kModes},
        {"kTickMs", kTickMs},
        {"kLevelValues", row(kLevelValues)}}},
      {"geometry",
       {{"kPictureWidth", kPictureWidth},
        {"kPictureHeight", kPictureHeight},
        {"kClientWidth", kClientWidth},
        {"kClientHeight", kClientHeight},
        {"kWindowLeft", kWindowLeft},
        {"kWindowTop", kWindowTop},
        {"kTableLeft", kTableLeft},
        {"kTableTop", kTableTop},
        {"kColumnStep", kColumnStep},
        {"kRowStep", kRowStep},
        {"kNumberLeft", kNumberLeft},
        {"kNumberTop", kNumberTop},
        {"kNumberSize", kNumberSize},
        {"kMarker1PLeft", kMarker1PLeft},
        {"kMarker2PLeft", kMarker2PLeft},
        {"kMarkerTop", kMarkerTop},
        {"kMarkerSize", kMarkerSize},
        {"kScore1PLeft", kScore1PLeft},
        {"kScore1PTop", kScore1PTop},
        {"kScore2PLeft", kScore2PLeft},
        {"kScore2PTop", kScore2PTop},
        {"kScoreWidth", kScoreWidth},
        {"kScoreHeight", kScoreHeight},
        {"kPlayerNameLeft", kPlayerNameLeft},
        {"kPlayerNameTop", kPlayerNameTop},
        {"kPlayerNameWidth", kPlayerNameWidth},
        {"kPlayerNameHeight", kPlayerNameHeight},
        {"kPointsLeft", kPointsLeft},
        {"kPointsTop", kPointsTop},
        {"kPointsWidth", kPointsWidth},
        {"kPointsHeight", kPointsHeight},
        {"kBannerLeft", kBannerLeft},
        {"kBannerTop", kBannerTop},
        {"kBannerWidth", kBannerWidth},
        {"kBannerHeight", kBannerHeight},
        {"kBannerTextLeft", kBannerTextLeft},
        {"kBannerTextTop", kBannerTextTop},
        {"kBannerTextWidth", kBannerTextWidth},
        {"kBannerTextHeight", kBannerTextHeight},
        {"kWorkPictureTop", kWorkPictureTop}}},
      {"known deal", {{"kKnownDealSeconds", kKnownDealSeconds}, {"kKnownDeal", row(kKnownDeal)}}},
      // Durations in milliseconds.
      {"sound",
       {{"kLateSound", std::chrono::duration_cast<std::chrono::milliseconds>(kLateSound).count()},
        {"kQueued", kQueued.count()},
        {"kStep", kStep.count()},
        {"kDeviceQuiet",
         std::chrono::duration_cast<std::chrono::milliseconds>(kDeviceQuiet).count()}}},
  };
  return all;
}

void print(const std::variant<std::int64_t, Row>& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    std::cout << *number;
    return;
  }
  const Row& values = std::get<Row>(value);
  std::cout << '[';
  for (std::size_t i = 0; i < values.size(); ++i) std::cout << (i ? ", " : "") << values[i];
  std::cout << ']';
}

}  // namespace

int main() {
  const auto& all = groups();
  std::cout << "{";
  for (std::size_t g = 0; g < all.size(); ++g) {
    std::cout << (g ? "," : "") << "\n  \"" << all[g].name << "\": {";
    const auto& facts = all[g].facts;
    for (std::size_t f = 0; f < facts.size(); ++f) {
      std::cout << (f ? "," : "") << "\n    \"" << facts[f].name << "\": ";
      print(facts[f].value);
    }
    std::cout << "\n  }";
  }
  std::cout << "\n}\n";
  return std::cout.good() ? 0 : 1;
}
