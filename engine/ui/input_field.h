#pragma once
// A one-line text entry. A click focuses it and starts SDL text input; typed characters pass
// the per-character filter and stop at the character limit (in characters, not bytes);
// Backspace removes the last character; Return or focus moving elsewhere ends the edit.
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class Validation { None, Integer, Decimal, Alphanumeric, Name };

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit), raising onValueChanged when it changed.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  int characterLimit() const { return limit_; }
  void SetCharacterLimit(int limit);  // 0: none
  void SetValidation(Validation v) { validation_ = v; }
  // Extra per-character test; a character is kept only when it returns true.
  void SetFilter(std::function<bool(char32_t)> filter) { filter_ = std::move(filter); }
  void SetTextComponent(Label* label);
  // Shown while the text is empty and the field is not being edited.
  void SetPlaceholder(GameObject* placeholder);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Feeds typed text as if it came from the keyboard (tests, the headless host).
  void Type(std::string_view utf8);

  void OnPointerClick(PointerEventData& d) override;
  void Update() override;
  void OnDisable() override;

 private:
  bool Accepts(char32_t c, const std::u32string& current) const;
  void Refresh();
  std::string text_;
  int limit_ = 0;
  Validation validation_ = Validation::None;
  std::function<bool(char32_t)> filter_;
  Ref<Label> label_;
  Ref<GameObject> placeholder_;
  bool focused_ = false;
  bool caretShown_ = false;
};

}  // namespace engine
