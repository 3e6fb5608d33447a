#pragma once

#include <cstdint>
#include <string>

#include "platform/io/json_record.h"

namespace keystride {

// A song the player asked for: when (UTC seconds), what they wrote and the e-mail they left
// for an answer ("" when none).
struct SongRequestModel {
  int64_t time = 0;
  std::string message;
  std::string email;
};
KEYSTRIDE_RECORD(SongRequestModel, time, message, email)

}  // namespace keystride
