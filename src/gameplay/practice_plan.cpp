/*
 * Turns a comma list into a practice plan and back, and works out from a plan the metronome's
 * beat, the next ladder tempo and the tiles to loop. Parse cuts the list at its commas and hands
 * each item to TakeItem, which sets fields of the plan or returns the reason for refusing; the
 * first refusal ends the parse without a plan. Tile numbers are fitted to a song's length later,
 * in Bounds, since the text doesn't know it.
 */
#include "gameplay/practice_plan.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "gameplay/run_score.h"

namespace keystride {
namespace {

// The whole text must be one number: `ptr == end` refuses "70x" and the error code refuses a value
// beyond 32 bits. A leading space or plus sign is refused too.
bool ReadInt(std::string_view text, int32_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// One item of the list into `plan`; the reason it is refused otherwise.
std::string TakeItem(std::string_view item, PracticePlan& plan) {
  const size_t eq = item.find('=');
  const std::string_view name = item.substr(0, eq);
  const std::string_view value = eq == std::string_view::npos ? "" : item.substr(eq + 1);
  // Kept apart from an empty value: "wait=" is refused for having one, while a bare "tempo" fails
  // because its empty value is no number.
  const bool hasValue = eq != std::string_view::npos;
  using P = PracticePlan;
  if (name == "wait" || name == "noaccomp" || name == "metronome") {
    if (hasValue) return Quoted(name) + " takes no value";
    if (name == "wait") plan.wait = true;
    if (name == "noaccomp") plan.accompaniment = false;
    if (name == "metronome") plan.metronome = true;
    return "";
  }
  if (name == "tempo") {
    int32_t tempo = 0;
    if (!ReadInt(value, tempo) || tempo < P::MIN_TEMPO || tempo > P::MAX_TEMPO ||
        tempo % P::TEMPO_STEP != 0) {
      return "tempo takes 50 to 100 in steps of 5, not " + Quoted(value);
    }
    plan.tempo = tempo;
    return "";
  }
  if (name == "ladder") {
    int32_t step = 0;
    if (!ReadInt(value, step) || (step != 5 && step != 10)) {
      return "ladder takes 5 or 10, not " + Quoted(value);
    }
    plan.ladder = step;
    return "";
  }
  if (name == "passes") {
    int32_t passes = 0;
    if (!ReadInt(value, passes) || passes < 1 || passes > 1000) {
      return "passes takes a whole number from 1 to 1000, not " + Quoted(value);
    }
    plan.passes = passes;
    return "";
  }
  if (name == "section") {
    // These names are tried before a tile range, so "2" is the second third and "2-2" is tile 2
    // alone.
    static constexpr std::pair<std::string_view, P::Section> kNamed[] = {{"all", P::Section::All},
                                                                         {"1", P::Section::First},
                                                                         {"2", P::Section::Second},
                                                                         {"3", P::Section::Third}};
    for (auto [text, section] : kNamed) {
      if (value == text) {
        plan.section = section;
        return "";
      }
    }
    const size_t dash = value.find('-');
    int32_t from = 0;
    int32_t to = 0;
    if (dash == std::string_view::npos || !ReadInt(value.substr(0, dash), from) ||
        !ReadInt(value.substr(dash + 1), to) || from < 1 || to < from) {
      return "section takes all, 1, 2, 3 or tiles A-B (1 <= A <= B), not " + Quoted(value);
    }
    plan.section = P::Section::Tiles;
    plan.fromTile = from;
    plan.toTile = to;
    return "";
  }
  return "unknown item " + Quoted(item) +
         " (tempo=P, section=all|1|2|3|A-B, ladder=5|10, wait, noaccomp, metronome, passes=N)";
}

}  // namespace

std::optional<PracticePlan> PracticePlan::Parse(std::string_view spec, std::string& error) {
  PracticePlan plan;
  size_t at = 0;
  // With `<=` the loop also runs at the very end of the text, so an empty list and a trailing
  // comma, as in "wait,", are refused as empty items.
  while (at <= spec.size()) {
    const size_t comma = std::min(spec.find(',', at), spec.size());
    const std::string_view item = spec.substr(at, comma - at);
    if (item.empty()) {
      error = "an empty item in " + Quoted(spec);
      return std::nullopt;
    }
    if (error = TakeItem(item, plan); !error.empty()) return std::nullopt;
    at = comma + 1;
  }
  return plan;
}

std::string PracticePlan::Spec() const {
  std::string text = "tempo=" + std::to_string(tempo) + ",section=";
  switch (section) {
    case Section::All:
      text += "all";
      break;
    case Section::First:
      text += "1";
      break;
    case Section::Second:
      text += "2";
      break;
    case Section::Third:
      text += "3";
      break;
    case Section::Tiles:
      text += std::to_string(fromTile) + "-" + std::to_string(toTile);
      break;
  }
  // Items at their defaults are left out, because Parse starts from a plan with the same defaults.
  if (ladder > 0) text += ",ladder=" + std::to_string(ladder);
  if (wait) text += ",wait";
  if (!accompaniment) text += ",noaccomp";
  if (metronome) text += ",metronome";
  if (passes > 0) text += ",passes=" + std::to_string(passes);
  return text;
}

float PracticePlan::BeatSeconds(float bpm, int32_t denominator, float rate) {
  if (bpm <= 0 || rate <= 0) return 0;
  // At 120 quarter notes a minute a quarter lasts 0.5 s and a whole note 2 s; denominator 2
  // divides that by 4, giving 0.5 s, and rate 0.5 stretches it to 1 s.
  return 60.0f / bpm * 4.0f / std::exp2(static_cast<float>(denominator)) / rate;
}

int32_t PracticePlan::Climb(int32_t from) const {
  // From 95 with a ladder of 10 this gives 100, not 105.
  return std::min(from + ladder, MAX_TEMPO);
}

PracticePlan::Span PracticePlan::Bounds(int32_t tileCount) const {
  if (tileCount <= 0) return {};
  // The thirds are the star thirds, so that a third ends where its star is won.
  const RunScore::Thresholds stars = RunScore::StarThresholds(tileCount);
  auto between = [tileCount](int32_t first, int32_t end) {
    // Keeps at least one tile inside the song: tiles 150-200 of a 100-tile song become first 99
    // and end 100, which is the last tile alone.
    first = std::clamp(first, 0, tileCount - 1);
    end = std::clamp(end, first + 1, tileCount);
    return Span{first, end - first};
  };
  switch (section) {
    case Section::All:
      return {0, tileCount};
    case Section::First:
      return between(0, stars[0]);
    case Section::Second:
      return between(stars[0], stars[1]);
    case Section::Third:
      return between(stars[1], tileCount);
    case Section::Tiles:
      // Tile numbers count from 1 with both ends included, so 3-5 becomes first 2 and end 5: three
      // tiles.
      return between(fromTile - 1, toTile);
  }
  return {0, tileCount};
}

}  // namespace keystride
