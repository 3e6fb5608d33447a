/*
 * Plays the settings popup and those it leads to on a running game, mostly by tapping objects by
 * name, then checks what the player sees, what is on disk and which analytics events were sent.
 * SetUp brings the game to the home screen and swaps in a recorder and a page launcher. The Open
 * helpers step frames past the opening animations and hand back the popup for its fields to be
 * read. Restart builds a second game on the same data folder, so whatever survives it was saved.
 * The validation rules need no game and are tested as plain functions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/message_bus.h"
#include "core/analytics_helper.h"
#include "core/song_request_store.h"
#include "gameplay/midi_key_mode.h"
#include "platform/analytics/analytics_journal.h"
#include "platform/analytics/analytics_recorder.h"
#include "platform/audio/null_audio.h"
#include "platform/io/application.h"
#include "platform/io/localization.h"
#include "platform/io/settings.h"
#include "platform/midi/scripted_midi.h"
#include "platform/render/font.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/ui/input_field.h"
#include "screens/choose_language_item_view.h"
#include "screens/choose_language_pop_up.h"
#include "screens/feedback_popup_controller.h"
#include "screens/screen_style.h"
#include "screens_fixture.h"
#include "services/social_manager.h"
#include "song/audio_manager.h"
#include "song/midi_player.h"

namespace keystride {
namespace {

// UTC time the clock is set to after launch, in milliseconds. Kept requests carry seconds, so they
// are compared with kNowMillis / 1000, which is 1766570000.
constexpr int64_t kNowMillis = 1766570000000;

class SettingsPopupsTest : public testing::ScreensTest {
 protected:
  // The base SetUp has to come first, since it fills the resource and content folders that Launch
  // reads.
  void SetUp() override {
    ScreensTest::SetUp();
    Start();
  }
  // Launches the game on the test's data folder, recording analytics and opened pages.
  void Start() {
    // Launch creates the engine, so the clock and services can be replaced only after it. Events
    // sent during the launch itself are therefore not in recorder_.
    Launch();
    world().clock().SetUtcMillis(kNowMillis);
    recorder_ = &engine().SetService<Analytics>(std::make_unique<AnalyticsRecorder>());
    engine().Service<Application>().SetLauncher([this](const std::vector<std::string>& argv) {
      // The last argument is taken as the page's address. Returning true reports it as opened
      // without starting a browser.
      opened_.push_back(argv.back());
      return true;
    });
  }
  // The old world goes before the new one is built on the same folder. Popups, services and
  // devices taken from it are gone afterwards and must be fetched again; Start renews recorder_.
  void Restart() {
    world_.reset();
    Start();
  }
  // Needs the home screen on top, as that is where the Settings button is tapped. The half second
  // lets the popup finish opening before its own buttons are used.
  void OpenSettings() {
    Tap("Settings");
    world().StepSeconds(0.5);
    ASSERT_EQ(TopPopup(), "SettingUI");
  }
  // Opens the form the way the player does, from the settings.
  FeedbackPopupController& OpenForm() {
    OpenSettings();
    Tap("RequestSong");
    world().StepSeconds(0.5);
    EXPECT_EQ(TopPopup(), "FeedbackPopup");
    return *dynamic_cast<FeedbackPopupController*>(manager().topPopup());
  }
  ChooseLanguagePopUp& OpenLanguages() {
    OpenSettings();
    Tap("Language");
    world().StepSeconds(0.5);
    EXPECT_EQ(TopPopup(), "ChooseLanguagePopUp");
    return *dynamic_cast<ChooseLanguagePopUp*>(manager().topPopup());
  }
  // Returns a list instead of a single name, so comparing it with one language also fails when two
  // rows are marked or none is.
  std::vector<std::string> Marked(const ChooseLanguagePopUp& popup) {
    std::vector<std::string> marked;
    for (const ChooseLanguageItemView* item : popup.items()) {
      if (item->isSelected()) marked.push_back(item->language);
    }
    return marked;
  }
  // Copies the matching events in the order they were recorded, so a test can check both their
  // number and their contents.
  std::vector<AnalyticsEvent> Events(const std::string& name) {
    std::vector<AnalyticsEvent> found;
    for (const AnalyticsEvent& event : recorder_->events) {
      if (event.name == name) found.push_back(event);
    }
    return found;
  }
  // Reads the label inside the button as drawn, after localisation. The button must be showing,
  // because Find gives null for a hidden one.
  std::string Caption(const std::string& button) {
    return Find(button)->GetComponentInChildren<Label>()->DisplayText();
  }
  // Looks the key up in the language now in use, so expectations follow a language change and do
  // not repeat the English wording.
  std::string Localised(const std::string& key) {
    return engine().Service<Localization>().Get(key);
  }

  // Owned by the engine, so it is valid until the world is reset.
  AnalyticsRecorder* recorder_ = nullptr;
  // Belongs to the test and outlives a restart; a test that wants just the later pages clears it.
  std::vector<std::string> opened_;
};

TEST(FeedbackValidationTest, AMessageNeedsEightCharactersAndALongerEmailAnAtAndADot) {
  struct Case {
    const char* text;
    bool message;
    bool email;
  };
  // The email rule starts at four characters: "a@b" has three and passes unchecked, while "ab@c"
  // has four and fails for want of a dot. An empty address passes, which makes the field optional.
  // Message length is counted in characters, or the seven Japanese ones would pass as 21 bytes.
  for (const Case& c : {
           Case{"", false, true},
           Case{"a@b", false, true},              // too short to be checked
           Case{"a@.b", false, true},             // four characters with both signs
           Case{"ab@c", false, false},            // no dot
           Case{"a.bc", false, false},            // no at sign
           Case{"1234567", false, false},         // 7 characters
           Case{"12345678", true, false},         // 8
           Case{"日本語の曲です", false, false},  // 7 characters in 21 bytes
           Case{"Привет!!", true, false},         // 8 characters in 14 bytes
           Case{"me@example.com", true, true},
       }) {
    EXPECT_EQ(FeedbackPopupController::IsMessageValid(c.text), c.message) << c.text;
    EXPECT_EQ(FeedbackPopupController::IsEmailValid(c.text), c.email) << c.text;
  }
}

TEST_F(SettingsPopupsTest, AnInvalidRequestShowsBothRedHintsAndIsNotKept) {
  FeedbackPopupController& form = OpenForm();
  EXPECT_EQ(form.message().placeholder().DisplayText(), Localised("pu_requestsong_message_hint"));
  // Both texts just miss their rule: seven characters where eight are needed, and a four-character
  // address without a dot.
  form.message().SetText("1234567");
  form.email().SetText("ab@c");
  Tap("Submit");
  EXPECT_EQ(form.message().placeholder().key, "pu_requestsong_megss");
  EXPECT_EQ(form.email().placeholder().key, "pu_requestsong_email_megss");
  EXPECT_EQ(form.message().placeholder().color, ScreenStyle::kHot);
  EXPECT_EQ(form.email().placeholder().color, ScreenStyle::kHot);
  // The texts stay for the player to fix, red until edited.
  EXPECT_EQ(form.message().textLabel().color, ScreenStyle::kHot);
  EXPECT_FALSE(form.isClosing());
  // Longer than the whole closing sequence of a valid request, about 1.65 seconds in the next
  // test, so a form that had begun to close would be gone by now.
  world().StepSeconds(2);
  EXPECT_EQ(TopPopup(), "FeedbackPopup");
  EXPECT_TRUE(SongRequestStore(engine()).ReadAll().empty());
}

TEST_F(SettingsPopupsTest, AValidRequestIsKeptThenTheButtonThanksAndTheFormCloses) {
  FeedbackPopupController& form = OpenForm();
  EXPECT_EQ(Caption("Submit"), Localised("pu_requestsong_btn_send"));
  form.message().SetText("Clair de Lune, please");
  form.email().SetText("me@example.com");
  Tap("Submit");
  EXPECT_EQ(Caption("Submit"), Localised("pu_requestsong_btn_submit"));
  // Disabled at once, so a second tap during the wait cannot send the request twice.
  EXPECT_FALSE(Find("Submit")->GetComponent<Button>()->interactable);
  // The caption changes about one second after the tap: still the old one at 0.9 seconds, the new
  // one at 1.05. The two frames stepped by Tap come on top.
  world().StepSeconds(0.9);
  EXPECT_EQ(Caption("Submit"), Localised("pu_requestsong_btn_submit"));
  world().StepSeconds(0.15);
  EXPECT_EQ(Caption("Submit"), Localised("pu_requestsong_btn_done"));
  EXPECT_EQ(TopPopup(), "FeedbackPopup");
  world().StepSeconds(0.6);  // the last wait and the closing animation
  EXPECT_EQ(TopPopup(), "SettingUI");

  const auto kept = SongRequestStore(engine()).ReadAll();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_GE(kept[0].time, kNowMillis / 1000);  // the wall clock runs on with the frames
  EXPECT_LE(kept[0].time, kNowMillis / 1000 + 5);
  EXPECT_EQ(kept[0].message, "Clair de Lune, please");
  EXPECT_EQ(kept[0].email, "me@example.com");
  const auto path = data_.path() / SongRequestStore::FILE_NAME;
  // The file holds a player's address, so its mode must be exactly owner read and write, 0600.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Without a collector the address goes nowhere else.
  EXPECT_TRUE(Events(AnalyticsHelper::EVENT_SONG_REQUEST).empty());
}

TEST_F(SettingsPopupsTest, RequestsAddUpAcrossRestartsAndGoToAConfiguredCollector) {
  // Set before the form is submitted: the same tap sends no event when no collector is configured,
  // as the test above shows.
  engine().Service<Settings>().SetString(AnalyticsJournal::COLLECTOR_URL_KEY,
                                         "https://collector.example/events");
  FeedbackPopupController& form = OpenForm();
  form.message().SetText("Gymnopédie No. 1");
  Tap("Submit");
  const auto sent = Events(AnalyticsHelper::EVENT_SONG_REQUEST);
  ASSERT_EQ(sent.size(), 1u);
  // The address was left blank and still goes out as an empty parameter, not a missing one.
  EXPECT_EQ(sent[0].parameters,
            (AnalyticsParameters{{"message", "Gymnopédie No. 1"}, {"email", ""}}));
  world().StepSeconds(2);

  Restart();
  FeedbackPopupController& again = OpenForm();
  again.message().SetText("Für Elise, the whole piece");
  again.email().SetText("fan@example.org");
  Tap("Submit");
  // Read straight after the tap, without waiting for the form to close: the request is stored on
  // submitting. The older one comes first.
  const auto kept = SongRequestStore(engine()).ReadAll();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].message, "Gymnopédie No. 1");
  EXPECT_EQ(kept[1].email, "fan@example.org");
}

TEST_F(SettingsPopupsTest, ClosingTheFormStopsItsClosingSequence) {
  FeedbackPopupController& form = OpenForm();
  form.message().SetText("Nocturne in E flat");
  Tap("Submit");
  // Falls inside the first one-second wait, while the sequence is still running.
  world().StepSeconds(0.5);
  ASSERT_TRUE(form.isClosing());
  form.OnCloseButtonClicked();
  EXPECT_FALSE(form.isClosing());
  // Time enough for the sequence to reach its own close. Had it gone on, that close could have hit
  // the settings underneath.
  world().StepSeconds(2);
  // Only the form went; the settings under it stay open.
  EXPECT_EQ(TopPopup(), "SettingUI");
  EXPECT_EQ(SongRequestStore(engine()).ReadAll().size(), 1u);
}

TEST_F(SettingsPopupsTest, AChosenLanguageIsAnnouncedAndTheAnnouncementMovesTheMark) {
  ChooseLanguagePopUp& popup = OpenLanguages();
  EXPECT_EQ(Marked(popup), std::vector<std::string>{"English"});
  int announced = 0;
  // Kept in a named variable because Unsubscribe is given the same handler. It refers to a local
  // counter, so it must be removed before the test returns.
  MessageBus::Handler count([&announced](const Message&) { ++announced; });
  MessageBus::Instance().Subscribe(MessageBusType::LanguageChanged, count);

  Tap("Japanese");
  EXPECT_EQ(engine().Service<Localization>().language(), "Japanese");
  EXPECT_EQ(Marked(popup), std::vector<std::string>{"Japanese"});
  const auto& font = engine().Service<FontLibrary>().referenceFont();
  ASSERT_TRUE(font->replacement());
  EXPECT_TRUE(font->replacement()->HasGlyph(U'曲'));
  EXPECT_EQ(Localised("setting_title"), "設定");

  Tap("Japanese");  // the current one again still announces and counts
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(Events(AnalyticsHelper::EVENT_ITEM_CLICKED).size(), 2u);
  EXPECT_EQ(recorder_->events.back().parameters,
            (AnalyticsParameters{{"item", "Change language Japanese"}}));

  // The marks follow the message, whoever sent it.
  MessageBus::Annouce(
      std::make_shared<Message>(Message{MessageBusType::LanguageChanged, std::string("korean")}));
  // The message says "korean" and the row is called "Korean", so the two have to match in spite of
  // the case.
  world().Step(2);
  EXPECT_EQ(Marked(popup), std::vector<std::string>{"Korean"});
  MessageBus::Instance().Unsubscribe(MessageBusType::LanguageChanged, count);

  // The hand-made message moved the marks without changing the language in use, so the settings
  // still read in Japanese.
  popup.ClosePopUp();
  world().StepSeconds(0.5);
  EXPECT_EQ(Caption("Language"), "日本語");  // the settings below followed too
}

TEST_F(SettingsPopupsTest, TheBackKeyClosesTheSettingsAndThenAsksWhetherToQuit) {
  OpenSettings();
  Back();
  world().StepSeconds(0.5);
  EXPECT_EQ(manager().popupCount(), 0u);
  Back();
  EXPECT_EQ(manager().popupNames(), std::vector<std::string>{"MessageBoxPopup"});
  Tap("No");
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(SettingsPopupsTest, TheKeysRowTurnsThroughTheModesAndNamesTheKeyboard) {
  // The cast relies on the test world's MIDI input being the scripted one.
  static_cast<ScriptedMidi&>(engine().Service<MidiInput>()).Plug("Stage Piano");
  world().Step();
  OpenSettings();
  const Label& keyboard = *Find("Keyboard")->GetComponent<Label>();
  EXPECT_EQ(Caption("Keys"), Localised("setting_keys_any"));
  EXPECT_EQ(keyboard.DisplayText(), "Keyboard: Stage Piano");
  Tap("Keys");
  EXPECT_EQ(Caption("Keys"), Localised("setting_keys_columns"));
  // The four ranges meet without a gap: E3 is followed by F3, B3 by C4 and F♯4 by G4, so each key
  // falls in one column.
  EXPECT_EQ(keyboard.DisplayText(), "Keyboard: Stage Piano\nColumns: …E3 | F3–B3 | C4–F♯4 | G4…");
  Tap("Keys");
  EXPECT_EQ(Caption("Keys"), Localised("setting_keys_notes"));
  EXPECT_EQ(SavedMidiKeyMode(engine()), MidiKeyMode::Notes);
  // The third tap wraps round: Any, Columns, Notes, then Any again. The saved mode is read here,
  // not the caption.
  Tap("Keys");
  EXPECT_EQ(SavedMidiKeyMode(engine()), MidiKeyMode::Any);
}

TEST_F(SettingsPopupsTest, TheSoundSwitchSilencesThePianoAndIsKeptAcrossARestart) {
  auto& audio = dynamic_cast<NullAudio&>(engine().Service<AudioDevice>());
  OpenSettings();
  EXPECT_EQ(Caption("Sound"), Localised("setting_on"));
  Tap("Sound");
  EXPECT_EQ(Caption("Sound"), Localised("setting_off"));
  // Forgets what was played up to here, so the list shows the effect of the one note below.
  audio.ClearPlayed();
  MidiPlayer::Instance().UseKeys(std::vector{60});
  MidiPlayer::Instance().PlayPianoNote(60);
  world().Step();
  EXPECT_TRUE(audio.played().empty());

  Restart();
  EXPECT_FALSE(AudioManager::Instance().SoundOn());
  OpenSettings();
  EXPECT_EQ(Caption("Sound"), Localised("setting_off"));
  Tap("Sound");
  // The earlier device went with the old engine, so the new one is fetched. The same note now
  // sounds once, which shows that the switch caused the silence before.
  auto& restarted = dynamic_cast<NullAudio&>(engine().Service<AudioDevice>());
  restarted.ClearPlayed();
  MidiPlayer::Instance().UseKeys(std::vector{60});
  MidiPlayer::Instance().PlayPianoNote(60);
  world().Step();
  EXPECT_EQ(restarted.played().size(), 1u);
}

TEST_F(SettingsPopupsTest, LinksOpenAsHttpsPagesAndTheBuildIsNamed) {
  OpenSettings();
  EXPECT_EQ(Find("GameName")->GetComponent<Label>()->text, "Keystride");
  EXPECT_EQ(Find("Version")->GetComponent<Label>()->text, "Version " KEYSTRIDE_PROJECT_VERSION);
  Tap("PrivacyPolicy");
  Tap("Rate");
  const std::string store = "https://play.google.com/store/apps/details?id=com.keystride.game";
  EXPECT_EQ(opened_, (std::vector<std::string>{
                         SocialManager::Instance().settings().linkPrivacyPolicy, store}));
  EXPECT_TRUE(opened_[0].starts_with("https://"));

  // The settings are closed first because Tap looks objects up by name and they have a Rate button
  // too. With opened_ emptied, the next address can come only from the popup.
  Tap("Close");
  world().StepSeconds(0.5);
  opened_.clear();
  scenes().OpenPopup(Scenes::RatePopUp);
  world().StepSeconds(0.5);
  Tap("Rate");
  EXPECT_EQ(opened_, std::vector<std::string>{store});
  world().StepSeconds(0.5);
  EXPECT_EQ(manager().popupCount(), 0u);
}

}  // namespace
}  // namespace keystride
