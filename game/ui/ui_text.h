#pragma once
// Styled labels: UIText takes font, colour, margins and size from its style's entry (a little
// smaller in languages other than English), UITextData fills in a fixed text of the skin, and
// UILocalizedText shows a localisation key's text and follows language changes.
#include <memory>
#include <optional>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/lkeys.h"
#include "game/ui/ui_framework.h"
#include "game/ui/ui_style.h"

namespace engine {
class Label;
}

namespace varnel {

class UIText : public UIFramework {
 public:
  enum class TextColorState { normal = 0, selected = 1 };

  static constexpr float LOCALIZATIONSCALEOVERRIDE = 5.0f;

  std::shared_ptr<const UITextStyle> _style;
  // The label keeps the text the scene or code set instead of the localised one.
  bool _overrideLocalization = false;
  bool _scaleNonEnglishTexts = true;
  engine::Ref<engine::Label> _label;
  TextColorState _textColorState = TextColorState::normal;

  bool hasInspectorLocalization() const { return _overrideLocalization; }
  void SetTextColorState(TextColorState state);
  const TextStyle* currentEntry() const { return _style ? _style->currentStyle() : nullptr; }
  // The entry's size by the language rule; nothing when the size is to be left as it is.
  std::optional<float> LocalizedFontSize() const;

  void Awake() override;
  void OnEnable() override { ApplyStyle(); }
  void UpdateUI() override;

 private:
  void ApplyStyle();
};

class UITextData : public engine::Component {
 public:
  std::shared_ptr<const UITextDataStyle> style;
  engine::Ref<engine::Label> label;
  engine::Ref<UIText> uiText;

  void Awake() override;
  void OnEnable() override { Apply(); }

 private:
  void Apply();
};

class UILocalizedText : public engine::Component {
 public:
  LKeys key = LKeys::OK;

  void Awake() override;
  void OnEnable() override { Localize(); }
  void OnDestroy() override;
  void Localize();

 private:
  engine::Ref<engine::Label> _textLabel;
  engine::Ref<UIText> _uiText;
  engine::Event<>::Token languageToken_ = 0;
};

// Applies the parts of a text entry every styled label shares.
void ApplyFontStyle(engine::Label* label, const TextStyle& entry);

}  // namespace varnel
