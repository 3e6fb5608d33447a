#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/render/font.h"

namespace keystride {

// Fonts by resource name ("Fonts/fontLatin"), loaded once, and the reference font that labels
// use unless they name their own. The reference font draws with its replacement, which starts as
// the Latin font; replacing it switches every such label at once.
class FontLibrary : public EngineService {
 public:
  static constexpr const char* kDefaultFont = "Fonts/fontLatin";

  explicit FontLibrary(Engine& engine);
  bool RunsPerFrame() const override { return false; }

  // Nothing when the resource is missing or is not a usable font.
  std::shared_ptr<Font> Load(std::string_view resourceName);
  const std::shared_ptr<Font>& referenceFont() const { return reference_; }

 private:
  Engine& engine_;
  std::map<std::string, std::shared_ptr<Font>, std::less<>> loaded_;
  std::shared_ptr<Font> reference_;
};

}  // namespace keystride
