/*
 * Loads the game's skins from an index file and the record files it lists, and keeps one set for
 * the whole process. GameSkins::Load builds the set, Check decides whether it can be used, and
 * GameSkinData::Init stores it only after both succeed. Readers go through gameSkin, which runs
 * Init on first use. Failures travel as text, not as exceptions.
 */
#include "game/core/game_skin_data.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace varnel {

namespace fs = std::filesystem;
using nlohmann::json;

// The JSON library finds these overloads by argument-dependent lookup, so they must stay in the
// enumeration's namespace. Writing the name keeps stored files independent of the numeric order.
void to_json(json& j, GameMode v) {
  j = std::string(EnumName(v));
}
void from_json(const json& j, GameMode& v) {
  ReadEnumByName(j, v, "game mode");
}
void to_json(json& j, BaseGoogleLink v) {
  j = std::string(EnumName(v));
}
void from_json(const json& j, BaseGoogleLink& v) {
  ReadEnumByName(j, v, "store link kind");
}

std::optional<std::string> AssetsCollection::GetSprite(const std::string& name) const {
  for (const auto& sprite : _atlasSprites) {
    // Empty entries are skipped, so an empty name finds nothing.
    if (!sprite.empty() && sprite == name) return sprite;
  }
  return std::nullopt;
}

// Needs a list and an index that pass Check: with no skins, size() - 1 would wrap round. An index
// past the end falls back to the last skin, so 7 with three skins reads skin 2, which is why Check
// lets it through.
const GameData& GameSkins::currentGameData() const {
  const std::size_t last = skins.size() - 1;
  return skins[std::min(static_cast<std::size_t>(_skinIndex), last)].gameData;
}

std::string GameSkins::Check() const {
  if (skins.empty()) return "the skins list is empty";
  if (_skinIndex < 0) return "the skin index " + std::to_string(_skinIndex) + " is negative";
  return {};
}

std::optional<json> ReadJsonObjectFile(const fs::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "cannot open " + file.string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions off, malformed text comes back as a discarded value, tested next.
  json doc = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    *error = file.string() + " is not a JSON object";
    return std::nullopt;
  }
  return doc;
}

std::optional<GameSkins> GameSkins::Load(const fs::path& indexFile, std::string* error) {
  std::string why;
  // ReadJsonObjectFile writes through its pointer without a null test, so a caller that passes no
  // error still needs a string behind it.
  std::string& err = error ? *error : why;
  auto index = ReadJsonObjectFile(indexFile, &err);
  if (!index) return std::nullopt;
  GameSkins result;
  try {
    // The default covers an absent key only; a value of the wrong type throws and ends in the
    // outer catch.
    result._skinIndex = index->value("_skinIndex", 0);
    result.gameUIStates = index->value("gameUIStates", std::vector<std::string>{});
    result.gameWindowTypes = index->value("gameWindowTypes", std::vector<std::string>{});
    const json list = index->value("skins", json::array());
    if (!list.is_array()) {
      err = indexFile.string() + ": \"skins\" must be a list of file names";
      return std::nullopt;
    }
    for (const auto& entry : list) {
      const fs::path file = indexFile.parent_path() / entry.get<std::string>();
      auto record = ReadJsonObjectFile(file, &err);
      if (!record) return std::nullopt;
      if (record->contains("_vivoxTokenKey")) {
        // A token signing key belongs on a server; the app never reads one.
        VLOG_WARN("skins: " << file.string() << " carries a voice-chat signing key; ignored");
      }
      // Caught here so that the message names the skin's own file and not the index.
      try {
        result.skins.push_back({record->get<GameData>()});
      } catch (const json::exception& e) {
        err = file.string() + ": " + e.what();
        return std::nullopt;
      }
    }
  } catch (const json::exception& e) {
    err = indexFile.string() + ": " + e.what();
    return std::nullopt;
  }
  return result;
}

namespace {
std::optional<GameSkins>& Kept() {
  static std::optional<GameSkins> skins;
  return skins;
}

std::optional<GameSkins> LoadBuiltIn(std::string* error) {
  auto skins = GameSkins::Load(engine::Paths::AssetsDir() / GameSkinData::kSkinsFile, error);
  if (skins && GameSkinData::builtInSkinMode) {
    // Overrides the index from the file with the first skin of the wanted mode: for Online,
    // Offline, Offline and a wanted Offline it picks 1. Without a match the file's index stays.
    for (std::size_t i = 0; i < skins->skins.size(); ++i) {
      if (skins->skins[i].gameData.gameMode() == *GameSkinData::builtInSkinMode) {
        skins->_skinIndex = static_cast<int>(i);
        break;
      }
    }
  }
  return skins;
}
}  // namespace

std::optional<GameMode> GameSkinData::builtInSkinMode;

// Returns an empty string on success. Skins passed in replace the file read, and on failure the
// set kept earlier stays in place.
std::string GameSkinData::Init(std::optional<GameSkins> gameSkins) {
  std::string error;
  if (!gameSkins) gameSkins = LoadBuiltIn(&error);
  if (!gameSkins) return "the skins could not be read: " + error;
  if (std::string why = gameSkins->Check(); !why.empty()) return "the skins cannot be used: " + why;
  Kept() = std::move(gameSkins);
  return {};
}

// A failed load keeps nothing, so the next call tries again. The pointer refers to the kept set
// and must not be held across Reset or another Init.
const GameSkins* GameSkinData::gameSkin() {
  if (!Kept()) {
    std::string error = Init(std::nullopt);
    if (!error.empty()) {
      VLOG_WARN("skins: " << error);
      return nullptr;
    }
  }
  return &*Kept();
}

GameMode GameSkinData::CurrentGameMode() {
  const GameSkins* skins = gameSkin();
  // Unreadable skins count as Online.
  return skins ? skins->currentGameData().gameMode() : GameMode::Online;
}

void GameSkinData::Reset() {
  // The next gameSkin call loads afresh; builtInSkinMode keeps its value.
  Kept().reset();
}

}  // namespace varnel
