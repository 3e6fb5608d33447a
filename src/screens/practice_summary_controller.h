#pragma once

#include <array>
#include <optional>

#include "platform/ui/scene_controller.h"
#include "screens/practice_summary.h"

namespace keystride {

class Button;
class GameObject;
class Label;

// The screen after a practice: the passes, the clean ones, the wrong touches, the missed
// tiles, the tempo reached and the song's best practised tempo, with the ways on: home, the
// practice screen to change the options, or the same practice again. It saves the player's
// data, which the practice's best tempo may have changed.
class PracticeSummaryController : public SceneController {
 public:
  static SceneController& Build(GameObject& root);

  void OnDataSet(const std::any& data) override;
  void OnKeyBack() override { Home(); }

  // The summary shown; none before one was given.
  const std::optional<PracticeSummary>& summary() const { return summary_; }
  void Home();
  void Again();
  void Options();

 protected:
  void OnSceneEnable() override;

 private:
  static constexpr int kRows = 6;
  void Show();

  std::optional<PracticeSummary> summary_;
  Label* song_ = nullptr;
  std::array<Label*, kRows> values_{};
};

}  // namespace keystride
