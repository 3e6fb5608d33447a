/*
 * Follows a song from its URL to a finished level: LevelLoader downloads the MIDI file, parses it
 * and reports through OnSongParsed or OnDownloadSongError. The fixture serves the files from its
 * own HTTP server, runs the loader as a component in a test engine and copies what the events
 * deliver into its fields. Load starts a download and steps the engine until one of those fields
 * changes. ParseLevel and SortNotes are static and are also called directly.
 */
#include "song/level_loader.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/time/scheduler.h"
#include "support/http_test_server.h"
#include "support/midi_writer.h"
#include "support/test_world.h"

namespace keystride {
namespace {

using testing::HttpTestServer;
using testing::MidiBytes;
using testing::MidiWriter;

// Each track gets the same two notes: key 60 over ticks 0 to 960 and key 64 over ticks 480 to 600.
// The tempo of 600000 microseconds per quarter note is 60000000 / 600000 = 100 beats per minute.
std::string SongFile(int tracks) {
  MidiWriter writer(480);
  for (int t = 0; t < tracks; ++t) {
    auto& track = writer.AddTrack();
    if (t == 0) track.Tempo(0, 600000).TimeSignature(0, 3, 2);
    // Out of start order on purpose: notes come out in note-off order.
    track.NoteOn(0, 60, 100).NoteOn(480, 64, 100).NoteOff(600, 64).NoteOff(960, 60);
  }
  auto bytes = writer.Build();
  return std::string(bytes.begin(), bytes.end());
}

class LevelLoaderTest : public ::testing::Test {
 protected:
  // Creates the loader on first use. The game object owns it, and loader_ is not reset when that
  // object is destroyed, so loader() must not be called after that.
  LevelLoader& loader() {
    if (!loader_) {
      loader_ = &world.engine().CreateGameObject("game").AddComponent<LevelLoader>();
      loader_->OnSongParsed.Subscribe([this](bool ok, std::shared_ptr<LevelDataModel> level) {
        parsed = ok ? 1 : 0;
        this->level = std::move(level);
      });
      loader_->OnDownloadSongError.Subscribe([this](const std::string& e) { error = e; });
    }
    return *loader_;
  }
  // The wait ends as soon as parsed or error is set, so a second Load in one test needs parsed put
  // back to -1 first. A failed ASSERT here returns from Load only, and the test goes on.
  void Load(const std::string& path) {
    auto song = std::make_shared<SongDataModel>();
    song->songURL = server.Url(path);
    song->version = 1;
    song->storeID = "song";
    loader().DownLoadAndCacheSongData(song);
    ASSERT_TRUE(world.StepUntilReal([&] { return parsed >= 0 || !error.empty(); }));
  }

  testing::TestWorld world;
  HttpTestServer server;
  LevelLoader* loader_ = nullptr;
  // -1 until OnSongParsed is raised, then 1 for a level and 0 for a refused file.
  int parsed = -1;
  std::shared_ptr<LevelDataModel> level;
  std::string error;
};

TEST_F(LevelLoaderTest, DownloadedSongBecomesALevelWithBothTracks) {
  server.Serve("/song.mid", 200, SongFile(2));
  Load("/song.mid");
  ASSERT_EQ(parsed, 1);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->songData->storeID, "song");
  EXPECT_EQ(level->BPM, 100.f);
  EXPECT_EQ(level->tickPerQuarterNote, 480);
  // The power of two from the time signature, not the note value: 2 stands for a quarter note.
  EXPECT_EQ(level->denominator, 2);
  ASSERT_EQ(level->noteData.size(), 2u);
  EXPECT_EQ(level->noteData[0].nodeID, 64);  // note-off order
  LevelLoader::SortNotes(*level);
  // Key 60 starts at tick 0 and key 64 at tick 480, so sorting by start swaps them.
  EXPECT_EQ(level->noteData[0].nodeID, 60);
  EXPECT_EQ(level->playbackData.size(), 2u);
}

// A file that arrives but cannot become a level is reported by OnSongParsed with false and a null
// level.
TEST_F(LevelLoaderTest, SingleTrackOrDamagedFileIsNotParsed) {
  server.Serve("/one.mid", 200, SongFile(1));
  server.Serve("/bad.mid", 200, "MThd garbage");
  for (const char* path : {"/one.mid", "/bad.mid"}) {
    parsed = -1;
    Load(path);
    EXPECT_EQ(parsed, 0) << path;
    EXPECT_FALSE(level) << path;
  }
}

TEST(LevelLoaderParseTest, ASongWithATempoOf0OrNoTileNotesIsRefused) {
  auto song = [](uint32_t microsPerQuarter, bool tiles) {
    MidiWriter writer(480);
    // Track 0 has a note in both cases, so the second case is refused for the empty track 1 alone.
    writer.AddTrack().Tempo(0, microsPerQuarter).NoteOn(0, 60, 100).NoteOff(480, 60);
    auto& tileTrack = writer.AddTrack();
    if (tiles) tileTrack.NoteOn(0, 60, 100).NoteOff(480, 60);
    return writer.Build();
  };
  struct Case {
    MidiBytes bytes;
    const char* reason;
  };
  const Case cases[] = {{song(0, true), "the song's tempo is 0"},
                        {song(500000, false), "the note track (track 1) has no notes"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(LevelLoader::ParseLevel(c.bytes, std::make_shared<SongDataModel>(), &error));
    EXPECT_EQ(error, c.reason);
  }
  // The same builder with a valid tempo and tile notes passes, which ties the refusals to the two
  // faults. It also shows that the error argument may be left out.
  EXPECT_TRUE(LevelLoader::ParseLevel(song(500000, true), std::make_shared<SongDataModel>()));
}

TEST_F(LevelLoaderTest, DownloadFailureRaisesTheErrorAndNoParse) {
  server.Serve("/missing.mid", 404, "not here");
  Load("/missing.mid");
  EXPECT_EQ(error, "HTTP 404 Not Found");
  // Still -1: OnSongParsed was not raised at all, not even with false.
  EXPECT_EQ(parsed, -1);
}

TEST_F(LevelLoaderTest, ANewerLoadOrDestroyingTheLoaderAbandonsTheDownloadInFlight) {
  // The reply stalls after its headers, so this download is still in flight when the test replaces
  // it or destroys the loader.
  server.Serve("/slow.mid",
               testing::HttpRoute{.status = 200,
                                  .body = SongFile(2),
                                  .behaviour = testing::HttpBehaviour::StallAfterHeaders});
  server.Serve("/song.mid", 200, SongFile(2));
  auto song = [&](const std::string& path) {
    auto made = std::make_shared<SongDataModel>();
    made->songURL = server.Url(path);
    made->storeID = path.substr(1);
    return made;
  };
  loader().DownLoadAndCacheSongData(song("/slow.mid"));
  Load("/song.mid");
  ASSERT_EQ(parsed, 1);
  EXPECT_EQ(level->songData->songURL, server.Url("/song.mid"));

  loader().DownLoadAndCacheSongData(song("/slow.mid"));
  world.engine().Destroy(loader().gameObject());
  world.Step();
  EXPECT_EQ(Scheduler::Main(world.engine()).Count(), 0u);  // nothing left to call the dead loader
}

}  // namespace
}  // namespace keystride
