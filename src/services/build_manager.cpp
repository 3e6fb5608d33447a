/*
 * Answers with two constants set at build time, copied into new strings.
 */
#include "services/build_manager.h"

namespace keystride {

std::string BuildManager::GetGameName() {
  return GAME_NAME;
}

std::string BuildManager::GetVersion() {
  return KEYSTRIDE_VERSION;
}

}  // namespace keystride
