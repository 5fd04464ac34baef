// fake_table.h: a recording stand-in for the window, with a virtual clock that
// fires the two timers' ticks in the order a real message loop would. It
// records every call, so it stands beside the null table rather than on it: a
// call it forgot to record would pass unseen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cpu/computer_choice.h"
#include "fake_clock.h"
#include "game/game_table.h"
#include "known_deal.h"

namespace trinero {

// A marker's meaning in a test's words, as the calls record it and GoogleTest
// prints it.
inline const char* markerWord(Marker marker) {
  switch (marker) {
    case Marker::None:
      return "none";
    case Marker::Turn:
      return "turn";
    case Marker::Winner:
      return "winner";
  }
  return "?";
}
inline std::ostream& operator<<(std::ostream& out, Marker marker) {
  return out << markerWord(marker);
}

}  // namespace trinero

namespace trinero::testing {

// One 1000 ms repeating timer as the game's timers work: switching a running
// timer on keeps its period.
struct VirtualTimer {
  std::optional<std::int64_t> due;  // empty while off
  std::uint64_t order = 0;          // which of two equal dues fires first

  void set(bool on, std::int64_t now, std::uint64_t& sequence) {
    if (!on) {
      due.reset();
    } else if (!due) {
      due = now + kTickMs;
      order = sequence++;
    }
  }
};

class FakeTable : public TableOperations {
 public:
  // What a player would see and could do.
  std::array<bool, kCards> face_up{};
  std::array<bool, kCards> enabled{};  // the window creates its cards locked
  std::string points0 = "10", points1 = "10";
  Marker marker0 = Marker::Turn, marker1 = Marker::Turn;  // as the window is built
  std::string banner_text = "YOU WIN!";
  bool banner_shown = false;
  bool mode_menu = true;
  std::int32_t checked_mode = -1;
  CardRow faces{};  // picture painted on each face
  int turn_up_sounds = 0, ok_sounds = 0;

  // Every call in order, e.g. "FaceUp 3", "SetMarkers turn|none".
  std::vector<std::string> calls;

  std::optional<std::string> fail_open_sounds, fail_load_pictures;

  // Virtual time in ms and the two timers.
  std::int64_t now_ms = 0;
  VirtualTimer back, cp;
  GameTable* game = nullptr;

  void FaceUp(std::int32_t p) override {
    record("FaceUp", p);
    face_up[p] = true;
  }
  void FaceDown(std::int32_t p) override {
    record("FaceDown", p);
    face_up[p] = false;
  }
  void LockCard(std::int32_t p) override {
    record("LockCard", p);
    enabled[p] = false;
  }
  void UnlockCard(std::int32_t p) override {
    record("UnlockCard", p);
    enabled[p] = true;
  }
  void ShowPoints(std::int32_t a, std::int32_t b) override {
    points0 = std::to_string(a);
    points1 = std::to_string(b);
    calls.push_back("ShowPoints " + points0 + " " + points1);
  }
  void SetMarkers(Marker a, Marker b) override {
    marker0 = a;
    marker1 = b;
    calls.push_back(std::string("SetMarkers ") + markerWord(a) + "|" + markerWord(b));
  }
  void ShowBanner(std::string_view text) override {
    banner_text = text;
    banner_shown = true;
    calls.push_back("ShowBanner " + banner_text);
  }
  void HideBanner() override {
    banner_shown = false;
    calls.push_back("HideBanner");
  }
  void PlayTurnUp() override {
    ++turn_up_sounds;
    calls.push_back("PlayTurnUp");
  }
  void PlayOk() override {
    ++ok_sounds;
    calls.push_back("PlayOk");
  }
  void OpenSounds() override {
    calls.push_back("OpenSounds");
    if (fail_open_sounds) throw std::runtime_error(*fail_open_sounds);
  }
  void SetModeMenu(bool on) override {
    mode_menu = on;
    record("SetModeMenu", on);
  }
  void CheckModeItem(std::int32_t m) override {
    checked_mode = m;
    record("CheckModeItem", m);
  }
  void LoadPictures() override {
    calls.push_back("LoadPictures");
    if (fail_load_pictures) throw std::runtime_error(*fail_load_pictures);
  }
  void DrawFaces(const CardRow& card_pic) override {
    faces = card_pic;
    face_up.fill(false);
    calls.push_back("DrawFaces");
  }
  void SetNumbers(const CardRow&) override { calls.push_back("SetNumbers"); }
  void SetBackTimer(bool on) override {
    back.set(on, now_ms, sequence_);
    record("BackTimer", on);
  }
  void SetCpTimer(bool on) override {
    cp.set(on, now_ms, sequence_);
    record("CpTimer", on);
  }

  bool anyTimerRunning() const { return back.due || cp.due; }

  // Fires the next due tick, as the message loop would; false when both
  // timers are off.
  bool tick() {
    VirtualTimer* next = nullptr;
    for (VirtualTimer* t : {&back, &cp}) {
      if (!t->due) continue;
      if (!next || *t->due < *next->due || (*t->due == *next->due && t->order < next->order)) {
        next = t;
      }
    }
    if (!next) return false;
    now_ms = *next->due;
    *next->due += kTickMs;
    if (next == &back) {
      game->Tmr_backTimer();
    } else {
      game->Tmr_cpTimer();
    }
    return true;
  }

  // Fires every tick due up to and including `ms`, then sets the clock there.
  void advanceTo(std::int64_t ms) {
    for (;;) {
      std::optional<std::int64_t> first;
      for (const VirtualTimer* t : {&back, &cp}) {
        if (t->due && (!first || *t->due < *first)) first = t->due;
      }
      if (!first || *first > ms) break;
      tick();
    }
    now_ms = ms;
  }

  std::int32_t faceUpCount() const {
    std::int32_t n = 0;
    for (bool up : face_up) n += up ? 1 : 0;
    return n;
  }

 private:
  template <typename T>
  void record(const char* name, T value) {
    calls.push_back(std::string(name) + " " + std::to_string(value));
  }

  std::uint64_t sequence_ = 0;
};

// A game on a fake table with a clock fixed at a chosen second.
struct TableFixture {
  FixedClock clock;
  FakeTable table;
  GameTable game{table, clock, ChooseCard};

  explicit TableFixture(std::int64_t seconds = kKnownDealSeconds) : clock(seconds) {
    table.game = &game;
  }

  // The "モード" item of mode m, as a player would choose it.
  void chooseMode(std::int32_t m) { (game.*kModeCommands[m])(); }

  // Positions of picture k, lower first.
  std::array<std::int32_t, 2> pairOf(std::int32_t k) const {
    std::array<std::int32_t, 2> at{-1, -1};
    int found = 0;
    for (std::int32_t p = 0; p < kCards; ++p) {
      if (game.state().card_pic[p] == k) at[found++] = p;
    }
    return at;
  }

  // Two cards of different pictures, neither taken nor up.
  std::array<std::int32_t, 2> missOf() const {
    const auto& s = game.state();
    for (std::int32_t a = 0; a < kCards; ++a) {
      for (std::int32_t b = a + 1; b < kCards; ++b) {
        if (s.card_taken[a] == 0 && s.card_taken[b] == 0 && s.card_pic[a] != s.card_pic[b]) {
          return {a, b};
        }
      }
    }
    throw std::logic_error("no miss left on the table");
  }
};

}  // namespace trinero::testing
