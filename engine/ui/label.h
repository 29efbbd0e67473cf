#pragma once
// A text label: UTF-8 text, font family and size (reference pixels), colour, alignment,
// wrapping, margins, underline, bold and italic, and rich text (see text_layout.h). The layout
// is kept until the label changes, so an unchanged label costs nothing per frame; glyphs come
// from the shared glyph cache.
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Label : public Graphic {
 public:
  struct Margins {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Margins&) const = default;
  };

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  const std::string& font() const { return style_.family; }
  void SetFont(std::string family);
  float fontSize() const { return style_.size; }
  void SetFontSize(float size);
  int fontStyle() const { return style_.fontStyle; }
  void SetFontStyle(int fontStyleBits);
  bool underline() const { return style_.underline; }
  void SetUnderline(bool u);
  TextAlign alignment() const { return style_.align; }
  void SetAlignment(TextAlign a);
  TextVAlign verticalAlignment() const { return style_.valign; }
  void SetVerticalAlignment(TextVAlign a);
  bool wrap() const { return style_.wrap; }
  void SetWrap(bool w);
  bool richText() const { return style_.richText; }
  void SetRichText(bool r);
  float lineSpacing() const { return style_.lineSpacing; }
  void SetLineSpacing(float s);
  const std::string& spriteSet() const { return style_.spriteSet; }
  void SetSpriteSet(std::string set);
  Margins margins() const { return margins_; }
  void SetMargins(Margins m);

  // Size the text needs laid out in `width` reference pixels (no limit when wrapping is off or
  // width <= 0), margins included.
  Vector2 PreferredSize(float width = 0);
  // The last layout drawn, in local reference pixels.
  const TextLayoutResult& lastLayout() const { return layout_; }

  void Populate(Mesh& mesh, float pixelScale) override;

 private:
  TextStyle StyleWithColor() const;
  std::string text_;
  TextStyle style_;
  Margins margins_;
  TextLayoutResult layout_;
  std::uint64_t measuredVersion_ = 0;
  float measuredWidth_ = -1;
  Vector2 measured_;
};

}  // namespace engine
