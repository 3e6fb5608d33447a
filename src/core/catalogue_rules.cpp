#include "core/catalogue_rules.h"

#include <cmath>
#include <string>

#include "core/catalogue.h"

namespace keystride {
namespace {

template <class Number>
void Require(bool holds, const char* column, Number value, const char* range) {
  if (holds) return;
  std::string text = std::to_string(value);
  if constexpr (std::is_floating_point_v<Number>) {
    text.erase(text.find_last_not_of('0') + 1);  // "1.250000" says 1.25
    if (text.back() == '.') text.pop_back();
  }
  throw CellError(std::string("column \"") + column + "\": \"" + text + "\" must be " + range);
}

}  // namespace

void CatalogueRules::Check(const SongDataModel& song) {
  if (song.storeID.empty()) throw CellError("column \"storeID\": a song needs one");
  Require(song.pricePrimary >= 0, "price", song.pricePrimary, "0 or more");
  // The board's top speed and the tile length divide the song's time: 0 would stop it.
  Require(song.maxBPM > 0, "maxBPM", static_cast<int>(song.maxBPM), "above 0");
  Require(song.tickPerTile > 0, "tickPerTile", song.tickPerTile, "above 0");
  // Note playback waits in proportion to 1 / speedModifier.
  Require(song.speedModifier > 0, "speedModifier", song.speedModifier, "above 0");
  const auto type = static_cast<int32_t>(song.type);
  Require(type >= static_cast<int32_t>(SongItemType::Normal) &&
              type <= static_cast<int32_t>(SongItemType::New),
          "type", type, "0 (normal), 1 (hot) or 2 (new)");
}

}  // namespace keystride
