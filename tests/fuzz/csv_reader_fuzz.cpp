// Any table text: the one CSV reader under the catalogue, the localisation and achievements.
#include "fuzz_target.h"
#include "platform/io/csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t cells = 0;
  keystride::CSVReader::LoadFromString(keystride::fuzz::Text(data, size),
                                       [&](int, const auto& row) { cells += row.size(); });
  return 0;
}
