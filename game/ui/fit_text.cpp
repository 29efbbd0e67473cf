/*
 * Shrinks a label's font until its text fits the object's rectangle. LateUpdate compares the text
 * and the rectangle's size with those of the last fit and calls Fit only when one differs. A
 * change of wrapping, minSize or maxSize alone is not noticed, so it needs a direct call to Fit.
 */
#include "game/ui/fit_text.h"

#include <string>

#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace varnel {

void FitText::LateUpdate() {
  auto* label = gameObject()->GetComponent<engine::Label>();
  auto* rect = engine::RectOf(gameObject());
  if (!label || !rect) return;
  if (label->text() == fitted_ && rect->width() == fittedWidth_ && rect->height() == fittedHeight_)
    return;
  Fit();
}

void FitText::Fit() {
  auto* label = gameObject()->GetComponent<engine::Label>();
  auto* rect = engine::RectOf(gameObject());
  if (!label || !rect) return;
  fitted_ = label->text();
  fittedWidth_ = rect->width();
  fittedHeight_ = rect->height();
  // The values are recorded before this return, so a rectangle with no area is not tried again
  // until its size or the text changes.
  if (fittedWidth_ <= 0 || fittedHeight_ <= 0) return;
  // Wrapping may break between words, never inside one: the longest word must fit a line.
  std::string longestWord;
  if (label->wrap()) {
    std::size_t start = 0;
    while (start <= fitted_.size()) {
      std::size_t end = fitted_.find(' ', start);
      if (end == std::string::npos) end = fitted_.size();
      if (end - start > longestWord.size()) longestWord = fitted_.substr(start, end - start);
      start = end + 1;
    }
  }
  float size = maxSize;
  for (;;) {
    label->SetFontSize(size);
    const engine::Vector2 need = label->PreferredSize(label->wrap() ? fittedWidth_ : 0);
    bool fits = need.x <= fittedWidth_ && need.y <= fittedHeight_;
    if (fits && !longestWord.empty() && longestWord.size() < fitted_.size()) {
      // The label holds the longest word only while it is measured; its text must equal fitted_
      // again afterwards, or LateUpdate would fit every frame.
      label->SetText(longestWord);
      fits = label->PreferredSize(0).x <= fittedWidth_;
      label->SetText(fitted_);
    } else if (fits && longestWord == fitted_) {
      fits = label->PreferredSize(0).x <= fittedWidth_;
    }
    // Tested after measuring, so the last size stays even when the text still overflows: the
    // defaults try 40, 38 and so on to 16, at most 13 sizes.
    if (fits || size <= minSize) break;
    size -= 2;
  }
}

}  // namespace varnel
