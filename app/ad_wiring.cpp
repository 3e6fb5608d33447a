#include "ad_wiring.h"

#include <memory>

#include "services/admob_manager.h"
#include "services/ads_manager.h"
#include "services/house_ad_network.h"

namespace keystride {

void InstallAdNetwork(Engine& engine, const AppOptions& options) {
  AdsManager& ads = AdsManager::Instance();
  if (options.ads == "off") return;
  HouseAdNetwork::Settings settings;
  settings.failEveryLoad = options.ads == "fail";
  ads.SetAdNetwork(std::make_unique<HouseAdNetwork>(engine, settings));
  // The screens' ads start loading with the game, as their component would in the first scene.
  AdmobManager::Instance();
}

}  // namespace keystride
