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

// The waits before fetching a font again, doubling from the first to the longest.
constexpr double kFirstRetrySeconds = 2;
constexpr double kLongestRetrySeconds = 60;

constexpr std::pair<const char*, const char*> kLanguageFonts[] = {
    {"Japanese", "fontJapanese.ttf"},
    {"Korean", "fontKorean.ttf"},
};

// The font file `language` needs beyond the shipped Latin one; "" for none.
std::string FontFileOf(const std::string& language) {
  for (auto [name, file] : kLanguageFonts) {
    if (language.find(name) != std::string::npos) return file;
  }
  return "";
}

std::string PlayerLanguage(Engine& engine) {
  std::string language = engine.Service<Settings>().GetString(Localization::kLanguageKey);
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
  onlineSubscription_ = engine.Service<WebPage>().onOnline.Subscribe([this] {
    for (Retry& retry : retries_) retry.at = 0;  // due at the next frame
  });
  if (!FetchFor(PlayerLanguage(engine))) std::exchange(ready_, {})();
}

WebFonts::~WebFonts() {
  engine_.Service<Localization>().onLanguageChanged.Unsubscribe(languageSubscription_);
  engine_.Service<WebPage>().onOnline.Unsubscribe(onlineSubscription_);
}

bool WebFonts::FetchFor(const std::string& language, double retryDelay) {
  const std::string file = FontFileOf(language);
  if (file.empty() || engine_.Service<Storage>().FindResource("Fonts/" + file)) return false;
  if (std::any_of(pending_.begin(), pending_.end(),
                  [&](const Pending& p) { return p.file == file; }) ||
      std::any_of(retries_.begin(), retries_.end(),
                  [&](const Retry& r) { return r.file == file; })) {
    return true;
  }
  Pending pending{file, std::make_unique<WebRequest>(baseUrl_ + "fonts/" + file), retryDelay};
  pending.request->Send(engine_.Service<Network>());
  pending_.push_back(std::move(pending));
  return true;
}

void WebFonts::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  StartDueRetries();
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!it->request->isDone()) {
      ++it;
      continue;
    }
    const Pending done = std::move(*it);
    it = pending_.erase(it);
    const bool stored = Store(done);
    if (!stored) RetryLater(done);
    const std::string language = PlayerLanguage(engine_);
    if (ready_) {
      std::exchange(ready_, {})();  // the game sets its font up as it starts
    } else if (stored && FontFileOf(language) == done.file) {
      GameManager::Instance().SetupGameFont(language);
    }
  }
}

void WebFonts::RetryLater(const Pending& failed) {
  if (FontFileOf(PlayerLanguage(engine_)) != failed.file) return;  // the player chose another
  const double delay = failed.retryDelay > 0 ? failed.retryDelay : kFirstRetrySeconds;
  retries_.push_back({failed.file, engine_.clock().Now() + delay, delay});
}

void WebFonts::StartDueRetries() {
  const double now = engine_.clock().Now();
  for (auto it = retries_.begin(); it != retries_.end();) {
    if (it->at > now) {
      ++it;
      continue;
    }
    const double delay = std::min(2 * it->delay, kLongestRetrySeconds);
    it = retries_.erase(it);
    FetchFor(PlayerLanguage(engine_), delay);
  }
}

bool WebFonts::Store(const Pending& pending) const {
  if (!pending.request->succeeded()) {
    Log::Warning("Font " + pending.file + " could not be fetched: " + pending.request->error());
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
