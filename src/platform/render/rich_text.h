#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"

namespace keystride {

// One stretch of a line drawn in one colour; none: the label's own.
struct RichRun {
  std::string text;
  std::optional<Color> color;
};

// Text with colour mark-up: "<color=#RRGGBB>" or "<color=#RRGGBBAA>" up to "</color>", which
// may nest. A tag of any other form, or a closing tag with nothing open, is text as it stands.
class RichText {
 public:
  // Whether the text holds a colour tag that takes effect.
  static bool HasTags(std::string_view text);
  // The text's lines (cut at "\n"), each as its runs, without the tags.
  static std::vector<std::vector<RichRun>> Lines(std::string_view text);
};

}  // namespace keystride
