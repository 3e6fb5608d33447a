/*
 * Checks the data files packaged with the game: configuration, versions, song catalogue,
 * localization and achievement texts. Each test reads the raw resource, checks its content, and
 * for most of them also loads it through the game's own classes to see that both views agree. A
 * TestWorld has to exist first, because resources are read through the current engine's storage.
 * The checks also tie files together, such as version numbers to the versions record and
 * achievement keys to the localization table.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <set>
#include <sstream>

#include "core/game_manager.h"
#include "platform/io/csv_reader.h"
#include "platform/io/localization.h"
#include "platform/io/storage.h"
#include "platform/render/font.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// A missing resource marks the test as failed but does not stop it; the caller goes on with an
// empty string.
std::string Resource(std::string_view name) {
  auto text = Engine::Current().Service<Storage>().ReadResourceText(name);
  EXPECT_TRUE(text) << name;
  return text.value_or("");
}

std::vector<std::vector<std::string>> Rows(std::string_view csv) {
  std::vector<std::vector<std::string>> rows;
  CSVReader::LoadFromString(csv, [&](int, const std::vector<std::string_view>& row) {
    // The cells are copied into strings because callers pass a temporary text, and views into it
    // would dangle after the call. The header stays in as row 0.
    rows.emplace_back(row.begin(), row.end());
  });
  return rows;
}

// The code points of well-formed UTF-8 text.
std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> points;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length, and 0x7F >> length masks off its marker bits. For
    // E7 B5 82 the length is 3 and the mask 0x0F, leaving 7; adding six bits from each following
    // byte gives 0x1F5 and then 0x7D42.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    // The second bound keeps a sequence cut off at the end of the text from reading past it.
    for (size_t k = 1; k < length && i + k < text.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    points.push_back(point);
    i += length;
  }
  return points;
}

std::string Hex(char32_t point) {
  std::ostringstream out;
  // The width is a minimum, so 0x41 prints as U+0041 and a five-digit code point stays whole. The
  // cast makes the stream print a number, as it has no output for char32_t in C++20.
  out << "U+" << std::hex << std::uppercase << std::setw(4) << std::setfill('0')
      << static_cast<uint32_t>(point);
  return out.str();
}

TEST(ShippedDataTest, ConfigurationUsesOnlyKnownKeysWithPlayableValues) {
  testing::TestWorld world;
  Json file = Json::parse(Resource("config"));
  auto config = FromJsonText<GameConfigModel>(file.dump());
  ASSERT_TRUE(config);
  EXPECT_EQ(Json::parse(ToJsonText(*config)), file);  // every key is a field, nothing lost

  EXPECT_GT(config->maxLifeGuestUser, 0);
  EXPECT_GE(config->maxLifeLinkedUser, config->maxLifeGuestUser);
  EXPECT_GT(config->secondsPerLife, 0);
  EXPECT_GT(config->maxContinuePerGame, 0);
  EXPECT_GT(config->startingPriceToContinue, 1);
  // Values and prices form pairs across two lists, so an entry added to one needs a partner in the
  // other. The daily reward lists follow the same rule.
  EXPECT_EQ(config->lives_exchange_values.size(), config->lives_exchange_prices.size());
  EXPECT_FALSE(config->lives_exchange_values.empty());
  EXPECT_EQ(config->dailyrewardLives.size(), config->dailyrewardDiamonds.size());
  EXPECT_GE(config->defaultSpeedTable.size(), 5u);
  EXPECT_GT(config->diamondChance, 0);
  EXPECT_LE(config->diamondChance, 1);
  EXPECT_GE(config->ratingCondition, 1);

  GameManager& game = GameManager::Instance();
  game.LoadLocalGameVersions();
  game.LoadGameConfigDataFromLocal();
  EXPECT_EQ(game.GameConfigs()->secondsPerLife, config->secondsPerLife);
  // The config version is written in both the config file and the versions record, so the two must
  // be changed together.
  EXPECT_EQ(game.VersionsData()->config, config->configVersion);
  EXPECT_EQ(Json::parse(ToJsonText(*game.VersionsData())), Json::parse(Resource("version")));
}

TEST(ShippedDataTest, CatalogueIsReadAsTheLocalFallback) {
  testing::TestWorld world;
  StoreDataModel store;
  std::string reason;
  EXPECT_TRUE(GameManager::ParseStoreData(Resource("store"), store, &reason)) << reason;
  GameManager& game = GameManager::Instance();
  // The versions must be loaded first: the catalogue table has no version of its own and takes the
  // one in this record.
  game.LoadLocalGameVersions();
  game.LoadStoreDataFromLocal();
  EXPECT_EQ(game.StoreData()->version, game.VersionsData()->store);
  EXPECT_EQ(game.StoreData()->listAllSongs.size(), store.listAllSongs.size());
}

TEST(ShippedDataTest, LocalizationHasEveryLanguageForEveryKeyItNeeds) {
  testing::TestWorld world;
  auto rows = Rows(Resource("Localization"));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Key", "English", "Vietnamese", "Russian",
                                               "Japanese", "Korean"}));
  std::set<std::string> keys;
  for (size_t i = 1; i < rows.size(); ++i) {
    // This stops the test on a row of the wrong length, since the column lookups below rely on
    // every row being as long as the header.
    ASSERT_EQ(rows[i].size(), rows[0].size()) << "row " << i + 1;
    EXPECT_TRUE(keys.insert(rows[i][0]).second) << rows[i][0] << " appears twice";
    for (const std::string& text : rows[i]) EXPECT_FALSE(text.empty()) << rows[i][0];
    for (size_t column = 2; column < rows[i].size(); ++column) {
      // A cell equal to the English text counts as untranslated, so a word that is spelled the
      // same in both languages fails here too.
      EXPECT_NE(rows[i][column], rows[i][1]) << rows[i][0] << " is English in " << rows[0][column];
    }
  }

  // A character the language's font lacks would be drawn as a box.
  GameManager& game = GameManager::Instance();
  for (size_t column = 1; column < rows[0].size(); ++column) {
    const std::string& language = rows[0][column];
    // The font depends on the language, so it has to be set up before the atlas is resolved.
    // English, column 1, is checked here as well.
    game.SetupGameFont(language);
    const Font& font = game.referenceFontAtlas()->Resolve();
    for (size_t i = 1; i < rows.size(); ++i) {
      for (char32_t point : CodePoints(rows[i][column])) {
        if (point == U'\n') continue;  // a line break draws nothing
        EXPECT_TRUE(font.HasGlyph(point))
            << language << " " << rows[i][0] << " " << Hex(point) << " in " << font.path();
      }
    }
  }
  std::vector<std::string> needed = {
      "er_download_version_failed",
      "er_download_config_failed",
      "er_download_localization_failed",
      "er_download_ach_failed",
      "er_download_userdata_failed",
      "er_download_storedata_failed",
      "er_download_song_failed",
      "er_parse_song_failed",
      "maingame_downloading",
      "maingame_preparing",
      "pu_exit_title",
      "pu_exit_btn_yes",
      "pu_exit_btn_no",
      "pu_rewardloadfailed_title",
      "pu_rewardloadfailed_btn_ok",
      "maingame_best",
      "maingame_endless",
      "maingame_listen",
      "maingame_start",
      "maingame_stop",
      "maingame_retry",
      "pu_continue_btn_continue",
      "pu_continue_btn_finish",
      "pu_continue_encourage",
      "pu_continue_encourage_best",
      "pu_continue_supportive",
      "maingame_courage_perfect",
      "maingame_courage_great",
      "maingame_courage_nice",
      "maingame_courage_cool",
      "maingame_courage_awesome",
  };
  auto achievements = Rows(Resource("Configs/achievement"));
  for (size_t i = 1; i < achievements.size(); ++i) {
    // The achievement table holds localization keys in these columns, not the texts shown to the
    // player.
    needed.push_back(achievements[i][1]);  // title
    needed.push_back(achievements[i][2]);  // description
  }
  for (const std::string& key : needed) EXPECT_TRUE(keys.contains(key)) << key;

  // The interface's table reads it as it is.
  Localization& texts = world.engine().Service<Localization>();
  ASSERT_TRUE(texts.LoadCSV(Resource("Localization")));
  ASSERT_TRUE(texts.SetLanguage("Japanese"));
  EXPECT_EQ(texts.Get("pu_exit_btn_yes"), "終了");
  EXPECT_EQ(texts.Get("ach_notes_5000_desc"), "タイルを5,000回タップする。");
  ASSERT_TRUE(texts.SetLanguage("Russian"));
  // The thousands separator is a no-break space; an ordinary space in the table would fail this
  // comparison.
  EXPECT_EQ(texts.Get("ach_notes_5000_desc"), "Нажмите 5\u00A0000 плиток.");
  ASSERT_TRUE(texts.SetLanguage("Korean"));
  // The sentence is stored as two halves around a number, so the spaces at their inner edges are
  // part of the texts.
  EXPECT_EQ(texts.Get("182") + "2" + texts.Get("183"),
            "온라인 플레이에는 다이아몬드 2개가 필요합니다.");
}

}  // namespace
}  // namespace keystride
