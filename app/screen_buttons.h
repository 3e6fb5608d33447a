#pragma once

#include <string>
#include <vector>

#include "platform/core/vector.h"

namespace keystride {

class Button;
class Engine;

// The buttons a player can press now: shown, interactable and on top at the middle of what shows
// of them, in drawing order. Each answers to the texts of the labels it shows, to its object's
// name and, when it is the only button of its parent (a song item with its play button), to the
// parent's name.
class ScreenButtons {
 public:
  struct Entry {
    Button* button = nullptr;
    Vector2 point;  // where a finger presses it, in screen pixels
    std::vector<std::string> texts;
    std::vector<std::string> names;

    bool AnswersTo(const std::string& text) const;
  };

  static std::vector<Entry> Find(Engine& engine);
  // The buttons that answer to `text`.
  static std::vector<Entry> Matching(Engine& engine, const std::string& text);
};

}  // namespace keystride
