#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/core/engine.h"

namespace keystride {

// What the program knows of itself and the device: package identifier, platform, system
// language; opening a web page in the user's browser; quitting.
class Application : public EngineService {
 public:
  // Starts a program with these arguments (the program first); true when it started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

  explicit Application(Engine& engine);
  ~Application() override;

  const std::string& packageIdentifier() const { return packageIdentifier_; }
  void SetPackageIdentifier(std::string identifier) { packageIdentifier_ = std::move(identifier); }
  // "Linux", "Android", "Windows", "macOS", "iOS" or "Web".
  static std::string platform();
  // The language of the user's locale (LC_ALL, else LC_MESSAGES, else LANG), by its English
  // name: "English", "Japanese", "ChineseSimplified", ...; "Unknown" when there is none.
  static std::string systemLanguage();
  static std::string LanguageOfLocale(std::string_view locale);

  // Hands an http or https address to xdg-open, as an argument of its own (never through a
  // shell). Any other address, or one with spaces or control characters, is refused (false).
  bool OpenURL(std::string_view url);
  static bool IsWebAddress(std::string_view url);
  // Replaces how programs are started (tests).
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

  void Quit() { engine_.Quit(); }

  void OnFrame(FramePhase phase) override;

 private:
  bool Spawn(const std::vector<std::string>& argv);
  void Reap();

  Engine& engine_;
  std::string packageIdentifier_ = "com.keystride.game";
  Launcher launcher_;
  std::vector<pid_t> children_;
};

}  // namespace keystride
