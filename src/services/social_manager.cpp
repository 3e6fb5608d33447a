/*
 * Turns the game's rating, page and policy links into web addresses and hands them to the browser.
 * Each Open operation takes its link from the settings or the package identifier and passes it to
 * Open, which lets WebAddressOf decide whether it may be opened. The settings are read on first
 * use and kept until ApplySettings replaces them.
 */
#include "services/social_manager.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/io/application.h"
#include "platform/io/json_record.h"
#include "platform/io/storage.h"

namespace keystride {
namespace {

// A package identifier: dot-separated names of letters, digits and underscores.
bool IsPackageIdentifier(std::string_view id) {
  if (id.empty() || id.front() == '.' || id.back() == '.') return false;
  // The identifier goes into the store address unescaped, so characters such as "&", "?" or "/"
  // have to be refused. The cast is needed because isalnum is undefined for negative char values.
  return std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
}

std::string Format(std::string_view format, std::string_view value) {
  std::string text(format);
  if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
  return text;
}

}  // namespace

std::string SocialManager::WebAddressOf(std::string_view link) {
  if (link.starts_with(STORE_LINK_PREFIX)) {
    const std::string_view id = link.substr(std::string_view(STORE_LINK_PREFIX).size());
    // The store link's prefix is swapped for the store page's and the identifier is kept as it is.
    return IsPackageIdentifier(id) ? STORE_PAGE_PREFIX + std::string(id) : "";
  }
  if (link.starts_with("https://") && Application::IsWebAddress(link)) return std::string(link);
  return "";
}

bool SocialManager::Open(std::string_view link) {
  const std::string address = WebAddressOf(link);
  // An empty address is the refusal; true is returned only when OpenURL accepts the address.
  if (address.empty()) {
    Log::Warning("SocialManager: not opening \"" + std::string(link) +
                 "\": only https addresses and store links open");
    return false;
  }
  return engine().Service<Application>().OpenURL(address);
}

bool SocialManager::OpenRateGame() {
  // An empty package identifier still leaves the prefix in the link; WebAddressOf then refuses it.
  const std::string link =
      Format(RATE_LINK_FORMAT, engine().Service<Application>().packageIdentifier());
  return !link.empty() && Open(link);
}

bool SocialManager::OpenLinkFacebookPage() {
  const std::string& page = settings().linkFacebookPage;
  // A page that is not set answers false quietly, without the warning Open gives for a refused
  // link.
  return !page.empty() && Open(page);
}

bool SocialManager::OpenPrivacyPolicy() {
  const std::string& page = settings().linkPrivacyPolicy;
  return !page.empty() && Open(page);
}

std::string SocialManager::StoreLinkOfPlatform() {
  const std::string platform = Application::platform();
  for (const auto& store : settings()._storeGameInfos) {
    // Entries can be null, and the first one for the platform wins.
    if (store && store->platform == platform) return store->storeLink;
  }
  return "";
}

// Sharing reaches no social network in this build: the link is looked up and nothing is sent.
void SocialManager::ShareFacebook() {
  StoreLinkOfPlatform();
}
void SocialManager::ShareFacebook(int /*score*/) {
  StoreLinkOfPlatform();
}
void SocialManager::ShareFacebook(const std::string& /*linkDescription*/) {
  StoreLinkOfPlatform();
}

bool SocialManager::ApplySettings(std::string_view text) {
  // Parsed into a separate object first, so a bad text leaves the current settings in place. A
  // reference obtained from settings() earlier should not be kept across this call, because the
  // object behind it is replaced.
  auto parsed = FromJsonText<TarvoSocialSettingInfo>(text);
  if (!parsed) return false;
  settings_ = std::make_shared<TarvoSocialSettingInfo>(std::move(*parsed));
  return true;
}

const TarvoSocialSettingInfo& SocialManager::settings() {
  if (!settings_) {
    const auto text =
        engine().Service<Storage>().ReadResourceText(SETTINGS_RESOURCE, kMaxConfigFileBytes);
    if (!text || !ApplySettings(*text)) {
      Log::Warning("SocialManager: the shipped social settings do not read; no links are set");
      // Empty settings are installed on failure, so the resource is read and the warning logged
      // once, not on every call.
      settings_ = std::make_shared<TarvoSocialSettingInfo>();
    }
  }
  return *settings_;
}

}  // namespace keystride
