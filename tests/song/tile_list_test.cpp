/*
 * These tests check that a TileList gives each tile its own notes, in order, while the shared note
 * pool grows and tiles are copied between lists. Staircase builds a list in which every tile has a
 * different number of notes and every key tells its tile and position, so a wrong offset or length
 * shows up as wrong keys. ExpectStaircase works out the same keys again and compares them.
 */
#include "song/tile_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace keystride {
namespace {

// Copies the keys out so that one comparison covers both their number and their order.
std::vector<int32_t> Keys(const TileNotes& notes) {
  std::vector<int32_t> keys;
  for (const NoteData& note : notes) keys.push_back(note.nodeID);
  return keys;
}

NoteData Key(int32_t key) {
  NoteData note;
  note.nodeID = key;
  return note;
}

// Tiles of 0, 1, 2, ... notes, keyed 100 × tile + note, past several growths of the pool.
TileList Staircase(int tiles) {
  TileList list;
  for (int t = 0; t < tiles; ++t) {
    list.emplace_back().score = t;
    // Tile 3 gets the keys 300, 301 and 302, and tile 0 gets none. Keys stay unique as long as no
    // tile has more than 100 notes.
    for (int n = 0; n < t; ++n) list.AddNote(Key(100 * t + n));
  }
  return list;
}

void ExpectStaircase(const TileList& list, int tiles) {
  // The size is asserted first because the loop indexes up to tiles.
  ASSERT_EQ(list.size(), static_cast<size_t>(tiles));
  for (int t = 0; t < tiles; ++t) {
    std::vector<int32_t> keys;
    for (int n = 0; n < t; ++n) keys.push_back(100 * t + n);
    EXPECT_EQ(Keys(list[t].notes), keys) << "tile " << t;
    EXPECT_EQ(list[t].score, t);
  }
}

TEST(TileListTest, EachTileAnswersItsOwnNotesInOrderAsThePoolGrows) {
  // Forty tiles hold 0 + 1 + ... + 39 = 780 notes.
  ExpectStaircase(Staircase(40), 40);
}

TEST(TileListTest, ACopyStandsAloneOnceTheOriginalIsGone) {
  auto original = std::make_unique<TileList>(Staircase(20));
  TileList copied(*original);
  TileList assigned;
  assigned = *original;
  // The original is freed before the checks, so a copy that still pointed into its pool would not
  // go unnoticed. Copy construction and copy assignment are both covered.
  original.reset();
  ExpectStaircase(copied, 20);
  ExpectStaircase(assigned, 20);
}

TEST(TileListTest, TilesTakenInFromElsewhereBringCopiesOfTheirNotes) {
  TileList list;
  {
    TileList other = Staircase(5);
    list.push_back(other[3]);
    TileData overwritten = other[4];
    list.emplace_back() = overwritten;  // a view into the other list, copied out below
    // The tile still views four notes of the other list. They must be brought over before key 7 is
    // appended, which gives 400 to 403 and then 7.
    list.AddNote(Key(7));
    list.push_back(list[0]);  // one of its own, while the pool grows
  }
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(Keys(list[0].notes), (std::vector<int32_t>{300, 301, 302}));
  EXPECT_EQ(Keys(list[1].notes), (std::vector<int32_t>{400, 401, 402, 403, 7}));
  EXPECT_EQ(Keys(list[2].notes), (std::vector<int32_t>{300, 301, 302}));
}

}  // namespace
}  // namespace keystride
