#include "services/ad_networks.h"

namespace keystride {

// Every kind's members share their values, so one table names them all.
std::string AdNetworkName(int32_t network) {
  switch (network) {
    case 0:
      return "None";
    case 1:
      return "AdColony";
    case 2:
      return "AdMob";
    case 3:
      return "Chartboost";
    case 4:
      return "Heyzap";
    case 6:
      return "Vungle";
    case 8:
      return "WebView";
    default:
      return std::to_string(network);
  }
}

}  // namespace keystride
