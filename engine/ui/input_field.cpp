/*
 * Edits one line of text that is stored as UTF-8 but decoded to code points for limits, filters
 * and deletion, so a multi-byte character counts as one. Typed input runs from Update through Type
 * and Accepts into text_. Refresh then pushes the result to the label and placeholder before
 * onValueChanged is raised, so handlers find both already updated. Focus lives in focused_ and is
 * mirrored in the EventSystem selection; Update ends the edit once the two disagree.
 */
#include "engine/ui/input_field.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text_layout.h"

namespace engine {

namespace {
bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
bool IsLetter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c >= 0xC0;
}

// Cuts whole code points, so a UTF-8 sequence is never split; a limit of 0 means no cut.
std::u32string Limit(std::u32string s, int limit) {
  if (limit > 0 && static_cast<int>(s.size()) > limit) s.resize(limit);
  return s;
}
}  // namespace

void InputField::SetText(std::string text) {
  // Compared after the cut: with limit 3 and text "abc", setting "abcd" raises nothing. Validation
  // and filter apply only to Type.
  std::string cut = EncodeUtf8(Limit(DecodeUtf8(text), limit_));
  if (cut == text_) return;
  text_ = std::move(cut);
  Refresh();
  onValueChanged.Raise(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
  text_ = EncodeUtf8(Limit(DecodeUtf8(text), limit_));
  Refresh();
}

void InputField::SetCharacterLimit(int limit) {
  limit_ = limit < 0 ? 0 : limit;
  SetText(text_);
}

void InputField::SetTextComponent(Label* label) {
  label_ = label;
  Refresh();
}

void InputField::SetPlaceholder(GameObject* placeholder) {
  placeholder_ = placeholder;
  Refresh();
}

// `current` is the text before c is added. Decimal takes "-1.5" but refuses a second point; a lone
// "-" or "." also passes, so the text need not parse as a number. The filter runs last and can
// only narrow the validation.
bool InputField::Accepts(char32_t c, const std::u32string& current) const {
  if (c < 0x20 || c == 0x7F) return false;  // control characters never enter the text
  switch (validation_) {
    case Validation::None:
      break;
    case Validation::Integer:
      if (!IsDigit(c) && !(c == U'-' && current.empty())) return false;
      break;
    case Validation::Decimal:
      if (!IsDigit(c) && !(c == U'-' && current.empty()) &&
          !(c == U'.' && current.find(U'.') == std::u32string::npos))
        return false;
      break;
    case Validation::Alphanumeric:
      if (!IsDigit(c) && !IsLetter(c)) return false;
      break;
    case Validation::Name:
      if (!IsLetter(c) && !(c == U' ' && !current.empty() && current.back() != U' ')) return false;
      break;
  }
  return !filter_ || filter_(c);
}

void InputField::Type(std::string_view utf8) {
  std::u32string current = DecodeUtf8(text_);
  bool changed = false;
  // Each accepted character joins `current` before the next is tested, so the rules hold within
  // one batch: an empty Integer field given "1-2" ends as "12". Refused characters are skipped,
  // but a full field stops the loop.
  for (char32_t c : DecodeUtf8(utf8)) {
    if (limit_ > 0 && static_cast<int>(current.size()) >= limit_) break;
    if (!Accepts(c, current)) continue;
    current.push_back(c);
    changed = true;
  }
  if (!changed) return;
  text_ = EncodeUtf8(current);
  Refresh();
  onValueChanged.Raise(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || focused_) return;
  focused_ = true;
  EventSystem::SetSelected(gameObject());
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first, so a nested call returns at once and onEndEdit is raised once per edit.
  focused_ = false;
  // If another object has already been selected, its selection is left alone.
  if (EventSystem::selected() == gameObject()) EventSystem::SetSelected(nullptr);
  Refresh();
  onEndEdit.Raise(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
  ActivateInputField();
}

void InputField::OnDisable() {
  DeactivateInputField();
}

void InputField::Update() {
  if (!focused_) return;
  if (EventSystem::selected() != gameObject() || !IsInteractable()) {
    DeactivateInputField();
    return;
  }
  if (!Input::textInput().empty()) Type(Input::textInput());
  if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
    std::u32string current = DecodeUtf8(text_);
    current.pop_back();
    text_ = EncodeUtf8(current);
    Refresh();
    onValueChanged.Raise(text_);
  }
  if (Input::GetKeyDown(KeyCode::Return)) {
    DeactivateInputField();
    return;
  }
  // The caret blinks on unscaled time, so a paused game still shows where typing goes.
  const bool caret = std::fmod(Time::unscaledTime(), 1.06) < 0.53;
  // Refreshing only when the blink phase flips avoids setting the label's text every frame.
  if (caret != caretShown_) Refresh();
}

void InputField::Refresh() {
  caretShown_ = focused_ && std::fmod(Time::unscaledTime(), 1.06) < 0.53;
  if (Label* l = label_.get()) {
    l->SetRichText(false);  // typed text is shown as typed, never as tags
    // The caret bar goes only into the label's copy, never into text_.
    l->SetText(caretShown_ ? text_ + "|" : text_);
  }
  if (GameObject* p = placeholder_.get()) p->SetActive(text_.empty() && !focused_);
}

}  // namespace engine
