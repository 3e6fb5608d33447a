/*
 * Fetches the font a language needs and stores it among the game's resources. The constructor
 * starts with the player's language, and each later change of language goes through FetchFor as
 * well, which starts at most one running Fetch task for a file. That task repeats request, Store
 * and wait until the font is in place or no longer wanted. The first attempt to end, good or bad,
 * releases the start of the game through ready_; later ones set the font up in the running game.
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
    // The name may stand anywhere in `language`, and the first entry that fits wins; "English"
    // fits none and gives "".
    if (language.find(name) != std::string::npos) return file;
  }
  return "";
}

// The saved choice comes first; the system's language stands in until there is one.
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
  Scheduler::Main(engine);  // made before this service, so that it outlives the fetches
  languageSubscription_ = engine.Service<Localization>().onLanguageChanged.Subscribe(
      [this](const std::string& language) { FetchFor(language); });
  onlineSubscription_ = engine.Service<WebPage>().onOnline.Subscribe([this] { ++onlineCount_; });
  // ready_ is emptied before it is called, so it runs once at most, and an empty ready_ tells
  // Fetch that the game has started.
  if (!FetchFor(PlayerLanguage(engine))) std::exchange(ready_, {})();
}

WebFonts::~WebFonts() {
  // The fetches hold this service.
  for (const auto& [file, fetch] : fetches_) Scheduler::Main(engine_).Stop(fetch);
  engine_.Service<Localization>().onLanguageChanged.Unsubscribe(languageSubscription_);
  engine_.Service<WebPage>().onOnline.Unsubscribe(onlineSubscription_);
}

bool WebFonts::FetchFor(const std::string& language) {
  const std::string file = FontFileOf(language);
  // False both when the shipped font will do and when an earlier fetch has already stored the
  // file.
  if (file.empty() || engine_.Service<Storage>().FindResource("Fonts/" + file)) return false;
  Scheduler& scheduler = Scheduler::Main(engine_);
  TaskHandle& fetch = fetches_[file];
  // A new entry holds a handle with no task, and a task that gave up has ended, so choosing that
  // language again starts a fresh fetch.
  if (!scheduler.IsRunning(fetch)) fetch = scheduler.Start(Fetch(file));
  return true;
}

Task WebFonts::Fetch(std::string file) {
  // The waits run 2, 4, 8, 16, 32 and then 60 seconds for every further try.
  for (double wait = kFirstRetrySeconds;; wait = std::min(2 * wait, kLongestRetrySeconds)) {
    auto request = std::make_shared<WebRequest>(baseUrl_ + "fonts/" + file);
    request->Send(engine_.Service<Network>());
    std::function<bool()> done = [request] { return request->isDone(); };
    co_await Until(done);
    const bool stored = Store(file, *request);
    // Read again after the wait for the network, since the player may have changed the language
    // meanwhile.
    const std::string language = PlayerLanguage(engine_);
    if (ready_) {
      std::exchange(ready_, {})();  // the game sets its font up as it starts
    } else if (stored && FontFileOf(language) == file) {
      GameManager::Instance().SetupGameFont(language);
    }
    if (stored || FontFileOf(language) != file) co_return;  // done, or the player chose another
    // Tried again after the wait, or at once when the network comes back.
    const double due = engine_.clock().Now() + wait;
    // A count, not a flag, lets several waiting fetches each notice the same return of the network
    // without one clearing it for the others.
    const int onlineCount = onlineCount_;
    std::function<bool()> retry = [this, due, onlineCount] {
      return onlineCount_ != onlineCount || engine_.clock().Now() >= due;
    };
    co_await Until(retry);
  }
}

// False for a failed request and a failed write alike; Fetch tries again after either.
bool WebFonts::Store(const std::string& file, const WebRequest& request) const {
  if (!request.succeeded()) {
    Log::Warning("Font " + file + " could not be fetched: " + request.error());
    return false;
  }
  const auto path = engine_.Service<Storage>().resourcesDir() / "Fonts" / file;
  std::string error;
  if (!Storage::WriteFileAtomic(path, request.data(), &error)) {
    Log::Warning("Font " + file + " could not be stored: " + error);
    return false;
  }
  return true;
}

}  // namespace keystride
