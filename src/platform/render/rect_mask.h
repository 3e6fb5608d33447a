#pragma once

#include "platform/core/component.h"

namespace keystride {

// Clips what its object's children draw, and where they take presses, to the object's rect.
class RectMask : public Component {};

}  // namespace keystride
