#pragma once

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/painter.h"

namespace keystride {

// Makes painters on pictures of their own, off any screen: a renderer that draws nothing
// during frames paints its screenshots on one. The default makes none; a drawing backend
// installs one that does.
class OffscreenCanvas : public EngineService {
 public:
  static std::unique_ptr<OffscreenCanvas> CreateDefault(Engine& engine);

  // A painter on a fresh picture of the size; none when no picture can be made (logged).
  virtual std::unique_ptr<Painter> Open(int width, int height) = 0;
  bool RunsPerFrame() const override { return false; }
};

}  // namespace keystride
