/*
 * Turns label text into positioned glyphs in two stages. ParseRichText cuts UTF-8 markup into
 * spans, each holding decoded characters or one picture with the look in force there. LayoutText
 * measures the spans through Fonts at window pixel size, breaks them into lines and places each
 * item in the box in reference pixels. While it runs, its items point into the caller's span
 * vector; the result holds textures, rectangles and colours, and no pointers to the spans.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/fonts.h"

namespace engine {

// The lead byte gives the sequence length n, and each following byte adds six bits. When a
// sequence is broken or cut short, one replacement character is written and only one byte is
// skipped, so the next byte gets its own chance to start a character.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The shifts test the lead byte's top bits: 0xC3 >> 5 is 6, so two bytes. A continuation byte
    // in lead position matches none of them and gives 0.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      out.push_back(U'\uFFFD');  // a broken byte shows as the replacement character
      ++i;
      continue;
    }
    // The mask drops the length bits of the lead byte. For C3 A9 n is 2, the mask is 0x1F and cp
    // starts at 3; the loop then makes it 3 << 6 | 0x29 = 0xE9, é.
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok || cp > 0x10FFFF) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Undoes DecodeUtf8 for well-formed text. A byte that was decoded to the replacement character
// comes back as that character's three bytes, not as the original byte.
std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Accepts an optional pair of matching quotes, then an exact lower-case name, or # with six or
// eight hex digits of either case. "#ff000080" gives red with alpha 128/255; any other length or a
// bad digit gives nullopt.
std::optional<Color> ParseColor(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    s = s.substr(1, s.size() - 2);
  struct Named {
    std::string_view name;
    Color color;
  };
  static constexpr Named kNames[] = {
      {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
      {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.5f, 0, 1}},     {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},
  };
  for (auto& n : kNames)
    if (n.name == s) return n.color;
  if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return std::nullopt;
  // Alpha starts at 255, so the six-digit form, which fills only the first three entries, is
  // opaque.
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      char c = s[1 + i * 2 + k];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return std::nullopt;
      byte = byte * 16 + d;
    }
    v[i] = byte;
  }
  return Color{v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
}

namespace {
// Reads plain unsigned decimals only: a sign, an exponent, a blank or a second dot fails. At least
// one digit is required, so ".5" and "5." pass while "." does not. The length cap also bounds the
// value well within a float's range.
std::optional<float> ParseNumber(std::string_view s) {
  if (s.empty() || s.size() > 12) return std::nullopt;
  float v = 0, frac = 0;
  bool dot = false, any = false;
  for (char c : s) {
    if (c == '.' && !dot) {
      dot = true;
      frac = 0.1f;
    } else if (c >= '0' && c <= '9') {
      any = true;
      if (dot) {
        v += (c - '0') * frac;
        frac /= 10;
      } else {
        v = v * 10 + (c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  return any ? std::optional<float>(v) : std::nullopt;
}

// The size check leaves a lone quote character as it is, since it would otherwise count as both
// its own opening and closing quote.
std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    return s.substr(1, s.size() - 2);
  return s;
}

// Value of attr="..." inside a tag body, if present.
std::optional<std::string_view> Attribute(std::string_view body, std::string_view attr) {
  std::size_t p = body.find(attr);
  while (p != std::string_view::npos) {
    // A hit counts only at the start of the body or after a space, and only when = follows
    // directly, so the attribute's letters inside a longer word are passed over and the search
    // goes on.
    if ((p == 0 || body[p - 1] == ' ') && p + attr.size() < body.size() &&
        body[p + attr.size()] == '=') {
      std::string_view rest = body.substr(p + attr.size() + 1);
      std::size_t end = rest.front() == '"' ? rest.find('"', 1) : rest.find(' ');
      if (rest.front() == '"')
        return end == std::string_view::npos ? std::nullopt
                                             : std::optional(rest.substr(1, end - 1));
      // When no space follows, end is npos and substr takes everything up to the end of the body.
      return rest.substr(0, end);
    }
    p = body.find(attr, p + 1);
  }
  return std::nullopt;
}

// The tags open at the current point of the text. Colours and sizes are stacks because a closing
// tag must bring back the enclosing value; the others only need a depth. Each kind is tracked
// separately, so tags of different kinds may overlap without nesting properly.
struct StyleState {
  std::vector<Color> colors;
  std::vector<float> sizes;
  int bold = 0, italic = 0, underline = 0;
};
}  // namespace

// Walks from one '<' to the next: the text before it is appended in the current look, then the tag
// changes StyleState or adds a picture. A tag that is not handled is appended verbatim. Empty
// input gives no spans, with rich text on or off.
std::vector<TextSpan> ParseRichText(std::string_view utf8, const TextStyle& base) {
  std::vector<TextSpan> spans;
  StyleState st;
  // Tags add to the base style and cannot remove from it: </b> does not undo a bold base. The
  // colour stays unset outside colour tags, which tells LayoutText to use the label's own colour.
  auto current = [&]() {
    TextSpan s;
    if (!st.colors.empty()) s.color = st.colors.back();
    s.fontStyle = base.fontStyle | (st.bold ? kFontBold : 0) | (st.italic ? kFontItalic : 0);
    s.underline = base.underline || st.underline > 0;
    s.size = st.sizes.empty() ? base.size : st.sizes.back();
    return s;
  };
  // Extends the last span when the look is the same, so "<nope>é" ends up as one span although the
  // tag and the letter arrive separately. A picture span is not extended, because its text is not
  // laid out.
  auto append = [&](std::string_view text) {
    if (text.empty()) return;
    TextSpan s = current();
    if (!spans.empty() && !spans.back().sprite && spans.back().color == s.color &&
        spans.back().fontStyle == s.fontStyle && spans.back().underline == s.underline &&
        spans.back().size == s.size) {
      spans.back().text += DecodeUtf8(text);
      return;
    }
    s.text = DecodeUtf8(text);
    spans.push_back(std::move(s));
  };
  if (!base.richText) {
    append(utf8);
    return spans;
  }
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t lt = utf8.find('<', i);
    if (lt == std::string_view::npos) {
      append(utf8.substr(i));
      break;
    }
    append(utf8.substr(i, lt - i));
    std::size_t gt = utf8.find('>', lt);
    // Without a closing '>' the rest of the text cannot hold a tag, so it is shown as it stands.
    if (gt == std::string_view::npos) {
      append(utf8.substr(lt));
      break;
    }
    std::string_view tag = utf8.substr(lt + 1, gt - lt - 1);
    bool handled = true;
    // The depths stop at zero, so a stray closing tag is swallowed and does not cancel a later
    // opening one.
    if (tag == "b")
      ++st.bold;
    else if (tag == "/b")
      st.bold = std::max(0, st.bold - 1);
    else if (tag == "i")
      ++st.italic;
    else if (tag == "/i")
      st.italic = std::max(0, st.italic - 1);
    else if (tag == "u")
      ++st.underline;
    else if (tag == "/u")
      st.underline = std::max(0, st.underline - 1);
    else if (tag == "/color") {
      if (!st.colors.empty()) st.colors.pop_back();
    } else if (tag == "/size") {
      if (!st.sizes.empty()) st.sizes.pop_back();
    } else if (tag.rfind("color=", 0) == 0) {
      auto c = ParseColor(tag.substr(6));
      if (c)
        st.colors.push_back(*c);
      else
        handled = false;
    } else if (tag.rfind("size=", 0) == 0) {
      std::string_view v = Unquote(tag.substr(5));
      const bool percent = !v.empty() && v.back() == '%';
      auto n = ParseNumber(percent ? v.substr(0, v.size() - 1) : v);
      // A percentage is taken of the enclosing size, not of the base: with base 20, <size=200%>
      // gives 40 and <size=50%> inside it gives 20 again. The range check below applies to the
      // number as written, before the percentage is worked out.
      const float prev = st.sizes.empty() ? base.size : st.sizes.back();
      if (n && *n > 0 && *n < 1000)
        st.sizes.push_back(percent ? prev * *n / 100 : *n);
      else
        handled = false;
    } else if (tag.rfind("sprite", 0) == 0 && (tag.size() == 6 || tag[6] == ' ' || tag[6] == '=')) {
      std::string set = base.spriteSet;
      std::string_view body = tag.substr(6);
      std::optional<std::string_view> name = Attribute(body, "name");
      if (!body.empty() && body[0] == '=') {
        // The value after = runs to the first space or the end of the body: "=icons name=..."
        // yields "icons". Next to a name attribute it names the set; alone it picks the picture.
        std::string_view v = body.substr(
            1, body.find(' ') == std::string_view::npos ? body.npos : body.find(' ') - 1);
        if (name)
          set = std::string(Unquote(v));
        else
          name = Unquote(v);  // <sprite=N>: index into the label's set
      }
      if (auto idx = Attribute(body, "index"); idx && !name) name = Unquote(*idx);
      SpritePtr sprite =
          name ? (set.empty() ? Sprites::Get(*name) : Sprites::FromSet(set, *name)) : nullptr;
      // A picture that was named but not found vanishes without a trace in the text, whereas a tag
      // that names no picture at all is shown as text.
      if (sprite) {
        TextSpan s = current();
        s.sprite = std::move(sprite);
        spans.push_back(std::move(s));
      } else if (!name) {
        handled = false;
      }
    } else {
      handled = false;
    }
    if (!handled) append(utf8.substr(lt, gt - lt + 1));
    i = gt + 1;
  }
  return spans;
}

namespace {
// One character or one picture, the unit in which lines are measured, broken and placed. The
// advance is in reference pixels, but pixelSize is in window pixels because Fonts is asked at that
// size.
struct Item {
  char32_t ch = 0;
  const TextSpan* span = nullptr;
  float advance = 0;  // reference pixels
  int pixelSize = 0;
  bool space = false, newline = false;
};

// Covers items from begin up to but not including end. A newline item belongs to no line. The
// heights are in reference pixels, and descent has the sign of the font metric flipped.
struct Line {
  std::size_t begin = 0, end = 0;  // items
  float width = 0;
  float ascent = 0, descent = 0, skip = 0;
};
}  // namespace

// Measures in window pixels and divides by pixelScale: size 36 at scale 0.5 is rasterised at 18,
// and a glyph 10 window pixels wide takes 20 reference pixels. The steps build on each other:
// items, then lines, then line heights, which give the total needed for vertical alignment, then
// placing.
TextLayoutResult LayoutText(const std::vector<TextSpan>& spans, const TextStyle& style, Rect box,
                            float pixelScale) {
  TextLayoutResult out;
  if (pixelScale <= 0) pixelScale = 1;
  const std::string& family = style.family;
  std::vector<Item> items;
  for (const TextSpan& span : spans) {
    const int px = std::max(1, static_cast<int>(std::lround(span.size * pixelScale)));
    if (span.sprite) {
      FontMetrics m = Fonts::Metrics(family, px, span.fontStyle);
      Item it;
      it.span = &span;
      it.pixelSize = px;
      // A picture stands as tall as the font's ascent and keeps its proportions: 64 by 32 at
      // height 30 advances 60. It is not a space, so it wraps like a letter.
      const float h = (m.ascent > 0 ? m.ascent : px) / pixelScale;
      it.advance = span.sprite->height() > 0 ? h * span.sprite->width() / span.sprite->height() : h;
      items.push_back(it);
      continue;
    }
    // Starts afresh for each span, so no kerning is asked for across a change of look.
    char32_t prev = 0;
    for (char32_t c : span.text) {
      Item it;
      it.ch = c;
      it.span = &span;
      it.pixelSize = px;
      it.newline = c == U'\n';
      it.space = c == U' ' || c == U'\t';
      if (!it.newline) {
        const GlyphInfo& g = Fonts::Glyph(family, px, span.fontStyle, c);
        float kern = prev ? Fonts::Kerning(family, px, span.fontStyle, prev, c) : 0;
        it.advance = (g.advance + kern) / pixelScale;
      }
      prev = c;
      items.push_back(it);
    }
  }

  // Greedy line breaking at spaces; a word longer than the line breaks between characters.
  const float maxWidth = style.wrap ? std::max(0.0f, box.width) : 1e30f;
  std::vector<Line> lines;
  Line line;
  float x = 0;
  // The last space on the current line, where a break can go back to, or npos. It must be cleared
  // at each new line, or a break could return to an earlier one.
  std::size_t lastSpace = std::string::npos;
  // Sums the width again from the items, because x may already include part of a word that moves
  // to the next line.
  auto finish = [&](std::size_t end) {
    line.end = end;
    line.width = 0;
    for (std::size_t k = line.begin; k < end; ++k) line.width += items[k].advance;
    // Trailing spaces take no room.
    for (std::size_t k = end; k > line.begin && items[k - 1].space; --k)
      line.width -= items[k - 1].advance;
    lines.push_back(line);
    line = Line{};
  };
  for (std::size_t k = 0; k < items.size(); ++k) {
    Item& it = items[k];
    if (it.newline) {
      finish(k);
      line.begin = k + 1;
      x = 0;
      lastSpace = std::string::npos;
      continue;
    }
    // Spaces do not cause a break; they hang over the edge. Requiring k > line.begin puts at least
    // one item on each line; without it a box narrower than a glyph would retry the same item
    // forever.
    if (x + it.advance > maxWidth && !it.space && k > line.begin) {
      if (lastSpace != std::string::npos && lastSpace > line.begin) {
        // With "ab cd", 10 per character and a width of 45, d overflows at k = 4. The line ends
        // after the space at 2, k is set back to 2, and the loop's increment resumes at c.
        finish(lastSpace + 1);
        line.begin = lastSpace + 1;
        k = lastSpace;  // re-lay the word on the new line
      } else {
        finish(k);
        line.begin = k;
        // Offsets the loop's increment, so the item that did not fit is tried again as the first
        // of the new line.
        --k;
      }
      x = 0;
      lastSpace = std::string::npos;
      continue;
    }
    if (it.space) lastSpace = k;
    x += it.advance;
  }
  line.end = items.size();
  // Also runs for empty text and after a final newline, giving an empty line that still has
  // height.
  if (line.begin <= items.size()) finish(items.size());

  // Line heights from the largest size on each line.
  const int basePx = std::max(1, static_cast<int>(std::lround(style.size * pixelScale)));
  float total = 0;
  // The label's own size is the minimum, so smaller spans do not pull lines together and empty
  // lines keep their height.
  for (Line& l : lines) {
    int px = basePx;
    for (std::size_t k = l.begin; k < l.end; ++k) px = std::max(px, items[k].pixelSize);
    FontMetrics m = Fonts::Metrics(family, px, style.fontStyle);
    l.ascent = m.ascent / pixelScale;
    l.descent = -m.descent / pixelScale;
    l.skip = (m.lineSkip > 0 ? m.lineSkip : px) / pixelScale * style.lineSpacing;
    total += l.skip;
  }
  // The last line counts only its ascent and descent. Two lines with skip 24, ascent 16 and
  // descent 4 total 44, not 48.
  if (!lines.empty()) total -= lines.back().skip - (lines.back().ascent + lines.back().descent);

  // The upper edge of the text block, with y pointing up. For Middle, a box from 0 to 100 and a
  // total of 44 give 72, leaving 28 on both sides; taller text overflows evenly.
  float top = box.yMax();
  if (style.valign == TextVAlign::Middle)
    top = box.y + (box.height + total) / 2;
  else if (style.valign == TextVAlign::Bottom)
    top = box.y + total;
  out.height = total;
  float lineTop = top;
  for (const Line& l : lines) {
    float lx = box.x;
    if (style.align == TextAlign::Center)
      lx = box.x + (box.width - l.width) / 2;
    else if (style.align == TextAlign::Right)
      lx = box.xMax() - l.width;
    out.width = std::max(out.width, l.width);
    const float baseline = lineTop - l.ascent;
    float pen = lx;
    float underlineStart = 0;
    bool underlining = false;
    for (std::size_t k = l.begin; k < l.end; ++k) {
      const Item& it = items[k];
      const TextSpan& span = *it.span;
      Color c = style.color;
      // Multiplying the alphas lets a fading label fade its coloured runs too. Pictures below take
      // only this alpha and keep their own colours.
      if (span.color)
        c = {span.color->r, span.color->g, span.color->b, span.color->a * style.color.a};
      if (span.underline && !underlining) {
        underlining = true;
        underlineStart = pen;
      }
      if (span.sprite) {
        // Gets the height back from the advance by the picture's proportions, reversing the
        // measuring step.
        const float h =
            it.advance * (span.sprite->height() > 0
                              ? static_cast<float>(span.sprite->height()) / span.sprite->width()
                              : 1);
        PlacedGlyph g;
        g.texture = span.sprite->TextureFor(static_cast<int>(std::ceil(it.advance * pixelScale)),
                                            static_cast<int>(std::ceil(h * pixelScale)));
        g.rect = {pen, baseline, it.advance, h};
        g.color = {1, 1, 1, c.a};
        g.isSprite = true;
        if (g.texture) out.glyphs.push_back(std::move(g));
      } else if (!it.space) {
        const GlyphInfo& gi = Fonts::Glyph(family, it.pixelSize, span.fontStyle, it.ch);
        if (gi.texture) {
          FontMetrics m = Fonts::Metrics(family, it.pixelSize, span.fontStyle);
          const float gh = gi.height / pixelScale;
          // The glyph's image hangs from the ascent line of its own size, so sizes mixed on one
          // line share the baseline.
          const float gTop = baseline + m.ascent / pixelScale;
          PlacedGlyph g;
          g.texture = gi.texture;
          g.uvMin = gi.uvMin;
          g.uvMax = gi.uvMax;
          g.rect = {pen, gTop - gh, gi.width / pixelScale, gh};
          g.color = c;
          out.glyphs.push_back(std::move(g));
        }
      }
      pen += it.advance;
      // One underline spans neighbouring underlined items, even of different looks, and closes at
      // the line's end or before a plain item. The line end is tested first because items[k + 1]
      // may not exist.
      const bool endsUnderline = underlining && (k + 1 == l.end || !items[k + 1].span->underline);
      if (endsUnderline) {
        // At least one window pixel thick, so it stays visible at small scales. At size 36 it is
        // 2.25 thick and lies between 4.5 and 2.25 below the baseline.
        const float thickness = std::max(1.0f / pixelScale, style.size / 16);
        out.underlines.push_back(
            {underlineStart, baseline - thickness * 2, pen - underlineStart, thickness});
        underlining = false;
      }
    }
    lineTop -= l.skip;
  }
  return out;
}

}  // namespace engine
