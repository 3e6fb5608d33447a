/*
 * Reads script lines and turns them into input, pictures and JSON, all from the Late phase of a
 * frame. OnFrame pulls line after line and hands each to Run until a command returns false, which
 * means that frames must pass before the next line. What holds the script then is a clock time
 * (resumeAt_), a frame number (resumeFrame_) or a bot that is still playing (bot_), and OnFrame
 * checks these before it reads on. A command that fails prints its error through Fail and counts
 * as done, so it holds nothing up.
 */
#include "ui_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <ostream>
#include <sstream>

#include "gameplay/board_scene.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/io/json_record.h"
#include "platform/midi/midi_input.h"
#include "platform/render/label.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/scene_popup_manager.h"
#include "quit_signals.h"
#include "screen_buttons.h"
#include "script_state.h"

namespace keystride {
namespace {

// Far above the fingers a touch screen numbers from 1, so a script presses beside the player.
constexpr int kFinger = 99;
// A tap goes down in the next frame and up in the one after, where the button takes the click.
constexpr uint64_t kTapFrames = 2;
// The stroke needs one frame to be seen, so the next line runs in the Late phase of the following
// frame.
constexpr uint64_t kKeyFrames = 1;

// The commands, with what each needs after its name (nothing: it takes nothing).
struct CommandShape {
  const char* name;
  const char* argument;
};
// Run looks a command up here before it picks a branch, and its last branch takes whatever is left
// as quit. A command added here therefore needs its own branch there as well.
constexpr CommandShape kCommands[] = {
    {"wait", "a number of seconds"},
    {"tap", "the text or name of a button"},
    {"tap-at", "a pixel X Y of the screenshot, from its top-left corner"},
    {"back", nullptr},
    {"bot", "a kind: perfect, miss-at:K, wrong-at:K or listen"},
    {"screenshot", "a FILE.png"},
    {"dump", nullptr},
    {"midi-wait", "a number of MIDI key events"},
    {"quit", nullptr},
};

// The menu bar's labels by the keys of the dump.
constexpr std::pair<const char*, const char*> kMenuLabels[] = {
    {"lives", "MenuLives"},   {"diamonds", "MenuDiamonds"},   {"stars", "MenuStars"},
    {"crowns", "MenuCrowns"}, {"countdown", "MenuCountdown"},
};

// A script waits this long for the keys it expects before it says they did not come.
constexpr double kMidiWaitSeconds = 10;

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // Text of blanks alone has no first character to start from, and substr would throw on npos.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// What a label of that name shows; "" when no such label is shown.
std::string ShownLabel(Engine& engine, const std::string& name) {
  for (const auto& scene : engine.scenes()) {
    for (const auto& object : scene->objects()) {
      if (object->name() != name || !object->activeInHierarchy() || object->destroyPending()) {
        continue;
      }
      // An object of the right name without an enabled label does not end the search; a later one
      // may still show the text.
      if (const Label* label = object->GetComponent<Label>(); label && label->enabled()) {
        return label->DisplayText();
      }
    }
  }
  return "";
}

}  // namespace

// The engine and the stream are held by reference and must outlive the script. Both resume marks
// start at 0, so the first line runs in the first Late phase.
UiScript::UiScript(Engine& engine, std::unique_ptr<ScriptLines> lines, bool headless,
                   double botSeconds, std::ostream& out)
    : engine_(engine),
      lines_(std::move(lines)),
      headless_(headless),
      botSeconds_(botSeconds),
      out_(out) {}

void UiScript::OnFrame(FramePhase phase) {
  // After the frame's updates, tweens and late hooks: the screen as this frame shows it.
  if (phase != FramePhase::Late || finished_) return;
  // While a bot plays, no line is read. In the frame where it finishes, the script goes straight
  // on to the lines after it.
  if (bot_) {
    bot_->OnFrame(phase);
    if (!bot_->finished()) return;
    bot_.reset();
  }
  if (Resting()) return;
  while (!finished_) {
    std::optional<std::string> line = lines_->Next(headless_, QuitSignals::Pending);
    // No line can mean three things: one was too long, the script has ended, or none has come yet,
    // in which case the next frame asks again.
    if (!line) {
      if (lines_->tooLong()) {
        // The overlong line was never handed out, so it is counted here for the error to name the
        // right one.
        ++lineNumber_;
        Fail("longer than " + std::to_string(ScriptLines::kMaxLineBytes) +
             " bytes; the script stops here");
      }
      if (lines_->ended()) Finish();
      return;
    }
    ++lineNumber_;
    if (!Run(*line)) return;
  }
}

bool UiScript::Resting() const {
  // Both marks must be reached; the one a command did not set already lies in the past. The small
  // tolerance absorbs rounding: wait 0.5 is 30 steps of 1/60 s, and a sum a hair short of the
  // target would otherwise cost one more frame.
  return engine_.clock().Now() + 1e-9 < resumeAt_ || engine_.time().frameCount < resumeFrame_;
}

// A failed line returns true like one that is done at once, so the next line follows in the same
// frame.
bool UiScript::Run(const std::string& line) {
  const std::string text = Trim(line);
  if (text.empty() || text[0] == '#') return true;
  // Splits at the first blank only: "tap Play now" gives the command "tap" and the argument "Play
  // now". Without a blank the whole text is the command.
  const size_t space = text.find_first_of(" \t");
  const std::string command = text.substr(0, space);
  const std::string argument = space == std::string::npos ? "" : Trim(text.substr(space));
  const auto* shape = std::find_if(std::begin(kCommands), std::end(kCommands),
                                   [&](const CommandShape& c) { return command == c.name; });
  if (shape == std::end(kCommands)) {
    Fail("unknown command \"" + command + "\"");
  } else if (!shape->argument && !argument.empty()) {
    Fail(command + " takes nothing, not \"" + argument + "\"");
  } else if (shape->argument && argument.empty()) {
    Fail(command + " needs " + shape->argument);
  } else if (command == "wait") {
    return Wait(argument);
  } else if (command == "tap") {
    return Tap(argument);
  } else if (command == "tap-at") {
    return TapAt(argument);
  } else if (command == "back") {
    return Back();
  } else if (command == "bot") {
    return Bot(argument);
  } else if (command == "screenshot") {
    Screenshot(argument);
  } else if (command == "dump") {
    Dump();
  } else if (command == "midi-wait") {
    MidiWait(argument);
  } else {
    // Run still returns true here; it is finished_ that ends the loop in OnFrame. Unlike Finish,
    // this ends the game with a window too.
    finished_ = true;  // quit
    engine_.Quit();
  }
  return true;
}

bool UiScript::Wait(const std::string& argument) {
  double seconds = -1;
  const char* end = argument.data() + argument.size();
  auto [ptr, ec] = std::from_chars(argument.data(), end, seconds);
  // The end check refuses "2s", and isfinite refuses "inf" and "nan", which from_chars reads as
  // numbers. Zero is allowed and still lets one frame pass, since false ends the loop.
  if (ec != std::errc() || ptr != end || !std::isfinite(seconds) || seconds < 0) {
    Fail("wait takes a number of seconds, not \"" + argument + "\"");
    return true;
  }
  resumeAt_ = engine_.clock().Now() + seconds;
  return false;
}

bool UiScript::Tap(const std::string& text) {
  std::vector<ScreenButtons::Entry> matches = ScreenButtons::Matching(engine_, text);
  // Several matches are refused like none: pressing the first would make the script depend on the
  // order in which buttons are found.
  if (matches.size() != 1) {
    Fail(matches.empty()
             ? "no button shows or is named \"" + text + "\""
             : std::to_string(matches.size()) + " buttons show or are named \"" + text + "\"");
    return true;
  }
  engine_.Service<Input>().Tap(kFinger, matches.front().point);
  // Sent in frame 10, the tap goes down in 11 and up in 12, and the next line runs in the Late
  // phase of 12, after the click.
  resumeFrame_ = engine_.time().frameCount + kTapFrames;
  return false;
}

// A pixel of what the screen shows, as a screenshot has it: a tap there lands on what is drawn
// there, bands or none.
bool UiScript::TapAt(const std::string& argument) {
  const Renderer& renderer = engine_.Service<Renderer>();
  const Vector2 output = renderer.outputSize();
  std::istringstream in(argument);
  float x = -1;
  float y = -1;
  std::string rest;
  // Reading a third word must fail, so "10 20 30" is refused. The far edges are outside: on a
  // screen 720 wide, x may be 719 but not 720.
  if (!(in >> x >> y) || (in >> rest) || x < 0 || y < 0 || x >= output.x || y >= output.y) {
    Fail("tap-at takes a pixel X Y inside the " + std::to_string(static_cast<int>(output.x)) + "x" +
         std::to_string(static_cast<int>(output.y)) + " screen, not \"" + argument + "\"");
    return true;
  }
  // Half a pixel is added to aim at the pixel's middle: 0 0 becomes 0.5 0.5 instead of the corner
  // of the picture.
  engine_.Service<Input>().Tap(kFinger, renderer.OutputToScreen({x + 0.5f, y + 0.5f}));
  resumeFrame_ = engine_.time().frameCount + kTapFrames;
  return false;
}

bool UiScript::Back() {
  engine_.Service<Input>().StrokeKey(Key::Escape);
  resumeFrame_ = engine_.time().frameCount + kKeyFrames;
  return false;
}

// Needs an open board at the moment the line runs, so a script has to wait for the board before
// this command. Returning false leaves the coming frames to the bot.
bool UiScript::Bot(const std::string& kind) {
  std::optional<BoardBot::Plan> plan = BoardBot::ParsePlan(kind);
  if (!plan) {
    Fail("unknown bot \"" + kind + "\" (perfect, miss-at:K, wrong-at:K or listen)");
    return true;
  }
  BoardScene* board = engine_.FindObjectOfType<BoardScene>();
  if (!board) {
    Fail("bot plays on the board, and no board is open");
    return true;
  }
  bot_ = std::make_unique<BoardBot>(
      engine_, board, *plan, botSeconds_,
      [this](const std::string& summary) { out_ << summary << std::endl; });
  return false;
}

void UiScript::Screenshot(const std::string& path) {
  // The length is checked first because size() - 4 would wrap round on a shorter path. The ending
  // must be in small letters: "a.PNG" is refused.
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0) {
    Fail("screenshot takes a FILE.png, not \"" + path + "\"");
  } else if (!engine_.Service<Renderer>().SaveScreenshot(path)) {
    Fail("the screenshot " + path + " could not be saved");
  }
}

void UiScript::Dump() {
  Json state = Json::object();
  auto* manager = engine_.FindObjectOfType<ScenePopupManager>();
  std::vector<std::string> screens = manager ? manager->screenNames() : std::vector<std::string>{};
  // A scene opened outside the manager (the board of --midi) is the screen it shows.
  state["screen"] = screens.empty() ? engine_.activeScene().name() : screens.back();
  state["popups"] = manager ? manager->popupNames() : std::vector<std::string>{};
  Json menu = Json::object();
  // Each key is written even when its label is not shown; its value is then "".
  for (auto [key, label] : kMenuLabels) menu[key] = ShownLabel(engine_, label);
  state["menu"] = menu;
  Json buttons = Json::array();
  for (const ScreenButtons::Entry& entry : ScreenButtons::Find(engine_)) {
    buttons.push_back({{"texts", entry.texts}, {"names", entry.names}});
  }
  state["buttons"] = buttons;
  state["time"] = engine_.clock().UtcMillis() / 1000;
  state["midi"] = ScriptState::Midi(engine_);
  // Outside a run the key "run" is left out altogether, so a reader has to test for it.
  if (std::optional<Json> run = ScriptState::Run(engine_)) state["run"] = *run;
  out_ << ToJsonText(state) << std::endl;
}

// Waits inside the frame, so nothing else in the game loop moves until the keys come or the time
// is up. The next line then runs in the same frame.
void UiScript::MidiWait(const std::string& argument) {
  size_t count = 0;
  const char* end = argument.data() + argument.size();
  auto [ptr, ec] = std::from_chars(argument.data(), end, count);
  // An unsigned count takes no minus sign, so "-1" fails to parse, as does "3x" by the end check;
  // 0 is refused by itself.
  if (ec != std::errc() || ptr != end || count == 0) {
    Fail("midi-wait takes a number of MIDI key events, not \"" + argument + "\"");
  } else if (!engine_.Service<MidiInput>().WaitForNotes(count, kMidiWaitSeconds)) {
    Fail("no " + argument + " MIDI key events came within " +
         std::to_string(static_cast<int>(kMidiWaitSeconds)) + " seconds");
  }
}

// The message goes through the JSON writer, so quotes in a script's argument come out escaped.
// Line numbers start at 1 and count blank and "#" lines too; endl flushes, so a reader waiting on
// the stream gets the answer at once.
void UiScript::Fail(const std::string& reason) {
  out_ << "{\"error\": " << ToJsonText(Json("line " + std::to_string(lineNumber_) + ": " + reason))
       << "}" << std::endl;
}

void UiScript::Finish() {
  finished_ = true;
  if (headless_) engine_.Quit();
}

}  // namespace keystride
