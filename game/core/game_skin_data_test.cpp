/*
 * Exercises the skin records from several sides: picking the current skin, refusing broken files,
 * the shipped assets, sprite lookup, the JSON round trip and a boot on unusable skins. Small cases
 * build GameSkins in memory or write JSON into a temporary directory, while the shipped-skins test
 * reads the real assets. The kept skins, the assets directory and the boot error are static, so
 * tests that change them reset or restore them before they end.
 */
#include "game/core/game_skin_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/app/headless_host.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "game/core/json_helper.h"
#include "game/core/ui_boot_scene.h"

using namespace varnel;
namespace fs = std::filesystem;

namespace {

// The index is stored as given, even when out of range, so callers can test -1 or 5; the titles
// tell which skin was picked.
GameSkins ThreeSkins(int index) {
  GameSkins skins;
  for (const char* title : {"one", "two", "three"}) {
    GameData data;
    data._gameTitleAndroid = title;
    skins.skins.push_back({data});
  }
  skins._skinIndex = index;
  return skins;
}

// Owns one fresh directory for its lifetime and removes it with its contents, so everything that
// reads the files must finish while the object lives.
class TempSkins {
 public:
  TempSkins() {
    // mkdtemp replaces the X's in place, so it needs a writable string and the final name is read
    // back from it.
    std::string pattern = (fs::temp_directory_path() / "varnel-skins-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~TempSkins() {
    // With an error code the removal reports failure instead of throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path Write(const std::string& name, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned. Writing the same name again replaces the old text.
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }

 private:
  fs::path dir_;
};

}  // namespace

TEST(GameSkins, IndexPastTheEndTakesTheLastSkin) {
  EXPECT_EQ(ThreeSkins(5).currentGameData().gameTitle(), "three");
  EXPECT_EQ(ThreeSkins(1).currentGameData().gameTitle(), "two");
  // Clamping happens when the record is read: with three skins, index 5 yields the last one but is
  // still stored as 5.
  EXPECT_EQ(ThreeSkins(5).currentSkinIndex(), 5);
}

// The refused sets come first; the accepted one must then be kept and readable through gameSkin().
TEST(GameSkins, UnusableSkinsStopTheStartWithAReason) {
  GameSkinData::Reset();
  EXPECT_NE(GameSkinData::Init(GameSkins{}).find("empty"), std::string::npos);
  EXPECT_NE(GameSkinData::Init(ThreeSkins(-1)).find("negative"), std::string::npos);
  EXPECT_EQ(GameSkinData::Init(ThreeSkins(0)), "");
  EXPECT_EQ(GameSkinData::gameSkin()->currentGameData().gameTitle(), "one");
  GameSkinData::Reset();
}

TEST(GameSkins, LoadingRefusesBrokenFilesWithTheFileNamed) {
  TempSkins t;
  t.Write("good.json", R"({"_gameMode": "Offline", "_gameTitleAndroid": "Good"})");
  t.Write("badmode.json", R"({"_gameMode": "Sometimes"})");
  t.Write("badtype.json", R"({"_rewardAdCoins": "many"})");
  t.Write("broken.json", R"({"_gameMode": )");
  struct Case {
    const char* index;
    const char* mentions;  // empty: loads
  };
  // A fault in a record must name that record, and a fault in the index itself must name
  // index.json. One bad record fails the whole load, even after good.json was read.
  const Case cases[] = {
      {R"({"_skinIndex": 0, "skins": ["good.json"]})", ""},
      {R"({"skins": ["good.json", "missing.json"]})", "missing.json"},
      {R"({"skins": ["badmode.json"]})", "badmode.json"},
      {R"({"skins": ["badtype.json"]})", "badtype.json"},
      {R"({"skins": ["broken.json"]})", "broken.json"},
      {R"({"skins": "good.json"})", "index.json"},
      {R"({"_skinIndex": "one", "skins": []})", "index.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    std::string error;
    // Each case overwrites index.json, while the records written above stay in place beside it.
    auto skins = GameSkins::Load(t.Write("index.json", c.index), &error);
    if (*c.mentions == '\0') {
      ASSERT_TRUE(skins) << error;
      // Offline differs from the field's initial value, Online, so this shows the record was
      // really read.
      EXPECT_EQ(skins->currentGameData().gameMode(), GameMode::Offline);
      EXPECT_EQ(skins->currentGameData().gameTitle(), "Good");
    } else {
      EXPECT_FALSE(skins);
      EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
  }
}

TEST(GameSkins, ShippedSkinsAreCompleteAndCarryNoSigningKey) {
  std::string error;
  auto skins = GameSkins::Load(engine::Paths::AssetsDir() / GameSkinData::kSkinsFile, &error);
  ASSERT_TRUE(skins) << error;
  ASSERT_GE(skins->skins.size(), 2u);
  EXPECT_EQ(skins->Check(), "");
  // The shipped game is the online one; the offline skin is there for --offline.
  EXPECT_EQ(skins->currentGameData().gameMode(), GameMode::Online);
  bool hasOffline = false;
  for (const auto& skin : skins->skins) {
    const GameData& d = skin.gameData;
    hasOffline |= d.gameMode() == GameMode::Offline;
    EXPECT_FALSE(d.gameTitle().empty());
    EXPECT_FALSE(d.chatPresets().empty());
    EXPECT_GE(d.aiPlayerProfiles().size(), 3u);
    EXPECT_FALSE(d.backgroundMusicClip().empty());
    for (const auto& p : d.aiPlayerProfiles()) {
      EXPECT_FALSE(p.playerName().empty());
      // The cast turns a negative ID into a huge number, so this one comparison refuses both -1
      // and an index past the end.
      EXPECT_LT(static_cast<std::size_t>(p.avatarID()), d.guestAvatars().size()) << p.playerName();
    }
    for (const auto& p : d.onlineAIPlayerProfiles()) {
      EXPECT_LT(static_cast<std::size_t>(p.avatarID()), d.onlineFakePlayerAvatars().size());
    }
    // A copy, because the other sprite names are appended to it.
    std::vector<std::string> sprites = d.guestAvatars();
    sprites.insert(sprites.end(), d.onlineFakePlayerAvatars().begin(),
                   d.onlineFakePlayerAvatars().end());
    const auto& assets = d.assetsCollection();
    sprites.insert(sprites.end(), assets._atlasSprites.begin(), assets._atlasSprites.end());
    sprites.insert(sprites.end(), {assets._cardBack, assets._cardFace, assets._cardPlaceHolder});
    for (const auto& sprite : sprites) {
      // Sprite names carry no extension: "ui/coin" stands for sprites/ui/coin.svg.
      EXPECT_TRUE(fs::exists(engine::Paths::AssetsDir() / "sprites" / (sprite + ".svg"))) << sprite;
    }
  }
  EXPECT_TRUE(hasOffline);
  // Walks the directory rather than the loaded skins, so a file the index does not name is
  // searched too.
  for (const auto& entry : fs::recursive_directory_iterator(engine::Paths::AssetsDir() / "skins")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("TokenKey"), std::string::npos) << entry.path();
  }
}

TEST(AssetsCollection, GetSpriteMatchesTheExactName) {
  AssetsCollection c;
  // The near match comes first, so a lookup that ignored case would return "ui/Coin". The empty
  // entry shows that an empty name finds nothing even when the list holds one.
  c._atlasSprites = {"", "ui/Coin", "ui/coin"};
  EXPECT_EQ(c.GetSprite("ui/coin"), "ui/coin");
  EXPECT_EQ(c.GetSprite("UI/COIN"), std::nullopt);
  EXPECT_EQ(c.GetSprite(""), std::nullopt);
}

TEST(GameData, RoundTripsByFieldNameAndKeepsAbsentFields) {
  auto data =
      JSONHelper::DeSerializeJSON<GameData>(R"({"_rewardAdCoins": 250, "_baseGoogleLink": "dev"})");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->rewardAdCoins(), 250);
  EXPECT_EQ(data->gameMode(), GameMode::Online);  // absent: its initial value
  const std::string text = JSONHelper::SerializeJSON(*data);
  // The mode is written by member name, not as a number.
  EXPECT_NE(text.find("\"_gameMode\":\"Online\""), std::string::npos);
  auto again = JSONHelper::DeSerializeJSON<GameData>(text);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->rewardAdCoins(), 250);
}

TEST(GameSkins, BootStopsWithAClearMessageOnUnusableBuiltInSkins) {
  const char* cases[][2] = {
      {R"({"_skinIndex": 0, "skins": []})", "empty"},
      {R"({"_skinIndex": -1, "skins": ["one.json"]})", "negative"},
      {R"({"skins": ["missing.json"]})", "missing.json"},
  };
  const fs::path savedAssets = engine::Paths::AssetsDir();
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    TempSkins t;
    const fs::path index = t.Write("skins.json", c[0]);
    t.Write("one.json", "{}");
    fs::create_directories(index.parent_path() / "skins");
    // The index must sit at skins/skins.json under the assets directory, and one.json beside it,
    // because record paths are relative to the index.
    fs::copy_file(index, index.parent_path() / "skins" / "skins.json");
    fs::copy_file(index.parent_path() / "one.json", index.parent_path() / "skins" / "one.json");
    engine::Paths::SetAssetsDir(index.parent_path());
    GameSkinData::Reset();
    {
      // The inner scope ends the host before the next case replaces the directory.
      engine::HeadlessHost host;
      RegisterScenes();
      UIBootScene::skinInit = [] { return GameSkinData::Init(std::nullopt); };
      host.Boot(UIBootScene::kSceneName);
      // Runs past the one-second delay before IntroScene is loaded, so its absence means the boot
      // stopped.
      host.RunFor(1.5);
      EXPECT_NE(UIBootScene::bootError.find(c[1]), std::string::npos) << UIBootScene::bootError;
      EXPECT_EQ(engine::SceneManager::GetSceneByName("IntroScene"), nullptr);
    }
  }
  engine::Paths::SetAssetsDir(savedAssets);
  GameSkinData::Reset();
  UIBootScene::bootError.clear();
}
