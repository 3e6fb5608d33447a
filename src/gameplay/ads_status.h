#pragma once

namespace keystride {

// Whether advertising is on, answered by the ads glue. A run that has none treats ads as off.
class AdsStatus {
 public:
  virtual ~AdsStatus() = default;
  virtual bool isAdsEnabled() const = 0;
};

}  // namespace keystride
