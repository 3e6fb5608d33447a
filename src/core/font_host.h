#pragma once

#include <string_view>

namespace keystride {

// The text labels' fonts, as GameManager needs them: the presentation layer connects one
// through GameManager::SetFontHost. Without one a font "loads" when its resource is packaged.
class FontHost {
 public:
  virtual ~FontHost() = default;

  // Loads a packaged font by resource name; false when it cannot be loaded.
  virtual bool LoadFont(std::string_view resourceName) = 0;
  // Makes a loaded font the replacement of the reference font, so every label switches to it.
  virtual void SetReferenceFontReplacement(std::string_view resourceName) = 0;
};

}  // namespace keystride
