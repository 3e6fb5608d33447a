#pragma once

#include <array>
#include <string>
#include <string_view>

namespace keystride {

// The names of piano keys in a language's usual naming: letters (C4, F♯3) or solfège (Do4,
// Fa♯3), from the localisation table's "note_names", the seven natural notes from C separated by
// spaces. A sharp is the natural below it with "♯"; the octave number follows, 4 for middle C's.
class NoteNames {
 public:
  static constexpr const char* kTextKey = "note_names";

  // Text that does not hold seven names gives the letters.
  explicit NoteNames(std::string_view naturals = "C D E F G A B");
  std::string Name(int key) const;

 private:
  std::array<std::string, 7> naturals_;
};

}  // namespace keystride
