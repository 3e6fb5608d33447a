#include "web_fonts.h"

#include <algorithm>

#include "backends/web/web_page.h"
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
  const std::string language = PlayerLanguage(engine);
  for (auto [name, file] : kLanguageFonts) {
    if (language.find(name) != std::string::npos) Fetch(file, true);
  }
  for (auto [name, file] : kLanguageFonts) {
    if (language.find(name) == std::string::npos) Fetch(file, false);
  }
  if (std::none_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.needed; })) {
    std::exchange(ready_, {})();
  }
}

void WebFonts::Fetch(const std::string& file, bool needed) {
  Pending pending{file, std::make_unique<WebRequest>(baseUrl_ + "fonts/" + file), needed};
  pending.request->Send(engine_.Service<Network>());
  pending_.push_back(std::move(pending));
}

void WebFonts::OnFrame(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!it->request->isDone()) {
      ++it;
      continue;
    }
    Store(*it);
    const bool needed = it->needed;
    it = pending_.erase(it);
    if (needed && ready_) std::exchange(ready_, {})();
  }
}

void WebFonts::Store(const Pending& pending) const {
  if (!pending.request->succeeded()) {
    Log::Warning("Font " + pending.file + " could not be fetched: " + pending.request->error());
    return;
  }
  const auto path = engine_.Service<Storage>().resourcesDir() / "Fonts" / pending.file;
  std::string error;
  if (!Storage::WriteFileAtomic(path, pending.request->data(), &error)) {
    Log::Warning("Font " + pending.file + " could not be stored: " + error);
  }
}

}  // namespace keystride
