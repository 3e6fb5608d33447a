#pragma once

#include <functional>
#include <string>
#include <utility>

namespace keystride {

enum class PopUpStyle { NONE = 0, YES_NO = 1, OK = 2 };

// What a message box shows: a text and up to two buttons; an empty label hides its button.
struct MessageBoxDataModel {
  using Callback = std::function<void()>;

  MessageBoxDataModel() = default;
  MessageBoxDataModel(std::string message, Callback yes)
      : message(std::move(message)), OnYesButtonClicked(std::move(yes)) {}
  MessageBoxDataModel(std::string message, std::string yesLabel, Callback yes, std::string noLabel,
                      Callback no)
      : message(std::move(message)),
        messageYes(std::move(yesLabel)),
        OnYesButtonClicked(std::move(yes)),
        messageNo(std::move(noLabel)),
        OnNoButtonClicked(std::move(no)),
        style(PopUpStyle::YES_NO) {}

  std::string message;
  std::string messageYes;
  Callback OnYesButtonClicked;
  std::string messageNo;
  Callback OnNoButtonClicked;
  std::string p1;
  std::string p2;
  Callback action;
  PopUpStyle style = PopUpStyle::OK;
};

}  // namespace keystride
