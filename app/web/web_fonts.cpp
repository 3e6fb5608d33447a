/*
 * Fetches a missing font over the network and stores it among the resources. FetchFor starts a
 * request and adds it to pending_, and OnFrame polls that list, stores what has arrived and then
 * either starts the game or sets its font up again. ready_ marks which of the two applies: it is
 * emptied when called, so the game starts once.
 */
#include "web_fonts.h"

#include <algorithm>
#include <filesystem>

#include "backends/web/web_page.h"
#include "core/game_manager.h"
#include "platform/core/log.h"
#include "platform/io/application.h"
#include "platform/io/localization.h"
#include "platform/io/settings.h"
#include "platform/io/storage.h"
#include "platform/net/network.h"

namespace keystride {
namespace {

constexpr std::pair<const char*, const char*> kLanguageFonts[] = {
    {"Japanese", "fontJapanese.ttf"},
    {"Korean", "fontKorean.ttf"},
};

// The font file `language` needs beyond the shipped Latin one; "" for none.
std::string FontFileOf(const std::string& language) {
  for (auto [name, file] : kLanguageFonts) {
    // The name may stand anywhere in the language string, so longer forms that contain it match
    // too.
    if (language.find(name) != std::string::npos) return file;
  }
  return "";
}

std::string PlayerLanguage(Engine& engine) {
  std::string language = engine.Service<Settings>().GetString(Localization::kLanguageKey);
  // With no saved choice, the system's language decides.
  return language.empty() ? Application::systemLanguage() : language;
}

}  // namespace

void WebFonts::Install(Engine& engine, std::function<void()> ready) {
  engine.SetService<WebFonts>(
      std::make_unique<WebFonts>(engine, WebPage::BaseUrl(), std::move(ready)));
}

WebFonts::WebFonts(Engine& engine, std::string baseUrl, std::function<void()> ready)
    : engine_(engine), baseUrl_(std::move(baseUrl)), ready_(std::move(ready)) {
  languageSubscription_ = engine.Service<Localization>().onLanguageChanged.Subscribe(
      [this](const std::string& language) { FetchFor(language); });
  // When nothing is to be fetched, ready runs inside this constructor, before Install has handed
  // the object to the engine, so it cannot look this service up.
  if (!FetchFor(PlayerLanguage(engine))) std::exchange(ready_, {})();
}

WebFonts::~WebFonts() {
  // The subscribed callback holds this object's address and must not outlive it.
  engine_.Service<Localization>().onLanguageChanged.Unsubscribe(languageSubscription_);
}

bool WebFonts::FetchFor(const std::string& language) {
  const std::string file = FontFileOf(language);
  if (file.empty() || engine_.Service<Storage>().FindResource("Fonts/" + file)) return false;
  // Choosing a language again while its font is still on the way starts no second request, but
  // still counts as fetching.
  if (std::any_of(pending_.begin(), pending_.end(),
                  [&](const Pending& p) { return p.file == file; })) {
    return true;
  }
  Pending pending{language, file, std::make_unique<WebRequest>(baseUrl_ + "fonts/" + file)};
  pending.request->Send(engine_.Service<Network>());
  pending_.push_back(std::move(pending));
  return true;
}

void WebFonts::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!it->request->isDone()) {
      ++it;
      continue;
    }
    const Pending done = std::move(*it);
    it = pending_.erase(it);
    const bool stored = Store(done);
    // The game starts even when the fetch or the storing failed; after that, only a stored font is
    // worth setting up.
    if (ready_) {
      std::exchange(ready_, {})();  // the game sets its font up as it starts
    } else if (stored) {
      GameManager::Instance().SetupGameFont(done.language);
    }
  }
}

bool WebFonts::Store(const Pending& pending) const {
  if (!pending.request->succeeded()) {
    Log::Warning("Font " + pending.file + " could not be fetched: " + pending.request->error());
    // The file stays absent after a failure, so choosing the language again sends a new request.
    return false;
  }
  const auto path = engine_.Service<Storage>().resourcesDir() / "Fonts" / pending.file;
  std::string error;
  if (!Storage::WriteFileAtomic(path, pending.request->data(), &error)) {
    Log::Warning("Font " + pending.file + " could not be stored: " + error);
    return false;
  }
  return true;
}

}  // namespace keystride
