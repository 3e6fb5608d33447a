#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench_paths.h"
#include "core/catalogue.h"
#include "platform/io/scratch_folder.h"
#include "platform/io/storage.h"

namespace keystride::bench {

// The repository's resources with a catalogue of `songs` songs in place of the shipped one;
// every third song is locked behind stars, every fifth is for sale.
class BenchCatalogue {
 public:
  explicit BenchCatalogue(int songs) : dir_("keystride-bench-resources-") {
    const std::filesystem::path shipped = Resources();
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
      if (entry.path().filename() == "store.csv") continue;
      std::filesystem::create_symlink(entry.path(), dir_.path() / entry.path().filename());
    }
    std::string text =
        "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
        "speedModifier,speedPerStar,type\n";
    const char* authors[] = {"Traditional", "Ludwig van Beethoven", "Wolfgang Amadeus Mozart"};
    for (int id = 1; id <= songs; ++id) {
      const std::string n = std::to_string(id);
      text += n + ",Song number " + n + "," + authors[id % 3] + ",file:///none/" + n + ".mid,1,s" +
              n + "," + std::to_string(id % 5 == 0 ? 40 : 0) + "," +
              std::to_string(id % 3 == 0 ? id : 0) + ",120,480,1,," + std::to_string(id % 3) + "\n";
    }
    // A table the catalogue's rules refuse would leave the screens without songs unnoticed.
    StoreDataModel parsed;
    std::string reason;
    if (!Catalogue::ParseStoreData(text, parsed, &reason)) {
      throw std::runtime_error("the bench catalogue does not parse: " + reason);
    }
    Storage::WriteFileAtomic(dir_.path() / "store.csv", text);
  }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  ScratchFolder dir_;
};

}  // namespace keystride::bench
