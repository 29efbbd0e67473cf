/*
 * Applies the current skin's text entries to labels and decides which component writes the label's
 * text. UIText sets the look, while UITextData and UILocalizedText both ask it who owns the text:
 * with the override flag set the skin's fixed text goes in, without it the localised one.
 * UILocalizedText listens to the language table from Awake to OnDestroy, and each change also
 * applies the size rule again.
 */
#include "game/ui/ui_text.h"

#include "engine/assets/fonts.h"
#include "engine/ui/label.h"
#include "game/core/game.h"
#include "platform/localization_table.h"

namespace varnel {

namespace {
void ApplyFontAndMargin(engine::Label* label, const TextStyle& entry) {
  if (!entry._uiFontAsset.empty()) label->SetFont(entry._uiFontAsset);
  label->SetMargins({entry._margin[0], entry._margin[1], entry._margin[2], entry._margin[3]});
}
}  // namespace

// Both setters run even for an empty list, so a bold or underline left by an earlier entry is
// cleared. Unknown names are ignored.
void ApplyFontStyle(engine::Label* label, const TextStyle& entry) {
  int bits = engine::kFontRegular;
  bool underline = false;
  for (const std::string& s : entry._fontStyle) {
    if (s == "Bold")
      bits |= engine::kFontBold;
    else if (s == "Italic")
      bits |= engine::kFontItalic;
    else if (s == "Underline")
      underline = true;
  }
  label->SetFontStyle(bits);
  label->SetUnderline(underline);
}

std::optional<float> UIText::LocalizedFontSize() const {
  const TextStyle* entry = currentEntry();
  if (!entry) return std::nullopt;
  if (platform::LocalizationTable::Shared().IsFirstLanguage()) return entry->_fontSize;
  // A size of 40 becomes 35. With scaling off the function returns nothing, and the label keeps
  // the size it has.
  if (_scaleNonEnglishTexts) return entry->_fontSize - LOCALIZATIONSCALEOVERRIDE;
  return std::nullopt;
}

void UIText::Awake() {
  _label = gameObject()->GetComponent<engine::Label>();
  _textColorState = TextColorState::normal;
  UIFramework::Awake();
  ApplyStyle();
}

void UIText::UpdateUI() {
  if (Game::modifyUIWhilePlaying) ApplyStyle();
}

void UIText::SetTextColorState(TextColorState state) {
  _textColorState = state;
  ApplyStyle();
}

void UIText::ApplyStyle() {
  const TextStyle* entry = currentEntry();
  engine::Label* label = _label.get();
  // Without a style, loaded skins or an entry for the skin, the label stays as it is.
  if (!entry || !label) return;
  label->SetColor(_textColorState == TextColorState::selected ? entry->_selectedColor
                                                              : entry->_normalColor);
  ApplyFontAndMargin(label, *entry);
  ApplyFontStyle(label, *entry);
  if (auto size = LocalizedFontSize()) label->SetFontSize(*size);
}

void UITextData::Awake() {
  // References assigned beforehand win over the lookup.
  if (!label) label = gameObject()->GetComponent<engine::Label>();
  if (!uiText) uiText = gameObject()->GetComponent<UIText>();
  Apply();
}

void UITextData::Apply() {
  const TextDataStyle* entry = style ? style->currentStyle() : nullptr;
  if (!entry || !label) return;
  if (!uiText || uiText->hasInspectorLocalization()) label->SetText(entry->_text);
}

void UILocalizedText::Awake() {
  _textLabel = gameObject()->GetComponent<engine::Label>();
  _uiText = gameObject()->GetComponent<UIText>();
  languageToken_ =
      platform::LocalizationTable::Shared().onLanguageChanged.Subscribe([this] { Localize(); });
}

void UILocalizedText::OnDestroy() {
  // The handler captures this, so it must not outlive the component.
  platform::LocalizationTable::Shared().onLanguageChanged.Unsubscribe(languageToken_);
}

void UILocalizedText::Localize() {
  UIText* uiText = _uiText.get();
  engine::Label* label = _textLabel.get();
  if (!uiText || !label) return;
  const TextStyle* entry = uiText->currentEntry();
  if (!uiText->hasInspectorLocalization()) {
    label->SetText(Game::GetLocTxt(key));
    if (entry) ApplyFontAndMargin(label, *entry);
  }
  // Runs for overridden labels too: they keep their text but follow the size rule.
  if (auto size = uiText->LocalizedFontSize()) label->SetFontSize(*size);
}

}  // namespace varnel
