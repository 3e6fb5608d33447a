/*
 * Takes a message and an e-mail, checks both on submit, keeps the request and then closes itself
 * after a short show of captions on the button. The closing runs as a task, and its handle is also
 * the record that a request has gone out: while it runs, another submit is ignored. The close
 * button and the back key stop that task before they close the form. Failed checks only colour the
 * fields and swap their hints, leaving the form open.
 */
#include "screens/feedback_popup_controller.h"

#include <algorithm>
#include <utility>

#include "core/analytics_helper.h"
#include "core/song_request_store.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_builder.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;
constexpr float kCardWidth = 940;
constexpr float kFieldWidth = 820;
constexpr const char* MESSAGE_HINT = "pu_requestsong_message_hint";
constexpr const char* EMAIL_HINT = "pu_requestsong_email_hint";

// Characters, not bytes: a request may be written in any script.
size_t CharacterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // In UTF-8 each byte after a character's first has the top bits 10, so masking with 0xc0 gives
    // 0x80. Counting the other bytes counts characters: "é" is the bytes c3 a9 and counts once.
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  }));
}

InputField& AddField(Transform& card, const char* name, float y, const char* hint) {
  InputField& field = UIBuilder::AddImage(card, name, {0, y}, {kFieldWidth, S::kTouch},
                                          Sprite::Rounded(24), S::kPaper)
                          .gameObject()
                          .AddComponent<InputField>();
  field.characterLimit = 200;
  field.textLabel().color = S::kInk;
  field.textLabel().fontSize = 42;
  Label& placeholder = field.placeholder();
  placeholder.key = hint;
  placeholder.color = S::kMuted;
  placeholder.fontSize = 36;
  placeholder.wrap = true;  // an error hint may take two lines
  Label* text = &field.textLabel();
  // An edit takes back the red that ShowHint gave the text. The placeholder keeps its error hint,
  // which shows again if the field is emptied.
  field.onValueChanged.Subscribe([text](const std::string&) { text->color = S::kInk; });
  return field;
}

// The placeholder shows the error's text in red; a text that is there turns red until it is
// edited, since the placeholder only shows once the field is empty.
void ShowHint(InputField& field, const char* key) {
  field.placeholder().key = key;
  field.placeholder().color = S::kHot;
  field.textLabel().color = S::kHot;
}

}  // namespace

SceneController& FeedbackPopupController::Build(GameObject& root) {
  S::MakePanel(root, {kCardWidth, 1100});
  auto& form = root.AddComponent<FeedbackPopupController>();
  Transform& card = root.transform();
  // The song request's texts until a model gives others.
  form.title = &S::AddTitle(card, "pu_requestsong_title", {0, 430}, 520);
  form.subTitle = &UIBuilder::AddKeyLabel(card, "Subtitle", {0, 300}, {820, 140},
                                          "pu_requestsong_subtitle", 40, S::kMuted);
  form.btnClose_ = &S::AddCloseButton(card, {kCardWidth / 2 - 110, 430});
  form.txtMessage = &AddField(card, "Message", 110, MESSAGE_HINT);
  form.txtEmail = &AddField(card, "Email", -100, EMAIL_HINT);
  form.btnSubmit = &S::AddButton(card, "Submit", {0, -340}, {600, S::kTouch},
                                 "pu_requestsong_btn_send", S::kAccent);
  form.lbSubmitButton = &S::CaptionOf(*form.btnSubmit);
  form.btnSubmit->onClick.Subscribe([&form] { form.OnSubmitButtonClicked(); });
  form.btnClose_->onClick.Subscribe([&form] { form.OnCloseButtonClicked(); });
  return form;
}

bool FeedbackPopupController::IsMessageValid(std::string_view message) {
  return CharacterCount(message) >= MIN_MESSAGE;
}

bool FeedbackPopupController::IsEmailValid(std::string_view email) {
  if (CharacterCount(email) < MIN_CHECKED_EMAIL) return true;
  return email.find('@') != std::string_view::npos && email.find('.') != std::string_view::npos;
}

void FeedbackPopupController::OnDataSet(const std::any& data) {
  const auto* given = std::any_cast<FeedbackDataModel>(&data);
  // Without a model the form keeps the song request's texts from Build.
  if (!given) return;
  model = *given;
  lbSubmitButton->gameObject().SetActive(true);
  // The model's texts are ready to show, so the lookup keys set in Build are cleared before each
  // text is put in.
  for (auto [label, text] : {std::pair{title, &model.title}, std::pair{subTitle, &model.subtitle},
                             std::pair{lbSubmitButton, &model.buttonLabel}}) {
    label->key.clear();
    label->text = *text;
  }
  // Only the message is emptied here; this call leaves the e-mail as it is.
  txtMessage->SetText("");
}

bool FeedbackPopupController::ValidationMessage() {
  // Each result goes into a variable first: joining the two calls with && would skip the e-mail's
  // hint whenever the message fails.
  const bool messageValid = IsMessageValid(txtMessage->text());
  if (!messageValid) ShowHint(*txtMessage, "pu_requestsong_megss");
  const bool emailValid = IsEmailValid(txtEmail->text());
  if (!emailValid) ShowHint(*txtEmail, "pu_requestsong_email_megss");
  return messageValid && emailValid;
}

void FeedbackPopupController::OnSubmitButtonClicked() {
  // The running check comes first, so that a second press during the closing does not keep the
  // same request twice.
  if (isClosing() || !ValidationMessage()) return;
  // The request is kept before any waiting starts, so closing the form early does not lose it.
  Submit();
  closing_ = Scheduler::Main(engine()).Start(ClosingSequence(), this);
}

void FeedbackPopupController::Submit() {
  SongRequestModel request;
  // The clock counts milliseconds; the request holds whole seconds.
  request.time = engine().clock().UtcMillis() / 1000;
  request.message = txtMessage->text();
  request.email = txtEmail->text();
  SongRequestStore(engine()).Keep(request);
  AnalyticsHelper::Instance().LogSongRequest(request.message, request.email);
}

// Takes 1.25 seconds in all: one second with the sending caption and a quarter with the thanks.
// The captions are set by key, which also works after OnDataSet has cleared the key for a model's
// own text.
Task FeedbackPopupController::ClosingSequence() {
  btnSubmit->interactable = false;
  lbSubmitButton->key = "pu_requestsong_btn_submit";
  co_await Seconds(waitBeforeDone);
  lbSubmitButton->key = "pu_requestsong_btn_done";
  co_await Seconds(waitBeforeClose);
  Close();
}

bool FeedbackPopupController::isClosing() const {
  // The scheduler is asked each time, so there is no separate flag to reset when the task ends or
  // is stopped.
  return Scheduler::Main(engine()).IsRunning(closing_);
}

void FeedbackPopupController::StopClosing() {
  Scheduler::Main(engine()).Stop(closing_);
}

void FeedbackPopupController::OnCloseButtonClicked() {
  // Stopped before closing, or the sequence could wake from its wait and call Close a second time.
  StopClosing();
  Close();
}

void FeedbackPopupController::OnKeyBack() {
  // Goes through the button's handler and not straight to Close, so that the back key stops a
  // running closing sequence too.
  OnCloseButtonClicked();
}

}  // namespace keystride
