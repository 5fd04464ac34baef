// null_table.h: a table that shows nothing and plays nothing, for whoever
// needs the rules without a window; override the calls you want to watch.
#pragma once

#include "game/table_operations.h"

namespace trinero::testing {

class NullTable : public TableOperations {
 public:
  void FaceUp(std::int32_t) override {}
  void FaceDown(std::int32_t) override {}
  void LockCard(std::int32_t) override {}
  void UnlockCard(std::int32_t) override {}
  void ShowPoints(std::int32_t, std::int32_t) override {}
  void SetMarkers(Marker, Marker) override {}
  void ShowBanner(std::string_view) override {}
  void HideBanner() override {}
  void PlayTurnUp() override {}
  void PlayOk() override {}
  void OpenSounds() override {}
  void SetModeMenu(bool) override {}
  void CheckModeItem(std::int32_t) override {}
  void LoadPictures() override {}
  void DrawFaces(const CardRow&) override {}
  void SetNumbers(const CardRow&) override {}
  void SetBackTimer(bool) override {}
  void SetCpTimer(bool) override {}
};

}  // namespace trinero::testing
