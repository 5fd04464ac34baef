// table_operations.h: everything the rules may do to the window, call by call.
// The window carries these out on its controls; the tests use a recording fake.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/table_constants.h"

namespace trinero {

// What the marker above a player's points means: nothing, that the player is to
// move, or that the player won (both players' markers say so after a draw). The
// window decides how each looks.
enum class Marker : std::int32_t { None, Turn, Winner };

class TableOperations {
 public:
  virtual ~TableOperations() = default;

  // Shows card p's number, then its picture.
  virtual void FaceUp(std::int32_t p) = 0;
  // Hides card p's number, then its picture: the bare card back shows.
  virtual void FaceDown(std::int32_t p) = 0;
  // Card p's panel, then its picture, stop (or start again) taking clicks.
  // Nothing changes on screen.
  virtual void LockCard(std::int32_t p) = 0;
  virtual void UnlockCard(std::int32_t p) = 0;

  // Writes 1P's points, then 2P's, in plain decimal ("0" to "10").
  virtual void ShowPoints(std::int32_t point0, std::int32_t point1) = 0;
  // Sets the markers above 1P's and 2P's points.
  virtual void SetMarkers(Marker marker0, Marker marker1) = 0;
  // Writes the result into the banner, then shows it.
  virtual void ShowBanner(std::string_view text) = 0;
  virtual void HideBanner() = 0;

  // Rewinds and starts a sound; returns at once.
  virtual void PlayTurnUp() = 0;
  virtual void PlayOk() = 0;
  // Opens the turn-up sound, then the pair sound. May throw: the error ends
  // start-up at this step.
  virtual void OpenSounds() = 0;

  // Enables or greys the whole "モード" menu.
  virtual void SetModeMenu(bool on) = 0;
  // Marks the item of mode m; the other three lose their mark.
  virtual void CheckModeItem(std::int32_t m) = 0;

  // Loads the ten pictures, picture k as list image k. May throw: the error
  // ends start-up at the failing file, the pictures before it stay loaded.
  virtual void LoadPictures() = 0;
  // Paints picture card_pic[p] on every face and hides all twenty faces.
  virtual void DrawFaces(const CardRow& card_pic) = 0;
  // Writes card_pic[p] + 1 on every number label and hides all twenty.
  virtual void SetNumbers(const CardRow& card_pic) = 0;

  // The turn-back and computer timers, 1000 ms, repeating. Switching a running
  // timer on changes nothing: its next tick keeps its time.
  virtual void SetBackTimer(bool on) = 0;
  virtual void SetCpTimer(bool on) = 0;
};

// The clock a deal is seeded from: whole seconds since 1970-01-01 UTC.
class SecondsClock {
 public:
  virtual ~SecondsClock() = default;
  virtual std::int64_t now() = 0;
};

}  // namespace trinero
