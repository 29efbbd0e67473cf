#pragma once
// Style assets: each holds one entry per skin, and the styled widgets apply the entry of the
// current skin. The assets are JSON files under assets/skins/styles/, one per asset:
//   {"_spriteName": "...", "styles": [ {entry of skin 0}, {entry of skin 1}, ... ]}
// Colours are "#RRGGBB" or "#RRGGBBAA"; absent fields keep their defaults.
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/core/enums.h"

namespace engine {
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);  // throws on text that is no colour
}  // namespace engine

namespace varnel {

void to_json(nlohmann::json& j, AudioClips v);
void from_json(const nlohmann::json& j, AudioClips& v);

// "#RRGGBB" or "#RRGGBBAA" (the '#' optional); nothing for any other text.
std::optional<engine::Color> ParseHexColor(std::string_view text);

enum class UIImageType { None = 0, Atlas = 1, Single = 2 };
void to_json(nlohmann::json& j, UIImageType v);
void from_json(const nlohmann::json& j, UIImageType& v);

struct ButtonStyle {
  engine::Color _normalColor = engine::Color::White();
  engine::Color _hoverColor = engine::Color::White();
  engine::Color _disabledColor{96 / 255.0f, 96 / 255.0f, 96 / 255.0f, 150 / 255.0f};
  engine::Color _pressedColor{60 / 255.0f, 60 / 255.0f, 60 / 255.0f, 1.0f};
  int _buttonHeight = 50;
  float _verticalPivot = 0.5f;
  AudioClips _buttonTapAudioClip = AudioClips::ButtonTap;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ButtonStyle, _normalColor, _hoverColor,
                                              _disabledColor, _pressedColor, _buttonHeight,
                                              _verticalPivot, _buttonTapAudioClip)
};

struct ImageStyle {
  UIImageType _uiImageType = UIImageType::None;
  std::string _sprite;  // sprite resource name
  engine::Color _normalColor = engine::Color::White();
  // Sets the type and, for Atlas, the sprite.
  void CacheUIImageType(UIImageType type, const std::string& sprite) {
    _uiImageType = type;
    if (type == UIImageType::Atlas) _sprite = sprite;
  }
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ImageStyle, _uiImageType, _sprite, _normalColor)
};

struct TextStyle {
  std::string _uiFontAsset;  // font family name
  engine::Color _normalColor = engine::Color::White();
  engine::Color _selectedColor = engine::Color::White();
  std::array<float, 4> _margin{0, 0, 0, 0};
  float _fontSize = 36;
  std::vector<std::string> _fontStyle;  // "Bold", "Italic", "Underline"
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TextStyle, _uiFontAsset, _normalColor, _selectedColor,
                                              _margin, _fontSize, _fontStyle)
};

struct TextDataStyle {
  std::string _text;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TextDataStyle, _text)
};

struct ColorStyle {
  engine::Color _color = engine::Color::White();
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ColorStyle, _color)
};

struct FlashStyle {
  std::string _clip;  // vector-animation clip resource name
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(FlashStyle, _clip)
};

struct TransformStyle {
  std::string _transformJson;  // a transform snapshot text
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TransformStyle, _transformJson)
};

// The current skin index of the loaded skins; nothing while no skins are loaded.
std::optional<int> CurrentSkinIndex();

class UIStyle {
 public:
  virtual ~UIStyle() = default;
};

template <class Entry>
class UIStyleAsset : public UIStyle {
 public:
  std::vector<Entry>& allStyles() { return styles; }
  const std::vector<Entry>& allStyles() const { return styles; }
  // The entry of the current skin, or none when the skin index is at or past the entries.
  const Entry* currentStyle() const {
    const auto index = CurrentSkinIndex();
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= styles.size()) return nullptr;
    return &styles[static_cast<std::size_t>(*index)];
  }

  std::vector<Entry> styles{Entry{}};  // a new asset starts with one entry
};

class UIButtonStyle : public UIStyleAsset<ButtonStyle> {
 public:
  std::string _spriteName;
};
class UIImageStyle : public UIStyleAsset<ImageStyle> {
 public:
  std::string _spriteName;
  UIImageType _uiImageType = UIImageType::None;
};
class UITextStyle : public UIStyleAsset<TextStyle> {};
class UITextDataStyle : public UIStyleAsset<TextDataStyle> {};
class UIColorStyle : public UIStyleAsset<ColorStyle> {};
class UIFlashStyle : public UIStyleAsset<FlashStyle> {};
class UITransformStyle : public UIStyleAsset<TransformStyle> {};

// The asset's own fields beside its entries.
void ReadAssetFields(const nlohmann::json& doc, UIStyle& asset);
void ReadAssetFields(const nlohmann::json& doc, UIButtonStyle& asset);
void ReadAssetFields(const nlohmann::json& doc, UIImageStyle& asset);
void LogStyleError(std::string_view what, const std::string& why);
std::optional<nlohmann::json> ReadStyleFile(std::string_view name);

// Reads a style asset from its JSON form; nothing (with a log line) when it is malformed. An
// asset needs at least one entry.
template <class Asset>
std::optional<Asset> ReadStyleAsset(const nlohmann::json& doc, std::string_view what = "style") {
  try {
    Asset asset;
    ReadAssetFields(doc, asset);
    using Entry = typename decltype(asset.styles)::value_type;
    asset.styles = doc.at("styles").template get<std::vector<Entry>>();
    if (asset.styles.empty()) {
      LogStyleError(what, "has no entries");
      return std::nullopt;
    }
    return asset;
  } catch (const nlohmann::json::exception& e) {
    LogStyleError(what, e.what());
    return std::nullopt;
  }
}

// The style asset `name`, from assets/skins/styles/<name>.json.
template <class Asset>
std::optional<Asset> LoadStyleAsset(std::string_view name) {
  auto doc = ReadStyleFile(name);
  if (!doc) return std::nullopt;
  return ReadStyleAsset<Asset>(*doc, name);
}

}  // namespace varnel
