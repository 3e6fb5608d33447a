// keystride-tool parse-catalogue: checks a catalogue table the way the game reads it.
#include <iostream>

#include "core/catalogue.h"
#include "platform/io/csv_reader.h"
#include "platform/io/storage.h"
#include "tool_command.h"

namespace keystride::tool {
namespace {

// Each failure is thrown as a UsageError, which main prints to stderr with exit code 1, so stdout
// carries either a whole record or nothing.
int ParseCatalogue(const std::vector<std::string>& args) {
  auto files = Positionals(args, {});
  if (files.size() != 1) throw UsageError("give exactly one catalogue file");
  auto bytes = Storage::ReadFile(files[0], CSVReader::kMaxTableBytes);
  if (!bytes) throw UsageError("cannot read " + files[0]);
  StoreDataModel store;
  std::string reason;
  // The view borrows the memory of bytes without copying it, so bytes must stay alive and
  // unchanged until parsing is over.
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // The refusal is passed on with the parser's own reason behind the file name.
  if (!Catalogue::ParseStoreData(text, store, &reason)) {
    throw UsageError(files[0] + ": invalid catalogue: " + reason);
  }
  std::cout << Json(store).dump(2) << "\n";
  return 0;
}

const Registration registration({"parse-catalogue", "FILE.csv",
                                 "Prints the catalogue record the game makes of a catalogue "
                                 "table, or why the table is refused.",
                                 ParseCatalogue});

}  // namespace
}  // namespace keystride::tool
