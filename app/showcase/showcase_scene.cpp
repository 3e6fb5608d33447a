/*
 * Shows the UI widgets on one screen in two languages. Install has Register load the texts and the
 * current language's font and register the screen and its two popups, then makes the screen the
 * first scene. Building the screen lays out the widgets and subscribes to them, and events drive
 * it from then on: a toggle switches language and font, typing or a language change rewrites the
 * greeting, and rows, buttons and the back key open popups through the manager.
 */
#include "showcase_scene.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/canvas.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/render/rect_mask.h"
#include "platform/render/ui_rect.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/row_layout.h"
#include "platform/ui/scene_popup_manager.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_builder.h"
#include "showcase_message_box.h"
#include "showcase_popup.h"
#include "showcase_style.h"

namespace keystride::showcase {
namespace {

using S = ShowcaseStyle;

// Two columns of texts the greeting switches between.
constexpr const char* kTexts =
    "KEY,English,Japanese\n"
    "showcase_subtitle,Widget showcase,ウィジェットの見本\n"
    "showcase_greeting,\"Hello, player!\",こんにちは、プレイヤー！\n"
    "showcase_hello,Hello,こんにちは\n"
    "showcase_name_hint,Type your name,名前を入力してください\n"
    "showcase_quit,Quit Keystride?,Keystrideを終了しますか？\n"
    "showcase_quit_yes,Quit,終了\n"
    "showcase_quit_no,Stay,戻る\n";

constexpr int kRows = 200;
// Twelve views of 100 units cover 1200, more than the list's height of 1000, which leaves two
// spare ones to move round to the other end while scrolling; all 200 rows share them.
constexpr int kRowViews = 12;
constexpr float kRowSize = 100;

// `name` must equal the language's column heading in kTexts, as it is passed to SetLanguage and
// compared with language().
struct Language {
  const char* name;
  const char* caption;
  const char* font;
};
constexpr Language kLanguages[] = {{"English", "English", "Fonts/fontLatin"},
                                   {"Japanese", "日本語", "Fonts/fontJapanese"}};

class ShowcaseController : public SceneController {
 public:
  void Build(GameObject& root);
  void OnKeyBack() override;

 protected:
  void OnSceneEnable() override;
  void OnDisable() override;

 private:
  void BuildLanguageToggles(Transform& root);
  void BuildList(Transform& root);
  void UseLanguage(const Language& language);
  void RefreshGreeting();
  ScenePopupManager& manager() { return ScenePopupManager::Instance(); }

  Label* greeting_ = nullptr;
  InputField* name_ = nullptr;
  ScrollList* list_ = nullptr;
  int languageSubscription_ = 0;
};

void ShowcaseController::Build(GameObject& root) {
  Transform& canvas = root.transform();
  UIBuilder::AddImage(canvas, "Background", {0, 0}, Canvas::kReferenceSize,
                      Sprite::Gradient(S::kSkyBottom), S::kSkyTop);
  UIBuilder::AddLabel(canvas, "Title", {0, 860}, {1000, 130}, "Keystride", 96);
  UIBuilder::AddLabel(canvas, "Subtitle", {0, 780}, {1000, 60}, "", 40, S::kMuted).key =
      "showcase_subtitle";
  greeting_ = &UIBuilder::AddLabel(canvas, "Greeting", {0, 690}, {1000, 90}, "", 56, S::kWarm);
  BuildLanguageToggles(canvas);

  name_ = &UIBuilder::AddImage(canvas, "Name", {0, 475}, {800, 100}, Sprite::Rounded(24), S::kField)
               .gameObject()
               .AddComponent<InputField>();
  name_->characterLimit = 20;
  name_->placeholder().key = "showcase_name_hint";
  name_->placeholder().color = S::kMuted;
  name_->onValueChanged.Subscribe([this](const std::string&) { RefreshGreeting(); });

  auto& bar =
      UIBuilder::Node(canvas, "Progress", {-60, 365}, {700, 34}).AddComponent<ProgressBar>();
  bar.color = S::kField;
  bar.fillColor = S::kAccent;
  bar.cornerRadius = 17;
  Label& percent = UIBuilder::AddLabel(canvas, "Percent", {380, 365}, {160, 60}, "0%", 40);
  ProgressBar* barPtr = &bar;
  Label* percentPtr = &percent;
  // The tween loops without end, so it is linked to the bar's object and stops with it; otherwise
  // it would go on writing to destroyed widgets.
  engine()
      .Service<TweenManager>()
      .FromTo<float>(0, 1, 4.0,
                     [barPtr, percentPtr](float v) {
                       barPtr->value = v;
                       // Adding 0.5 rounds to the nearest percent where the cast alone would cut
                       // off: 0.256 gives 26, not 25.
                       percentPtr->text = std::to_string(static_cast<int>(v * 100 + 0.5f)) + "%";
                     })
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .SetLink(bar.gameObject());

  // The layout places the buttons, hence their empty positions: two of 440 with 40 between them
  // take 920 of the 1000 units.
  GameObject& buttons = UIBuilder::Node(canvas, "Buttons", {0, 255}, {1000, 110});
  buttons.AddComponent<RowLayout>().spacing = 40;
  UIBuilder::AddButton(buttons.transform(), "OpenPopup", {}, {440, 110}, "Open popup", S::kAccent)
      .onClick.Subscribe([this] { manager().OpenPopup(ShowcasePopup::kName); });
  UIBuilder::AddButton(buttons.transform(), "OpenMessage", {}, {440, 110}, "Message box", S::kWarm)
      .onClick.Subscribe([this] {
        manager().OpenPopup(ShowcaseMessageBox::kName,
                            ShowcaseMessage{"A message box with one button.", "OK", "", {}});
      });

  BuildList(canvas);
  UIBuilder::AddLabel(canvas, "Hint", {0, -905}, {1000, 60},
                      "Drag or use the wheel to scroll. Esc is the back key.", 32, S::kMuted);
}

void ShowcaseController::BuildLanguageToggles(Transform& root) {
  GameObject& row = UIBuilder::Node(root, "Languages", {0, 590}, {700, 90});
  row.AddComponent<RowLayout>().spacing = 40;
  ToggleGroup& group = row.AddComponent<ToggleGroup>();
  Localization& texts = engine().Service<Localization>();
  for (const Language& language : kLanguages) {
    Image& face = UIBuilder::AddImage(row.transform(), std::string("Toggle") + language.name, {},
                                      {300, 90}, Sprite::Rounded(45), S::kField);
    Image& check = UIBuilder::AddImage(face.transform(), "Checkmark", {0, 0}, {300, 90},
                                       Sprite::Rounded(45), S::kAccent);
    Label& caption =
        UIBuilder::AddLabel(face.transform(), "Label", {0, 0}, {300, 90}, language.caption, 40);
    // The captions name each language in its own script, whatever the current font is.
    caption.font = engine().Service<FontLibrary>().Load(language.font);
    Toggle& toggle = face.gameObject().AddComponent<Toggle>();
    toggle.SetCheckmark(&check.gameObject());
    // Set before the subscription below, so that showing the current language does not count as
    // choosing it and call UseLanguage.
    toggle.SetIsOn(texts.language() == language.name, false);
    toggle.SetGroup(&group);
    // Only the toggle that goes on acts, since a choice also turns the other one off. `language`
    // can be held by reference because it is an element of the static kLanguages.
    toggle.onValueChanged.Subscribe([this, &language](bool on) {
      if (on) UseLanguage(language);
    });
  }
}

void ShowcaseController::BuildList(Transform& root) {
  Image& viewport =
      UIBuilder::AddImage(root, "List", {0, -340}, {960, 1000}, Sprite::Rounded(32), S::kListBack);
  viewport.gameObject().AddComponent<RectMask>();
  list_ = &viewport.gameObject().AddComponent<ScrollList>();
  list_->itemSize = kRowSize;
  list_->maxIndex = 0;
  // Indices run downwards: row 1 is index 0 and row 200 is index -199, hence the number is 1 -
  // index in both callbacks below.
  list_->minIndex = 1 - kRows;
  for (int i = 0; i < kRowViews; ++i) {
    Button& row =
        UIBuilder::AddButton(list_->content(), "Row", {}, {920, kRowSize - 10}, "", S::kRowEven);
    Label& caption = *row.transform().children().front()->gameObject().GetComponent<Label>();
    caption.align = TextAlign::Left;
    caption.rect().size.x = 840;
    GameObject* item = &row.gameObject();
    // A view shows different rows over time, so the number is looked up at the press instead of
    // being stored: index -41 is row 42.
    row.onClick.Subscribe([this, item] {
      int number = 1 - list_->RealIndexOf(*item);
      manager().OpenPopup(
          ShowcaseMessageBox::kName,
          ShowcaseMessage{"You picked row " + std::to_string(number) + ".", "OK", "", {}});
    });
  }
  // Gives a view the look of the row it takes on: index -1 is row 2, an even number, so it gets
  // kRowEven. The caption must be the button's first child.
  list_->onInitializeItem = [](GameObject& item, int /*wrap*/, int real) {
    const int number = 1 - real;
    item.GetComponent<Image>()->color = number % 2 == 0 ? S::kRowEven : S::kRowOdd;
    item.transform().children().front()->gameObject().GetComponent<Label>()->text =
        "Row " + std::to_string(number) + " of " + std::to_string(kRows);
  };
  // Comes last, once the views, the index range and the initializer are in place.
  list_->ResetPositions();
}

void ShowcaseController::OnKeyBack() {
  Localization& texts = engine().Service<Localization>();
  // The texts are fetched at each press, so they follow the current language. Only yes has an
  // action; the other button just closes the box.
  ShowcaseMessage quit{texts.Get("showcase_quit"),
                       texts.Get("showcase_quit_yes"),
                       texts.Get("showcase_quit_no"),
                       {}};
  // The callback keeps the engine's pointer, not `this`, so it does not depend on the controller
  // when the answer comes.
  Engine* world = &engine();
  quit.onYes = [world] { world->Quit(); };
  manager().OpenPopup(ShowcaseMessageBox::kName, quit);
}

void ShowcaseController::OnSceneEnable() {
  // The greeting is put together in code and has no key, so it must be rewritten when the language
  // changes; the subscription lasts until OnDisable.
  languageSubscription_ = engine().Service<Localization>().onLanguageChanged.Subscribe(
      [this](const std::string&) { RefreshGreeting(); });
  // Also catches a language change made while nothing was subscribed.
  RefreshGreeting();
}

void ShowcaseController::OnDisable() {
  engine().Service<Localization>().onLanguageChanged.Unsubscribe(languageSubscription_);
}

void ShowcaseController::UseLanguage(const Language& language) {
  engine().Service<Localization>().SetLanguage(language.name);
  FontLibrary& fonts = engine().Service<FontLibrary>();
  // A font that does not load leaves the previous replacement in place, though the language has
  // already been switched.
  if (auto font = fonts.Load(language.font)) fonts.referenceFont()->SetReplacement(font);
}

void ShowcaseController::RefreshGreeting() {
  Localization& texts = engine().Service<Localization>();
  // With "Ann" typed, English gives "Hello, Ann!"; an empty field gives "Hello, player!".
  greeting_->text = name_->text().empty()
                        ? texts.Get("showcase_greeting")
                        : texts.Get("showcase_hello") + ", " + name_->text() + "!";
}

}  // namespace

void ShowcaseScene::Register(ScenePopupManager& manager) {
  Engine& engine = manager.engine();
  Localization& texts = engine.Service<Localization>();
  // Loaded before the scene is registered, as its labels and greeting look up these keys.
  texts.LoadCSV(std::string_view(kTexts), true);
  for (const Language& language : kLanguages) {
    // The toggles do not call UseLanguage for the language that is current at the start, so its
    // font is set here; with a language outside the table the reference font is left alone.
    if (texts.language() != language.name) continue;
    FontLibrary& fonts = engine.Service<FontLibrary>();
    if (auto font = fonts.Load(language.font)) fonts.referenceFont()->SetReplacement(font);
  }
  manager.RegisterScene(kScreen, [](GameObject& root) -> SceneController& {
    auto& controller = root.AddComponent<ShowcaseController>();
    controller.Build(root);
    return controller;
  });
  manager.RegisterScene(ShowcasePopup::kName, &ShowcasePopup::Build);
  manager.RegisterScene(ShowcaseMessageBox::kName, &ShowcaseMessageBox::Build);
}

ScenePopupManager& ShowcaseScene::Install(Engine& engine) {
  ScenePopupManager& manager = ScenePopupManager::Instance();
  (void)engine;
  Register(manager);
  manager.firstSceneName = kScreen;
  return manager;
}

}  // namespace keystride::showcase
