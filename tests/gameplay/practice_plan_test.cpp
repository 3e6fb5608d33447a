/*
 * Checks the practice rules on their own, without a board or a running game. The first tests parse
 * option lists into a PracticePlan and check its error texts, tempo factors, beat lengths and
 * section bounds. The later ones start a PracticeProgress from such a plan and feed it tile
 * events, written as strings, to see how passes, mistakes, tempo and best result change. Start
 * must be called before events are fed, and its last argument tells whether the section is the
 * whole song.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/practice_plan.h"
#include "gameplay/practice_progress.h"

namespace keystride::testing {
namespace {

using Section = PracticePlan::Section;

// For lists that should be valid: a refusal is recorded with the parser's message, and a default
// plan lets the test carry on.
PracticePlan Plan(const std::string& spec) {
  std::string error;
  auto plan = PracticePlan::Parse(spec, error);
  EXPECT_TRUE(plan) << spec << ": " << error;
  return plan.value_or(PracticePlan{});
}

TEST(PracticePlanTest, ReadsEveryItemAndWritesTheListBack) {
  const PracticePlan plan =
      Plan("tempo=65,section=12-30,ladder=10,wait,noaccomp,metronome,passes=4");
  EXPECT_EQ(plan.tempo, 65);
  EXPECT_EQ(plan.section, Section::Tiles);
  EXPECT_EQ(plan.fromTile, 12);
  EXPECT_EQ(plan.toTile, 30);
  EXPECT_EQ(plan.ladder, 10);
  EXPECT_TRUE(plan.wait);
  EXPECT_FALSE(plan.accompaniment);
  EXPECT_TRUE(plan.metronome);
  EXPECT_EQ(plan.passes, 4);
  // Compares plans and not text, so Spec may word the list differently as long as it parses back
  // to an equal plan.
  EXPECT_EQ(Plan(plan.Spec()), plan);
  // Unset items keep a normal song: full tempo, whole song, no end.
  const PracticePlan defaults = Plan("section=2");
  EXPECT_EQ(defaults.tempo, 100);
  EXPECT_EQ(defaults.section, Section::Second);
  EXPECT_TRUE(defaults.accompaniment);
  EXPECT_EQ(defaults.passes, 0);
  EXPECT_EQ(Plan(defaults.Spec()), defaults);
}

TEST(PracticePlanTest, RefusesABadListWithOneLineSayingWhy) {
  struct Case {
    const char* spec;
    const char* error;
  };
  // Case is written out in each entry because the loop must deduce the list's type from its
  // elements. Most errors quote only the bad value, but an empty item quotes the whole list.
  for (const Case& c : {
           Case{"tempo=45", "tempo takes 50 to 100 in steps of 5, not \"45\""},
           Case{"tempo=72", "tempo takes 50 to 100 in steps of 5, not \"72\""},
           Case{"tempo=105", "tempo takes 50 to 100 in steps of 5, not \"105\""},
           Case{"tempo=", "tempo takes 50 to 100 in steps of 5, not \"\""},
           Case{"ladder=7", "ladder takes 5 or 10, not \"7\""},
           Case{"section=4", "section takes all, 1, 2, 3 or tiles A-B (1 <= A <= B), not \"4\""},
           Case{"section=9-3",
                "section takes all, 1, 2, 3 or tiles A-B (1 <= A <= B), not \"9-3\""},
           Case{"section=0-3",
                "section takes all, 1, 2, 3 or tiles A-B (1 <= A <= B), not \"0-3\""},
           Case{"passes=0", "passes takes a whole number from 1 to 1000, not \"0\""},
           Case{"wait=1", "\"wait\" takes no value"},
           Case{"tempo=50,,wait", "an empty item in \"tempo=50,,wait\""},
           Case{"", "an empty item in \"\""},
           Case{"fast",
                "unknown item \"fast\" (tempo=P, section=all|1|2|3|A-B, ladder=5|10, wait, "
                "noaccomp, metronome, passes=N)"},
       }) {
    SCOPED_TRACE(c.spec);
    std::string error;
    EXPECT_FALSE(PracticePlan::Parse(c.spec, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(PracticePlanTest, TempoScalesBoardSpeedAndPlaybackRate) {
  struct Case {
    int tempo;
    float modifier;
    float speed;
    float rate;
  };
  // Board speed is tempo / 100 and ignores the modifier, while the playback rate is multiplied by
  // it: tempo 80 with modifier 1.5 gives speed 0.8 and rate 0.8 x 1.5 = 1.2.
  for (const Case& c : {Case{50, 1, 0.5f, 0.5f}, Case{75, 1, 0.75f, 0.75f}, Case{100, 1, 1, 1},
                        Case{80, 1.5f, 0.8f, 1.2f}}) {
    SCOPED_TRACE(c.tempo);
    EXPECT_FLOAT_EQ(PracticePlan::SpeedFactor(c.tempo), c.speed);
    EXPECT_FLOAT_EQ(PracticePlan::PlaybackRate(c.tempo, c.modifier), c.rate);
  }
}

TEST(PracticePlanTest, TheMetronomeClicksOnTheSongsBeatsAtTheTempoPlayed) {
  struct Case {
    float bpm;
    int denominator;
    float rate;
    float seconds;
  };
  // The denominator is a power of two, as in a MIDI time signature: 2 means quarters, 3 eighths, 1
  // halves. At 90 BPM a half note lasts 2 x 60 / 90 = 4/3 seconds, and half the rate doubles a
  // beat. A zero tempo or rate gives 0 instead of a division by zero.
  for (const Case& c : {Case{120, 2, 1, 0.5f}, Case{120, 2, 0.5f, 1}, Case{120, 3, 1, 0.25f},
                        Case{90, 1, 1, 4.0f / 3}, Case{0, 2, 1, 0}, Case{120, 2, 0, 0}}) {
    SCOPED_TRACE(c.bpm);
    EXPECT_FLOAT_EQ(PracticePlan::BeatSeconds(c.bpm, c.denominator, c.rate), c.seconds);
  }
}

TEST(PracticePlanTest, SectionsAreTheStarThirdsOrTheTilesChosenCutToTheSong) {
  using Span = PracticePlan::Span;
  struct Case {
    const char* spec;
    int tiles;
    // First tile counted from 0, then the number of tiles. Lists count from 1 and include both
    // ends, so 10-20 becomes {9, 11}. Of 100 tiles the thirds get 33, 33 and 34, the last one
    // taking the remainder.
    Span span;
  };
  for (const Case& c : {
           Case{"section=all", 100, {0, 100}},
           Case{"section=1", 100, {0, 33}},
           Case{"section=2", 100, {33, 33}},
           Case{"section=3", 100, {66, 34}},
           Case{"section=10-20", 100, {9, 11}},
           Case{"section=90-200", 100, {89, 11}},  // cut at the song's end
           Case{"section=150-200", 100, {99, 1}},  // past the end: the last tile
           Case{"section=1", 2, {0, 1}},           // a third of nothing is still a tile
           Case{"section=2", 2, {0, 1}},
           Case{"section=1-100", 100, {0, 100}},
           Case{"section=2", 0, {0, 0}},
       }) {
    SCOPED_TRACE(std::string(c.spec) + " of " + std::to_string(c.tiles));
    EXPECT_EQ(Plan(c.spec).Bounds(c.tiles), c.span);
  }
  // A tile range that covers the song counts as the whole song, even though it was written as a
  // section.
  EXPECT_TRUE(Plan("section=1-100").WholeSong(100));
  EXPECT_FALSE(Plan("section=1-99").WholeSong(100));
  EXPECT_FALSE(Plan("section=1").WholeSong(100));
}

// One event of a pass: a tile played (p), a tile missed (m), a board stop at a tile (s) or a
// wrong touch (w).
std::vector<PracticeProgress::Step> Feed(PracticeProgress& progress, const std::string& events) {
  // Only played and missed tiles add a step, so an index into the result counts tiles, not
  // characters.
  std::vector<PracticeProgress::Step> steps;
  for (char event : events) {
    switch (event) {
      case 'p':
        steps.push_back(progress.TilePlayed());
        break;
      case 'm':
        steps.push_back(progress.TileMissed());
        break;
      case 's':
        progress.TileWaitedFor();
        break;
      case 'w':
        progress.WrongTouch();
        break;
      // Spaces end up here. They only make the passes readable; the progress finds the end of a
      // pass by counting tiles.
      default:
        break;
    }
  }
  return steps;
}

TEST(PracticeProgressTest, TheLadderClimbsAfterCleanPassesOnly) {
  struct Case {
    const char* spec;
    const char* events;  // passes of three tiles
    int tempo;
    int passes;
    int clean;
    int wrong;
    int missed;
    // The highest tempo of a clean pass, not the tempo reached afterwards: three clean passes from
    // 50 by 10 are played at 50, 60 and 70, which leaves the tempo at 80 and the best at 70.
    int best;
  };
  for (const Case& c : {
           Case{"tempo=50,ladder=10", "ppp ppp ppp", 80, 3, 3, 0, 0, 70},
           Case{"tempo=50,ladder=10", "ppp pmp ppp", 70, 3, 2, 0, 1, 60},  // the miss holds 60
           Case{"tempo=50,ladder=10", "ppp pwpp ppp", 70, 3, 2, 1, 0, 60},
           Case{"tempo=50,ladder=5", "ppp ppp", 60, 2, 2, 0, 0, 55},
           Case{"tempo=90,ladder=10", "ppp ppp ppp", 100, 3, 3, 0, 0, 100},  // never past 100
           Case{"tempo=70", "ppp ppp", 70, 2, 2, 0, 0, 70},                  // no ladder
           // Wait mode: the board stopped at a tile, which was then played.
           Case{"tempo=60,ladder=10,wait", "pspp ppp", 70, 2, 1, 0, 1, 60},
           Case{"tempo=60,ladder=10,wait", "pspwsp wppp", 60, 2, 0, 2, 2, 0},
       }) {
    SCOPED_TRACE(std::string(c.spec) + " / " + c.events);
    PracticeProgress progress;
    // Three tiles make a pass. A miss uses up a tile, but a wrong touch or a board stop doesn't,
    // so "pspwsp" is one pass with two stops and one wrong touch. Each stop counts as missed and
    // spoils the pass, even though the tile is played afterwards.
    progress.Start(Plan(c.spec), 3, true);
    Feed(progress, c.events);
    EXPECT_EQ(progress.Tempo(), c.tempo);
    EXPECT_EQ(progress.Passes(), c.passes);
    EXPECT_EQ(progress.CleanPasses(), c.clean);
    EXPECT_EQ(progress.Wrong(), c.wrong);
    EXPECT_EQ(progress.Missed(), c.missed);
    EXPECT_EQ(progress.Best(), c.best);
    EXPECT_FALSE(progress.Finished());
  }
}

TEST(PracticeProgressTest, TheSectionLoopsUntilItsPassesAreDone) {
  PracticeProgress progress;
  progress.Start(Plan("tempo=50,ladder=10,passes=2"), 2, true);
  const auto steps = Feed(progress, "pp pp p");
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_FALSE(steps[0].passEnded);
  EXPECT_TRUE(steps[1].passEnded);
  // The first clean pass raises the tempo from 50 to 60.
  EXPECT_TRUE(steps[1].tempoChanged);
  EXPECT_FALSE(steps[1].finished);
  // Read after all five events: the fifth tile would make this 1 if it had begun a third pass.
  EXPECT_EQ(progress.TileInPass(), 0);
  EXPECT_TRUE(steps[3].finished);
  // Nothing after the end counts.
  EXPECT_FALSE(steps[4].passEnded);
  EXPECT_EQ(progress.Passes(), 2);
  EXPECT_TRUE(progress.Finished());
}

TEST(PracticeProgressTest, OnlyACleanPassThroughTheWholeSongSetsTheBest) {
  PracticeProgress part;
  // With false for the whole song, even two clean passes leave the best at 0.
  part.Start(Plan("tempo=80,section=2"), 3, false);
  Feed(part, "ppp ppp");
  EXPECT_EQ(part.CleanPasses(), 2);
  EXPECT_EQ(part.Best(), 0);

  PracticeProgress whole;
  whole.Start(Plan("tempo=80,ladder=5"), 3, true);
  Feed(whole, "ppp pmp");  // 80 clean, then 85 with a miss
  // The best stays at 80 because the pass at 85 had a miss, which also keeps the tempo from rising
  // to 90.
  EXPECT_EQ(whole.Best(), 80);
  EXPECT_EQ(whole.Tempo(), 85);
}

}  // namespace
}  // namespace keystride::testing
