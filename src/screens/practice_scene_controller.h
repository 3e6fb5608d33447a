#pragma once

#include <memory>
#include <vector>

#include "gameplay/practice_plan.h"
#include "platform/ui/scene_controller.h"
#include "song/level_data_model.h"

namespace keystride {

class Button;
class GameObject;
class Label;
class PracticeStrip;

// The practice screen of a song: the tempo in steps of 5%, the section (the whole song or one
// of its thirds, or the tiles from one to another tapped on a strip of the song's tiles), the
// ladder, wait mode, the accompaniment and the metronome, and Start. It opens on the options last
// chosen for the song.
class PracticeSceneController : public SceneController {
 public:
  static SceneController& Build(GameObject& root);

  // The level to practise (a shared_ptr<LevelDataModel>).
  void OnDataSet(const std::any& data) override;
  void OnKeyBack() override { Back(); }

  const PracticePlan& plan() const { return plan_; }
  void ChangeTempo(int steps);
  void NextSection();
  // A tap on the strip's tile `number` (from 1): the first tap marks where the section starts,
  // the second where it ends, in either order.
  void ChooseTile(int32_t number);
  void NextLadder();
  void ToggleWait();
  void ToggleAccompaniment();
  void ToggleMetronome();
  void StartPractice();
  void Back();

 private:
  void Show();

  std::shared_ptr<LevelDataModel> level_;
  PracticePlan plan_;
  Label* song_ = nullptr;
  Label* tempo_ = nullptr;
  Button* section_ = nullptr;
  Button* ladder_ = nullptr;
  Button* wait_ = nullptr;
  Button* accompaniment_ = nullptr;
  Button* metronome_ = nullptr;
  PracticeStrip* strip_ = nullptr;
  int32_t pendingFrom_ = 0;  // the first tile tapped, while the second is awaited
};

}  // namespace keystride
