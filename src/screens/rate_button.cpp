/*
 * Hands the request to the social manager and returns its answer.
 */
#include "screens/rate_button.h"

#include "services/social_manager.h"

namespace keystride {

bool RateButton::OpenExternalRatingUI() {
  return SocialManager::Instance().OpenRateGame();
}

}  // namespace keystride
