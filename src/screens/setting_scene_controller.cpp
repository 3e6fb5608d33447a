/*
 * Builds the settings popup on a root object and keeps its texts in step with the saved settings.
 * Build lays out the card and its rows once and leaves the changeable captions empty;
 * OnSceneEnable fills them through the Show methods and listens for a language change until
 * OnDisable. The Show methods read the current state back from the services, so a button handler
 * first stores the new value and then calls the matching Show method. The remaining handlers hand
 * over to another popup or to the social manager.
 */
#include "screens/setting_scene_controller.h"

#include <algorithm>
#include <string_view>

#include "core/feedback_data_model.h"
#include "gameplay/midi_key_mode.h"
#include "gameplay/note_names.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/midi/midi_input.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "screens/game_language.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"
#include "services/build_manager.h"
#include "services/social_manager.h"
#include "song/audio_manager.h"

namespace keystride {
namespace {

using S = ScreenStyle;
constexpr float kCardWidth = 940;
constexpr float kCardHeight = 1800;
constexpr float kTitleY = 780;
// A button is S::kTouch (176) high, so a step of 195 leaves 19 between neighbouring rows.
constexpr float kRowStep = 195;
constexpr float kFirstRowY = 590;
// The rows below the keys' make room for the line that names the keyboard.
constexpr float kKeyboardLine = 65;
constexpr float kSwitchWidth = 360;

// Rows count downwards from 0: row 0 is at 590, row 1 at 395, row 2 at 200.
float RowY(int row) {
  return kFirstRowY - kRowStep * static_cast<float>(row);
}

// The shipped language of that table name; null for another.
const GameLanguage* LanguageNamed(std::string_view name) {
  // The name is compared exactly, so a different spelling or letter case counts as not found.
  const auto* found =
      std::find_if(std::begin(kGameLanguages), std::end(kGameLanguages),
                   [name](const GameLanguage& language) { return language.name == name; });
  return found == std::end(kGameLanguages) ? nullptr : found;
}

}  // namespace

SceneController& SettingSceneController::Build(GameObject& root) {
  S::MakePanel(root, {kCardWidth, kCardHeight});
  auto& setting = root.AddComponent<SettingSceneController>();
  Transform& card = root.transform();
  S::AddTitle(card, "setting_title", {0, kTitleY}, 520);
  setting._btnClose = &S::AddCloseButton(card, {kCardWidth / 2 - 110, kTitleY});
  setting.BuildRows(card);
  // Created empty, as is the version below: OnSceneEnable and ShowLanguage write the texts.
  setting._txtGameName =
      &UIBuilder::AddLabel(card, "GameName", {0, -650}, {800, 80}, "", 52, S::kInk);
  setting._txtVersion =
      &UIBuilder::AddLabel(card, "Version", {0, -730}, {800, 60}, "", 36, S::kMuted);
  // The capture stays valid after Build returns, because `setting` is bound to the component
  // itself and not to a local object.
  setting._btnClose->onClick.Subscribe([&setting] { setting.ButtonCloseCallback(); });
  return setting;
}

void SettingSceneController::BuildRows(Transform& card) {
  // The margin of 60 plus half of the label's 460 gives x = -180, so a label spans -410 to 50. The
  // switches are centred at 230 and span 50 to 410: the two meet without overlapping, and widening
  // either needs the other narrowed.
  const float labelX = -kCardWidth / 2 + 60 + 230;
  const float switchX = kCardWidth / 2 - 60 - kSwitchWidth / 2;
  S::AddText(card, "SoundLabel", {labelX, RowY(0)}, {460, 80}, 48, S::kInk, "setting_sound");
  // The empty key is a placeholder: ShowSound sets the caption's key and the button's colour.
  _btnSound =
      &S::AddButton(card, "Sound", {switchX, RowY(0)}, {kSwitchWidth, S::kTouch}, "", S::kAccent);
  S::AddText(card, "LanguageLabel", {labelX, RowY(1)}, {460, 80}, 48, S::kInk, "setting_language");
  _btnLanguage =
      &S::AddButton(card, "Language", {switchX, RowY(1)}, {kSwitchWidth, S::kTouch}, "", S::kLine);
  S::AddText(card, "KeysLabel", {labelX, RowY(2)}, {460, 80}, 48, S::kInk, "setting_keys");
  _btnKeys =
      &S::AddButton(card, "Keys", {switchX, RowY(2)}, {kSwitchWidth, S::kTouch}, "", S::kLine);
  // Centred at y = 75 and 96 high, the label ends at 27, just above the top of the Rate button at
  // 28. It has to hold two lines in the columns mode, so moving it or kKeyboardLine means checking
  // both neighbours.
  _txtKeyboard = &UIBuilder::AddLabel(card, "Keyboard", {0, RowY(2) - 125}, {kCardWidth - 120, 96},
                                      "", 32, S::kMuted);
  _btnRate = &AddRowButton(card, "Rate", RowY(3) - kKeyboardLine, "setting_rate");
  _btnRequestSong =
      &AddRowButton(card, "RequestSong", RowY(4) - kKeyboardLine, "setting_request_song");
  _btnPrivacyPolicy =
      &AddRowButton(card, "PrivacyPolicy", RowY(5) - kKeyboardLine, "setting_privacy");
  // These handlers capture the component, whose button pointers must be set by the lines above
  // before anything is subscribed.
  _btnKeys->onClick.Subscribe([this] { ButtonKeysCallback(); });
  _btnSound->onClick.Subscribe([this] { ButtonSoundCallback(); });
  _btnLanguage->onClick.Subscribe([this] { ButtonLanguageCallback(); });
  _btnRate->onClick.Subscribe([this] { ButtonRateCallback(); });
  _btnRequestSong->onClick.Subscribe([this] { ButtonRequestSongCallback(); });
  _btnPrivacyPolicy->onClick.Subscribe([this] { ButtonPrivacyPolicyCallback(); });
}

Button& SettingSceneController::AddRowButton(Transform& card, const char* name, float y,
                                             const char* key) {
  Button& button = S::AddButton(card, name, {0, y}, {kCardWidth - 120, S::kTouch}, key, S::kLine);
  // The pale kLine face needs dark lettering; ShowLanguage and ShowKeys do the same for their own
  // kLine buttons.
  S::CaptionOf(button).color = S::kInk;
  return button;
}

void SettingSceneController::OnSceneEnable() {
  _txtGameName->text = BuildManager::GetGameName();
  ShowSound();
  ShowLanguage();
  ShowKeys();
  // Both texts are put together here from table entries and written as plain text, so they must be
  // rebuilt when the language changes. The handler is kept in a member because OnDisable has to
  // pass the same one to Unsubscribe.
  languageChanged_ = MessageBus::Handler([this](const Message&) {
    ShowLanguage();
    ShowKeys();
  });
  MessageBus::Instance().Subscribe(MessageBusType::LanguageChanged, languageChanged_);
}

void SettingSceneController::OnDisable() {
  // The check avoids asking for the bus when it no longer exists, for example while the program
  // shuts down.
  if (MessageBus::HasInstance()) {
    MessageBus::Instance().Unsubscribe(MessageBusType::LanguageChanged, languageChanged_);
  }
}

void SettingSceneController::ShowSound() {
  const bool on = AudioManager::Instance().SoundOn();
  // Sets a key rather than a text, which is why the language handler does not call this method.
  S::CaptionOf(*_btnSound).key = on ? "setting_on" : "setting_off";
  _btnSound->gameObject().GetComponent<Image>()->color = on ? S::kAccent : S::kMuted;
}

void SettingSceneController::ShowLanguage() {
  // The version line is localised too, so it is refreshed together with the language caption.
  _txtVersion->text = S::FillIn(engine().Service<Localization>().Get("setting_version"),
                                BuildManager::GetVersion());
  Label& caption = S::CaptionOf(*_btnLanguage);
  caption.color = S::kInk;
  const std::string& current = engine().Service<Localization>().language();
  const GameLanguage* language = LanguageNamed(current);
  // A language outside kGameLanguages shows its raw table name, with no font of its own. A listed
  // one needs its own font, since its caption is written in that language whatever the font of the
  // other texts.
  caption.text = language ? language->caption : current;
  caption.font = language ? engine().Service<FontLibrary>().Load(language->font) : nullptr;
}

void SettingSceneController::ShowKeys() {
  const MidiKeyMode mode = SavedMidiKeyMode(engine());
  Label& caption = S::CaptionOf(*_btnKeys);
  caption.color = S::kInk;
  // The key is built from the mode's name, so every mode needs a "setting_keys_" entry in the text
  // table.
  caption.key = "setting_keys_" + std::string(MidiKeyModeName(mode));
  const Localization& texts = engine().Service<Localization>();
  const MidiInput& midi = engine().Service<MidiInput>();
  // front() needs at least one device, so the list is read only when connected() holds. With
  // several devices just the first is named.
  std::string line = midi.connected()
                         ? S::FillIn(texts.Get("setting_midi_device"), midi.devices().front())
                         : texts.Get("setting_midi_none");
  if (mode == MidiKeyMode::Columns) {
    const NoteNames names(texts.Get(NoteNames::kTextKey));
    std::string bands = texts.Get("setting_keys_bands");
    // Each band start gives two notes: the last one below it and the first one in it. With a start
    // of 60 at index 1, "{2}" becomes the name of note 59 and "{3}" that of note 60.
    const int edges[] = {kColumnBandStarts[0] - 1, kColumnBandStarts[0],
                         kColumnBandStarts[1] - 1, kColumnBandStarts[1],
                         kColumnBandStarts[2] - 1, kColumnBandStarts[2]};
    for (size_t i = 0; i < std::size(edges); ++i) {
      const std::string mark = "{" + std::to_string(i) + "}";
      // A translation may leave out a mark or put the marks in another order; a missing one is
      // skipped. Only the first occurrence of each mark is replaced.
      if (auto at = bands.find(mark); at != std::string::npos) {
        bands.replace(at, mark.size(), names.Name(edges[i]));
      }
    }
    line += "\n" + bands;
  }
  _txtKeyboard->text = line;
}

void SettingSceneController::ButtonKeysCallback() {
  // Saved before ShowKeys runs, because ShowKeys reads the saved mode and not a value passed to
  // it.
  SaveMidiKeyMode(engine(), NextMidiKeyMode(SavedMidiKeyMode(engine())));
  ShowKeys();
}

// A popup over the home screen: back closes it, as its close button does.
void SettingSceneController::OnKeyBack() {
  ButtonCloseCallback();
}

void SettingSceneController::ButtonPrivacyPolicyCallback() {
  SocialManager::Instance().OpenPrivacyPolicy();
}

void SettingSceneController::ButtonRateCallback() {
  SocialManager::Instance().OpenRateGame();
}

void SettingSceneController::ButtonCloseCallback() {
  Close();
}

void SettingSceneController::ButtonSoundCallback() {
  AudioManager& audio = AudioManager::Instance();
  // Flips the stored state first; ShowSound then reads it back for the caption and colour.
  audio.SetSoundOn(!audio.SoundOn());
  ShowSound();
}

void SettingSceneController::ButtonLanguageCallback() {
  // Nothing is refreshed here: a new choice arrives later as the LanguageChanged message.
  SceneManager::Instance().OpenPopup(Scenes::ChooseLanguagePopUp);
}

void SettingSceneController::ButtonRequestSongCallback() {
  const Localization& texts = engine().Service<Localization>();
  // The texts are looked up at the moment of the tap, so the popup receives finished strings in
  // the current language. The type marks the feedback as a song request.
  FeedbackDataModel model;
  model.title = texts.Get("pu_requestsong_title");
  model.subtitle = texts.Get("pu_requestsong_subtitle");
  model.buttonLabel = texts.Get("pu_requestsong_btn_send");
  model.type = "song";
  SceneManager::Instance().OpenPopup(Scenes::FeedbackPopup, model);
}

}  // namespace keystride
