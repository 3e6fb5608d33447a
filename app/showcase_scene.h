#pragma once

namespace keystride {

class Engine;

// The widget showcase shown until the game's own screens take over.
class ShowcaseScene {
 public:
  static void Build(Engine& engine);
};

}  // namespace keystride
