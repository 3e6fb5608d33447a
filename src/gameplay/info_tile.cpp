/*
 * SetLabels must run before SetSongInfo, which writes straight through both label pointers; the
 * labels stay owned elsewhere.
 */
#include "gameplay/info_tile.h"

#include "platform/render/label.h"

namespace keystride {

void InfoTile::SetSongInfo(const std::string& title, int32_t score) {
  _txtSongTitle->text = title;
  _txtHighScore->text = std::to_string(score);
}

void InfoTile::SetLabels(Label& title, Label& highScore) {
  _txtSongTitle = &title;
  _txtHighScore = &highScore;
}

}  // namespace keystride
