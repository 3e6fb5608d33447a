#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keystride {

// What a practice run of a song is set to: its tempo, the stretch of the song it loops, the
// ladder that raises the tempo after each clean pass, whether the board waits at each tile,
// whether the accompaniment sounds and a metronome clicks, and how many passes it lasts. As
// text it is a comma list ("tempo=70,section=2,ladder=5,wait"), the form a player's choice is
// remembered in and the command line gives.
struct PracticePlan {
  static constexpr int32_t MIN_TEMPO = 50;
  static constexpr int32_t MAX_TEMPO = 100;
  static constexpr int32_t TEMPO_STEP = 5;

  enum class Section { All, First, Second, Third, Tiles };

  // Where the section lies in a song's tiles: `count` tiles from index `first`.
  struct Span {
    int32_t first = 0;
    int32_t count = 0;
    bool operator==(const Span&) const = default;
  };

  int32_t tempo = MAX_TEMPO;  // percent of the song's own speed
  Section section = Section::All;
  int32_t fromTile = 1;  // Section::Tiles: tile numbers, from 1, both included
  int32_t toTile = 1;
  int32_t ladder = 0;  // percent added after each clean pass: 0, 5 or 10
  bool wait = false;
  bool accompaniment = true;
  bool metronome = false;
  int32_t passes = 0;  // 0: until the player stops

  // The plan of a comma list; nothing, with one line saying why in `error`, for a bad one.
  static std::optional<PracticePlan> Parse(std::string_view spec, std::string& error);
  // The comma list of this plan, which Parse reads back.
  std::string Spec() const;

  // Board speed and playback rate at `tempo`, as factors of the song's own.
  static float SpeedFactor(int32_t tempo) { return static_cast<float>(tempo) / 100.0f; }
  static float PlaybackRate(int32_t tempo, float speedModifier) {
    return SpeedFactor(tempo) * speedModifier;
  }
  // Seconds between the metronome's clicks: one beat of the song's time signature (its
  // denominator as a power of two, 2 for quarter notes) at `bpm` quarter notes a minute, played
  // at `rate`. 0 for a song without a tempo.
  static float BeatSeconds(float bpm, int32_t denominator, float rate);
  // The tempo after a clean pass at `tempo`: one ladder step up, at most MAX_TEMPO.
  int32_t Climb(int32_t from) const;

  // The section's tiles in a song of `tileCount` tiles: the whole song, one of its star
  // thirds, or the tiles chosen (cut to the song). Never empty for a song with tiles.
  Span Bounds(int32_t tileCount) const;
  bool WholeSong(int32_t tileCount) const { return Bounds(tileCount) == Span{0, tileCount}; }

  bool operator==(const PracticePlan&) const = default;
};

}  // namespace keystride
