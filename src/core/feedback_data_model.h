#pragma once

#include <string>

namespace keystride {

// The content of the feedback popup.
struct FeedbackDataModel {
  std::string title;
  std::string subtitle;
  std::string buttonLabel;
  std::string type;
};

}  // namespace keystride
