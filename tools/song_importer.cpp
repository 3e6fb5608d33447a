/*
 * Turns the bytes of a MIDI file into a song with one tempo, a list of sounding notes and a list
 * of tile notes. Import runs the steps in a fixed order, since each feeds the next: ReadSource
 * gathers sorted notes and tempos, ChooseTempo settles the tempo, the melody track is picked, a
 * tile length is chosen from its rhythm and that tempo, MelodyRows groups notes that start nearly
 * together, and PlaceTiles makes tiles of the rows. The ImportedSong passed along collects counts
 * and warnings. Unusable input yields nullopt with the reason in error.
 */
#include "song_importer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/io/midi_file.h"

namespace keystride::tool {
namespace {

// Channels count from 0 here, so this is the one General MIDI calls channel 10.
constexpr uint8_t kPercussionChannel = 9;
constexpr uint8_t kLowestPianoKey = 21;
constexpr uint8_t kHighestPianoKey = 108;
constexpr size_t kMaxNotesPerRow = 3;
constexpr int kChordSpan = 12;
// 120 beats per minute, the tempo a MIDI file has until it sets one.
constexpr uint32_t kDefaultMicrosPerQuarter = 500000;
// Tiles a player can follow at the song's own tempo, before it speeds up.
constexpr double kMaxTilesPerSecond = 5;
// Tile lengths tried, in quarter notes.
constexpr double kTileQuarters[] = {0.25, 0.5, 1, 1.5, 2};

// The tempo that holds for the most ticks of the song, so that the beat keeps its place when
// the game plays the whole song at one tempo.
// `changes` are in time order.
uint32_t MainTempo(const std::vector<SongImporter::TempoChange>& changes, uint32_t songEnd) {
  if (changes.empty()) return kDefaultMicrosPerQuarter;
  std::map<uint32_t, uint64_t> ticksByTempo;
  // Until the first change the default tempo holds, unless that change sits on tick 0.
  uint32_t current =
      changes.front().tick == 0 ? changes.front().microsPerQuarter : kDefaultMicrosPerQuarter;
  uint32_t from = 0;
  for (const SongImporter::TempoChange& change : changes) {
    // Cut at the song's end, so a tempo set after the last note gains no ticks. With 500000 from
    // tick 0, 400000 from tick 960 and an end at 3840, the shares are 960 and 2880, and 400000
    // wins.
    const uint32_t to = std::min(change.tick, songEnd);
    // Of several changes on one tick, all but the last get no ticks.
    if (to > from) ticksByTempo[current] += to - from;
    from = std::max(from, to);
    current = change.microsPerQuarter;
  }
  if (songEnd > from) ticksByTempo[current] += songEnd - from;
  if (ticksByTempo.empty()) return changes.front().microsPerQuarter;
  // On a tie the first entry wins; the map is ordered by microseconds, so that is the faster
  // tempo.
  return std::max_element(ticksByTempo.begin(), ticksByTempo.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

std::string Plural(size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Rounds to the nearest multiple, halves upwards: with step 120, 500 gives 480 and 540 gives 600.
// The step must not be 0.
uint32_t RoundTo(uint32_t value, uint32_t step) {
  return (value + step / 2) / step * step;
}

}  // namespace

// The busiest track is the one with the most note starts; a melody moves above its
// accompaniment, so of the tracks at least half as busy the highest on average is taken.
int SongImporter::MelodyTrack(const std::vector<SourceNote>& notes) {
  // A set of starts counts a chord once as activity, while the mean key is taken over each of its
  // notes.
  struct Activity {
    std::set<uint32_t> starts;
    double keys = 0;
    size_t count = 0;
  };
  std::map<int, Activity> tracks;
  for (const SourceNote& note : notes) {
    Activity& track = tracks[note.track];
    track.starts.insert(note.tick);
    track.keys += note.key;
    ++track.count;
  }
  size_t busiest = 0;
  for (const auto& [index, track] : tracks) busiest = std::max(busiest, track.starts.size());
  // Needs at least one note, or there is no first track to read; Import returns before this when
  // the list is empty.
  int chosen = tracks.begin()->first;
  double highest = -1;
  for (const auto& [index, track] : tracks) {
    const double meanKey = track.keys / static_cast<double>(track.count);
    // Doubling avoids a fraction: with 100 starts in the busiest track, 50 qualifies and 49 does
    // not. The strict comparison keeps the lower track number when means are equal.
    if (2 * track.starts.size() >= busiest && meanKey > highest) {
      highest = meanKey;
      chosen = index;
    }
  }
  return chosen;
}

std::optional<SongImporter::Source> SongImporter::ReadSource(const MidiChunks& file,
                                                             ImportedSong& song,
                                                             std::string& error) {
  Source source;
  bool timeSignatureSeen = false;
  for (size_t t = 0; t < file.tracks.size(); ++t) {
    // Open note-ons by channel and key; the latest one is closed first, as the game reads them.
    struct OpenNote {
      uint32_t tick;
      uint8_t channel;
      uint8_t key;
      uint8_t velocity;
    };
    // Built anew for each track, so a note-off closes only a note of its own track, and a note
    // still open at the track's end is left out.
    std::map<int, std::vector<OpenNote>> open;
    MidiTrackReader reader = file.Track(t);
    MidiEvent event;
    while (reader.Next(event)) {
      const std::span<const uint8_t> data = reader.Data();
      if (event.IsMeta()) {
        // The three bytes run from high to low: 07 A1 20 gives 500000.
        if (event.metaType == MidiEvent::kSetTempo && data.size() == 3) {
          source.tempos.push_back(
              {event.tick, static_cast<uint32_t>(data[0] << 16 | data[1] << 8 | data[2])});
        } else if (event.metaType == MidiEvent::kTimeSignature && data.size() >= 2 &&
                   !timeSignatureSeen) {
          // The first signature met in track order is kept for the whole song, and later ones are
          // ignored.
          timeSignatureSeen = song.hasTimeSignature = true;
          song.numerator = data[0];
          song.denominatorExponent = data[1];
        }
        continue;
      }
      if (!event.IsChannel()) continue;
      // Channel and key share one number without colliding, as the key fits in the low eight bits:
      // channel 1, key 60 gives 316.
      const int slot = event.Channel() << 8 | event.data1;
      if (event.IsNoteOn()) {
        open[slot].push_back({event.tick, event.Channel(), event.data1, event.data2});
      } else if (event.IsNoteOff() && !open[slot].empty()) {
        const OpenNote on = open[slot].back();
        open[slot].pop_back();
        // A note without length is discarded after it has been taken off the stack, so each note
        // in the source lasts at least one tick.
        if (event.tick <= on.tick) continue;
        if (on.channel == kPercussionChannel) {
          ++source.percussion;
          continue;
        }
        source.notes.push_back(
            {static_cast<int>(t), on.tick, event.tick - on.tick, on.key, on.velocity});
      }
    }
    // Next also ends the loop on damaged data, so failure can be told from the normal end only
    // here.
    if (reader.Failed()) {
      error = reader.Error();
      return std::nullopt;
    }
  }
  // The steps after this rely on rising ticks: they subtract unsigned ticks, which would wrap if a
  // later note started earlier.
  std::stable_sort(source.notes.begin(), source.notes.end(),
                   [](const SourceNote& a, const SourceNote& b) {
                     return a.tick != b.tick ? a.tick < b.tick : a.key > b.key;
                   });
  // The tracks were read one after another, so their changes need merging by time. A stable sort
  // lets the later track win on a shared tick, as MainTempo keeps the last change there.
  std::stable_sort(source.tempos.begin(), source.tempos.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  return source;
}

void SongImporter::ChooseTempo(const Source& source, ImportedSong& song) {
  uint32_t songEnd = 0;
  // All notes are checked because the one that starts last need not end last.
  for (const SourceNote& note : source.notes) {
    songEnd = std::max(songEnd, note.tick + note.length);
  }
  song.microsPerQuarter = MainTempo(source.tempos, songEnd);
  size_t distinct = 0;
  for (size_t i = 0; i < source.tempos.size(); ++i) {
    // Counts runs of equal tempo, not different values: 500000, 500000, 400000 makes two runs and
    // one change, while going back to an earlier tempo counts again.
    if (i == 0 || source.tempos[i].microsPerQuarter != source.tempos[i - 1].microsPerQuarter) {
      ++distinct;
    }
  }
  if (distinct > 1) {
    song.warnings.push_back("the tempo changes " + std::to_string(distinct - 1) +
                            " times; the song plays at its main tempo throughout");
  }
}

uint32_t SongImporter::MinTileTicks(int tickPerTile) {
  // Seven eighths of a tile, rounded down: 480 gives 420. The import command passes the same bound
  // to TilePreparer when it reads the song back, so both must agree.
  return static_cast<uint32_t>(std::floor(0.875 * tickPerTile));
}

std::optional<ImportedSong> SongImporter::Import(std::span<const uint8_t> bytes,
                                                 const Options& options, std::string& error) {
  std::string reason;
  auto file = MidiChunks::Read(bytes, &reason);
  if (!file) {
    error = reason;  // the reader's reason names the damage, "not a Standard MIDI File" among them
    return std::nullopt;
  }
  if (file->format > 1) {
    error = "a format 2 file holds separate patterns; only formats 0 and 1 can be imported";
    return std::nullopt;
  }
  // The cast keeps the comparison signed; a negative value, which asks for an automatic choice,
  // would otherwise become huge and be refused.
  if (options.melodyTrack >= static_cast<int>(file->tracks.size())) {
    error = "--melody-track " + std::to_string(options.melodyTrack) + ": the file has only " +
            Plural(file->tracks.size(), "track", "tracks");
    return std::nullopt;
  }

  ImportedSong song;
  song.division = file->division;
  std::optional<Source> read = ReadSource(*file, song, error);
  if (!read) return std::nullopt;
  Source& source = *read;
  if (source.notes.empty()) {
    error = "no usable melody: the file has no pitched notes";
    return std::nullopt;
  }
  const std::vector<SourceNote>& notes = source.notes;
  ChooseTempo(source, song);
  if (source.percussion > 0) {
    song.warnings.push_back(
        Plural(source.percussion, "percussion note is", "percussion notes are") + " left out");
  }

  song.melodyTrack = options.melodyTrack >= 0 ? options.melodyTrack : MelodyTrack(notes);
  std::vector<SourceNote> melody;
  std::copy_if(notes.begin(), notes.end(), std::back_inserter(melody),
               [&](const SourceNote& note) { return note.track == song.melodyTrack; });
  // Can happen only for a track named in the options, since the automatic choice looks at tracks
  // that have notes.
  if (melody.empty()) {
    error = "no usable melody: track " + std::to_string(song.melodyTrack) + " has no notes";
    return std::nullopt;
  }

  song.tickPerTile = options.tickPerTile > 0
                         ? options.tickPerTile
                         : ChooseTickPerTile(melody, song.division, song.microsPerQuarter);
  // An eighth of a tile, 60 ticks for 480. It must be at least 1: with 0, MelodyRows would take no
  // note into a row and could not move on.
  const auto tolerance = std::max<uint32_t>(1, static_cast<uint32_t>(song.tickPerTile) / 8);
  PlaceTiles(MelodyRows(melody, tolerance, song), song);

  size_t outside = 0;
  // Every pitched note of every track goes into the sound, including melody notes that get no tile
  // and notes outside the piano's range, which are merely counted.
  for (const SourceNote& note : notes) {
    song.sound.push_back({note.tick, note.length, note.key, note.velocity});
    if (note.key < kLowestPianoKey || note.key > kHighestPianoKey) ++outside;
  }
  if (outside > 0) {
    song.warnings.push_back(Plural(outside, "note lies", "notes lie") +
                            " outside the piano's 88 keys and will not sound");
  }
  return song;
}

std::vector<SongImporter::Row> SongImporter::MelodyRows(const std::vector<SourceNote>& melody,
                                                        uint32_t tolerance, ImportedSong& song) {
  std::vector<Row> rows;
  size_t crowded = 0;
  for (size_t i = 0; i < melody.size();) {
    // The window is measured from the row's first note, not from the previous one, so a slow roll
    // cannot stretch it. With tolerance 60, starts at 0, 40 and 70 make the rows {0, 40} and {70}.
    Row row{melody[i].tick, {}};
    size_t end = i;
    while (end < melody.size() && melody[end].tick - row.tick < tolerance) ++end;
    // Notes arrive highest first within a tick; order the whole row that way.
    std::vector<SourceNote> together(melody.begin() + static_cast<long>(i),
                                     melody.begin() + static_cast<long>(end));
    std::stable_sort(together.begin(), together.end(),
                     [](const SourceNote& a, const SourceNote& b) { return a.key > b.key; });
    // An inner voice entering under a higher note that still sounds is not melody.
    const bool under =
        !rows.empty() && std::any_of(rows.back().notes.begin(), rows.back().notes.end(),
                                     [&](const SourceNote& held) {
                                       // Compared with the last row kept, so dropped inner voices
                                       // do not replace the held note. With tolerance 60, key 76
                                       // sounding until tick 960 hides a row at 480 whose top key
                                       // is 64, as 960 is past 540; had it ended at 500, the row
                                       // would stay.
                                       return held.key > together.front().key &&
                                              held.tick + held.length > row.tick + tolerance;
                                     });
    // A chord of the melody lies within an octave of its top note; lower notes accompany it.
    const int lowest = together.front().key - kChordSpan;
    // With top key 76, keys down to 64 stay. The partition is stable because the cut to three
    // notes below relies on the highest coming first.
    const auto accompaniment = std::stable_partition(
        together.begin(), together.end(), [&](const SourceNote& n) { return n.key >= lowest; });
    song.notesDropped += static_cast<int>(together.end() - accompaniment);
    together.erase(accompaniment, together.end());
    if (under) {
      song.notesDropped += static_cast<int>(together.size());
    } else {
      if (together.size() > kMaxNotesPerRow) {
        ++crowded;
        song.notesDropped += static_cast<int>(together.size() - kMaxNotesPerRow);
        together.resize(kMaxNotesPerRow);
      }
      // The top note passes the octave test, so a stored row has at least one note.
      row.notes = std::move(together);
      rows.push_back(std::move(row));
    }
    i = end;
  }
  if (crowded > 0) {
    song.warnings.push_back(Plural(crowded, "row holds", "rows hold") +
                            " more than three notes; the highest three make its tiles");
  }
  return rows;
}

int SongImporter::ChooseTickPerTile(const std::vector<SourceNote>& melody, uint16_t division,
                                    uint32_t microsPerQuarter) {
  std::vector<int> candidates;
  for (double quarters : kTileQuarters) {
    const int ticks = static_cast<int>(std::lround(quarters * division));
    // A small division can round a quarter-of-a-beat tile to 0 ticks, which would later divide by
    // zero in the rate. A division of 480 gives 120, 240, 480, 720 and 960.
    if (ticks > 0) candidates.push_back(ticks);
  }
  // The tile length nearest to the melody's most common distance between note starts.
  std::map<size_t, size_t> votes;
  const uint32_t tolerance = std::max<uint32_t>(1, division / 16);
  uint32_t last = melody.front().tick;
  for (const SourceNote& note : melody) {
    const uint32_t gap = note.tick - last;
    // Skips notes of the same chord. The reference start stays put, so the next distance is
    // measured from the chord's first note.
    if (gap < tolerance) continue;
    last = note.tick;
    size_t best = 0;
    for (size_t c = 1; c < candidates.size(); ++c) {
      // Strict, so a distance halfway between two lengths votes for the shorter: 360 goes to 240,
      // not 480.
      if (std::abs(static_cast<double>(gap) - candidates[c]) <
          std::abs(static_cast<double>(gap) - candidates[best])) {
        best = c;
      }
    }
    ++votes[best];
  }
  size_t chosen = 2;  // a quarter note when the melody gives no distances
  if (!votes.empty()) {
    // Equal votes also go to the shorter length, the first in the map.
    chosen = std::max_element(votes.begin(), votes.end(), [](const auto& a, const auto& b) {
               return a.second < b.second;
             })->first;
  }
  // The maximum guards against a tempo of 0 in the file.
  const double quartersPerSecond = 1e6 / std::max<uint32_t>(1, microsPerQuarter);
  // At 500000 microseconds there are two quarters a second, so with division 480 a tile of 120
  // ticks gives 8 tiles a second and one of 240 gives 4. The loop below then moves one step up; it
  // stops at the longest length even if that is still too fast.
  auto rate = [&](size_t c) { return quartersPerSecond * division / candidates[c]; };
  while (chosen + 1 < candidates.size() && rate(chosen) > kMaxTilesPerSecond) ++chosen;
  return candidates[chosen];
}

// A row starts a tile once the tile before it is long enough to play, and either lies on the
// beat or is followed by room for a tile of its own; shorter rows sound within the tile before.
std::vector<size_t> SongImporter::TileStarts(const std::vector<Row>& rows, ImportedSong& song) {
  const auto tile = static_cast<uint32_t>(song.tickPerTile);
  const uint32_t minTicks = MinTileTicks(song.tickPerTile);
  const uint32_t tolerance = std::max<uint32_t>(1, tile / 8);
  // The beat is counted from the first row, not from tick 0, so a silent start does not put the
  // melody off the grid.
  const uint32_t origin = rows.empty() ? 0 : rows.front().tick;
  auto onBeat = [&](uint32_t tick) {
    const uint32_t offset = (tick - origin) % tile;
    // Accepts a row slightly late or slightly early: with a tile of 480, offsets 0 to 59 and 421
    // to 479 are on the beat.
    return offset < tolerance || tile - offset < tolerance;
  };
  std::vector<size_t> starts;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (!starts.empty()) {
      // Measured from the last row that started a tile, not from the row before, so merged rows do
      // not reset the distance.
      const uint32_t sinceTile = rows[r].tick - rows[starts.back()].tick;
      const bool roomAfter = r + 1 == rows.size() || rows[r + 1].tick - rows[r].tick >= minTicks;
      // With a tile of 480 the minimum is 420. For rows at 0, 240, 480, 720 and 960, the one at
      // 240 comes too soon and merges, 480 starts a tile, 720 merges and 960 starts the next.
      if (sinceTile < minTicks || !(onBeat(rows[r].tick) || roomAfter)) {
        song.notesMerged += static_cast<int>(rows[r].notes.size());
        continue;
      }
    }
    starts.push_back(r);
  }
  return starts;
}

// A tile lasts up to the next one unless a rest of half a tile or more comes first; then it
// lasts as its notes sound, at least one tile.
uint32_t SongImporter::TileLength(const std::vector<Row>& rows, size_t from, size_t to,
                                  int tickPerTile) {
  const auto tile = static_cast<uint32_t>(tickPerTile);
  const uint32_t start = rows[from].tick;
  uint32_t soundEnd = start;
  // Covers the merged rows too, since their notes sound within this tile.
  for (size_t r = from; r < to; ++r) {
    for (const SourceNote& note : rows[r].notes) {
      soundEnd = std::max(soundEnd, note.tick + note.length);
    }
  }
  // Rounded to quarter tiles: with a tile of 480, notes sounding for 700 ticks give 720, and 300
  // is raised to 480.
  uint32_t length = std::max(tile, RoundTo(soundEnd - start, std::max<uint32_t>(1, tile / 4)));
  if (to < rows.size()) {
    const uint32_t next = rows[to].tick;
    // With a tile of 480 and sound from 0 to 700, a next tile at 900 stretches this one to 900,
    // while one at 960 leaves it at 720 with a rest after it.
    if (next < soundEnd + tile / 2) length = next - start;
    // The one-tile minimum could reach into the next tile: with sound ending at 100 and the next
    // tile at 440, the length is cut from 480 to 440.
    length = std::min(length, next - start);
  }
  return length;
}

void SongImporter::PlaceTiles(const std::vector<Row>& rows, ImportedSong& song) {
  const std::vector<size_t> starts = TileStarts(rows, song);
  int tilesMade = 0;
  for (size_t s = 0; s < starts.size(); ++s) {
    const Row& first = rows[starts[s]];
    // The last tile takes in all remaining rows.
    const size_t next = s + 1 < starts.size() ? starts[s + 1] : rows.size();
    const uint32_t length = TileLength(rows, starts[s], next, song.tickPerTile);
    std::vector<SourceNote> keys = first.notes;
    // The game makes no wide tile among the first two.
    if (keys.size() == 3 && tilesMade < 2) {
      // Keys are ordered from high to low, so the lowest goes. It is counted as dropped here, so
      // that kept, merged and dropped still add up to the melody's notes.
      keys.pop_back();
      ++song.notesDropped;
    }
    for (const SourceNote& note : keys) {
      // All notes of a tile share its start and length, though each keeps its own velocity; their
      // original times live on in the sound list.
      song.tiles.push_back({first.tick, length, note.key, note.velocity});
    }
    song.notesKept += static_cast<int>(keys.size());
    // A row of two notes counts as two tiles, so after one such row a following row of three may
    // keep all its notes.
    tilesMade += keys.size() == 2 ? 2 : 1;
  }
}

}  // namespace keystride::tool
