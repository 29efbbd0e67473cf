/*
 * Converts between style JSON and typed values and reads the style files. The templates in the
 * header get a document from ReadStyleFile, then the asset's own fields from ReadAssetFields,
 * while the from_json overloads here convert the colours, sounds and image types inside each
 * entry. Colours and image types report bad text by throwing a json exception, which
 * ReadStyleAsset catches and logs, so one bad field refuses the whole asset.
 */
#include "game/ui/ui_style.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/core/game_skin_data.h"

namespace engine {

void to_json(nlohmann::json& j, const Color& c) {
  // Clamping comes before scaling, so each channel fits two hex digits: 0.5 becomes 127.5, which
  // rounds to 128, or 80 in hex.
  auto byte = [](float v) {
    return static_cast<unsigned>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255));
  };
  // Room for '#', eight digits and the terminator.
  char text[10];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  j = text;
}

void from_json(const nlohmann::json& j, Color& c) {
  auto parsed = varnel::ParseHexColor(j.get<std::string>());
  if (!parsed) throw nlohmann::json::other_error::create(501, "not a colour: " + j.dump(), &j);
  c = *parsed;
}

}  // namespace engine

namespace varnel {

using nlohmann::json;

std::optional<engine::Color> ParseHexColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha starts at 1, so six digits give an opaque colour.
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < text.size() / 2; ++i) {
    unsigned value = 0;
    for (char ch : text.substr(i * 2, 2)) {
      // Moves the first digit up four bits: "80" goes from 8 to 128.
      value <<= 4;
      if (ch >= '0' && ch <= '9') {
        value |= static_cast<unsigned>(ch - '0');
      } else if (ch >= 'a' && ch <= 'f') {
        value |= static_cast<unsigned>(ch - 'a' + 10);
      } else if (ch >= 'A' && ch <= 'F') {
        value |= static_cast<unsigned>(ch - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    parts[i] = static_cast<float>(value) / 255.0f;
  }
  return engine::Color(parts[0], parts[1], parts[2], parts[3]);
}

namespace {
// Indexed by the values of UIImageType, so the order must match the enum.
constexpr const char* kImageTypes[] = {"None", "Atlas", "Single"};
}  // namespace

void to_json(json& j, AudioClips v) {
  j = std::string(EnumName(v));
}
void from_json(const json& j, AudioClips& v) {
  ReadEnumByName(j, v, "sound");
}

void to_json(json& j, UIImageType v) {
  j = kImageTypes[static_cast<int>(v)];
}
void from_json(const json& j, UIImageType& v) {
  const std::string name = j.get<std::string>();
  for (int i = 0; i < 3; ++i) {
    if (name == kImageTypes[i]) {
      v = static_cast<UIImageType>(i);
      return;
    }
  }
  throw json::other_error::create(501, "unknown image type " + j.dump(), &j);
}

std::optional<int> CurrentSkinIndex() {
  const GameSkins* skins = GameSkinData::gameSkin();
  if (!skins) return std::nullopt;
  return skins->currentSkinIndex();
}

// Taken by asset types that have no overload of their own, through conversion to the base; fields
// added to such a type stay unread until it gets one.
void ReadAssetFields(const json&, UIStyle&) {}

void ReadAssetFields(const json& doc, UIButtonStyle& asset) {
  asset._spriteName = doc.value("_spriteName", std::string());
}

void ReadAssetFields(const json& doc, UIImageStyle& asset) {
  asset._spriteName = doc.value("_spriteName", std::string());
  if (doc.contains("_uiImageType")) asset._uiImageType = doc.at("_uiImageType").get<UIImageType>();
}

void LogStyleError(std::string_view what, const std::string& why) {
  VLOG_WARN("style " << what << ": " << why);
}

std::optional<json> ReadStyleFile(std::string_view name) {
  std::string error;
  auto doc = ReadJsonObjectFile(
      engine::Paths::AssetsDir() / "skins" / "styles" / (std::string(name) + ".json"), &error);
  if (!doc) LogStyleError(name, error);
  return doc;
}

}  // namespace varnel
