/*
 * Stores a counter's new value before announcing it, so handlers read the new one.
 */
#include "achievements/property.h"

namespace keystride {

void Property::SetValue(int32_t value) {
  data_->currentValue = value;
  OnValueChanged.Raise(*this);
}

}  // namespace keystride
