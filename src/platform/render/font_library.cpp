/*
 * Caches usable fonts by resource name and sets up a reference font whose own path is empty, so
 * that it draws through its replacement.
 */
#include "platform/render/font_library.h"

#include "platform/core/log.h"
#include "platform/io/storage.h"

namespace keystride {

FontLibrary::FontLibrary(Engine& engine)
    : engine_(engine), reference_(std::make_shared<Font>(std::filesystem::path())) {
  if (auto latin = Load(kDefaultFont)) {
    reference_->SetReplacement(latin);
  } else {
    Log::Warning(std::string("The default font ") + kDefaultFont + " is missing; no text is drawn");
  }
}

std::shared_ptr<Font> FontLibrary::Load(std::string_view resourceName) {
  if (auto it = loaded_.find(resourceName); it != loaded_.end()) return it->second;
  auto path = engine_.Service<Storage>().FindResource(resourceName);
  if (!path) return nullptr;
  auto font = std::make_shared<Font>(*path);
  // Failures are not cached, so a missing or unusable font is looked up again on the next call.
  if (!font->IsUsable()) return nullptr;
  loaded_.emplace(std::string(resourceName), font);
  return font;
}

}  // namespace keystride
