#include "gameplay/note_names.h"

#include <sstream>
#include <vector>

namespace keystride {
namespace {

// The natural each of the twelve keys of an octave is named after, and whether it is a sharp.
constexpr int kNatural[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr bool kSharp[12] = {false, true,  false, true,  false, false,
                             true,  false, true,  false, true,  false};

}  // namespace

NoteNames::NoteNames(std::string_view naturals) : naturals_{"C", "D", "E", "F", "G", "A", "B"} {
  std::istringstream words{std::string(naturals)};
  std::vector<std::string> names;
  for (std::string word; words >> word;) names.push_back(word);
  if (names.size() != naturals_.size()) return;
  for (size_t i = 0; i < names.size(); ++i) naturals_[i] = names[i];
}

std::string NoteNames::Name(int key) const {
  const int step = ((key % 12) + 12) % 12;
  const int octave = (key - step) / 12 - 1;
  return naturals_[kNatural[step]] + (kSharp[step] ? "♯" : "") + std::to_string(octave);
}

}  // namespace keystride
