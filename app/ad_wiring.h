#pragma once

#include "app_options.h"
#include "platform/core/engine.h"

namespace keystride {

// Puts the ad network that --ads chose behind the ad facade: the game's own house ads, the same
// network with every load failing, or none at all.
void InstallAdNetwork(Engine& engine, const AppOptions& options);

}  // namespace keystride
