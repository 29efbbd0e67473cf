/*
 * Checks, reads and writes MessagePack frames. Walk does the checking: a loop over an explicit
 * stack that accepts exactly one value and reports where each element of the outermost container
 * starts. FrameFields::Read runs it in strict mode and turns those offsets into key and value
 * views, which Raw, Text and Int search without building a tree. Those readers index into a value
 * with no bounds checks of their own, relying on Read having accepted the bytes. DecodeFrame also
 * goes through Read before the JSON library parses anything.
 */
#include "server/rooms/wire.h"

#include <array>
#include <cstdint>

namespace server::rooms {

namespace {

// Reads a big-endian unsigned length of `width` bytes at `pos`.
bool ReadLength(std::string_view b, std::size_t& pos, int width, std::uint64_t& out) {
  // Callers keep pos at or below b.size(), so the subtraction cannot wrap; pos moves only on
  // success.
  if (b.size() - pos < static_cast<std::size_t>(width)) return false;
  out = 0;
  for (int i = 0; i < width; ++i) out = (out << 8) | static_cast<unsigned char>(b[pos + i]);
  pos += width;
  return true;
}

bool Skip(std::string_view b, std::size_t& pos, std::uint64_t n) {
  // Compares n with what is left, because pos + n could wrap for a huge n.
  if (b.size() - pos < n) return false;
  pos += static_cast<std::size_t>(n);
  return true;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xc2 && c <= 0xdf) {
      // Leads c0 and c1 could only spell code points below 0x80, so starting at c2 spares the
      // overlong check below a two-byte case.
      extra = 1, cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      extra = 2, cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;  // a continuation byte first, an overlong lead, or beyond U+10FFFF
    }
    // The lead and all its continuation bytes must fit: a three-byte lead with two bytes left is
    // refused here, before the loop reads past the end.
    if (text.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xc0) != 0x80) return false;
      // Each continuation byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
      cp = (cp << 6) | (d & 0x3f);
    }
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += extra + 1;
  }
  return true;
}

namespace {

// a0 to bf hold the length in their low five bits; d9, da and db are followed by 1, 2 and 4 length
// bytes.
bool IsTextType(unsigned char c) {
  return (c >= 0xa0 && c <= 0xbf) || c == 0xd9 || c == 0xda || c == 0xdb;
}

// One open container of a walk: the values it still owes, and whether it is a map (whose every
// other value is a key).
struct Level {
  std::uint64_t owed = 0;
  bool map = false;
};

// Walks one MessagePack value nested at most kMaxNestingDepth deep, without recursion. With
// `strict`, also what the frame decoder asks: text keys and UTF-8 texts. `onTop(pos)` is
// called where each element of the outermost container starts.
template <class OnTop>
bool Walk(std::string_view b, bool strict, OnTop&& onTop) {
  if (b.empty()) return false;
  // Slot 0 is the root and each open container takes one more; the depth test before the push
  // keeps the index at 32 or below.
  std::array<Level, kMaxNestingDepth + 2> levels{};
  std::size_t depth = 1;
  levels[0] = {1, false};  // the single root value
  std::size_t pos = 0;
  // Skips `n` bytes of payload; a text's must be UTF-8.
  auto payload = [&](std::uint64_t n, bool text) {
    if (b.size() - pos < n) return false;
    if (strict && text && !IsValidUtf8(b.substr(pos, static_cast<std::size_t>(n)))) return false;
    pos += static_cast<std::size_t>(n);
    return true;
  };
  while (depth > 0) {
    Level& level = levels[depth - 1];
    if (level.owed == 0) {
      --depth;
      continue;
    }
    // Must be read before owed drops: a map of two pairs starts at 4, so keys come at 4 and 2,
    // values at 3 and 1.
    const bool key = level.map && level.owed % 2 == 0;
    --level.owed;
    // Depth 2 means directly inside the root container, so a map reports keys and values
    // alternately. This runs before the end check, so the offsets count only if Walk returns true.
    if (depth == 2) onTop(pos);
    if (pos >= b.size()) return false;
    auto c = static_cast<unsigned char>(b[pos++]);
    if (strict && key && !IsTextType(c)) return false;
    std::uint64_t n = 0;
    std::uint64_t children = 0;
    bool container = false;
    bool map = false;
    // Small integers, nil, false and true are complete in their type byte.
    if (c <= 0x7f || c >= 0xe0 || c == 0xc0 || c == 0xc2 || c == 0xc3) {
      continue;
    } else if (c >= 0x80 && c <= 0x8f) {
      // A map owes a key and a value per entry: 0x83 gives 6 children.
      children = 2ull * (c & 0x0f), container = true, map = true;
    } else if (c >= 0x90 && c <= 0x9f) {
      children = c & 0x0f, container = true;
    } else if (c >= 0xa0 && c <= 0xbf) {
      if (!payload(c & 0x1f, true)) return false;
      continue;
    } else {
      switch (c) {
        case 0xc4:
        case 0xd9:
          // Binary and text share the length layout, but only text is checked for UTF-8.
          if (!ReadLength(b, pos, 1, n) || !payload(n, c == 0xd9)) return false;
          continue;
        case 0xc5:
        case 0xda:
          if (!ReadLength(b, pos, 2, n) || !payload(n, c == 0xda)) return false;
          continue;
        case 0xc6:
        case 0xdb:
          if (!ReadLength(b, pos, 4, n) || !payload(n, c == 0xdb)) return false;
          continue;
        case 0xc7:
          // The extra byte is the extension's type, which the length leaves out: a length of 5
          // skips 6.
          if (!ReadLength(b, pos, 1, n) || !Skip(b, pos, n + 1)) return false;
          continue;
        case 0xc8:
          if (!ReadLength(b, pos, 2, n) || !Skip(b, pos, n + 1)) return false;
          continue;
        case 0xc9:
          if (!ReadLength(b, pos, 4, n) || !Skip(b, pos, n + 1)) return false;
          continue;
        case 0xcc:
        case 0xd0:
          if (!Skip(b, pos, 1)) return false;
          continue;
        case 0xcd:
        case 0xd1:
          if (!Skip(b, pos, 2)) return false;
          continue;
        case 0xca:
        case 0xce:
        case 0xd2:
          if (!Skip(b, pos, 4)) return false;
          continue;
        case 0xcb:
        case 0xcf:
        case 0xd3:
          if (!Skip(b, pos, 8)) return false;
          continue;
        case 0xd4:
          // Fixed extensions hold 1, 2, 4, 8 or 16 data bytes plus the type byte, hence 2, 3, 5, 9
          // and 17.
          if (!Skip(b, pos, 2)) return false;
          continue;
        case 0xd5:
          if (!Skip(b, pos, 3)) return false;
          continue;
        case 0xd6:
          if (!Skip(b, pos, 5)) return false;
          continue;
        case 0xd7:
          if (!Skip(b, pos, 9)) return false;
          continue;
        case 0xd8:
          if (!Skip(b, pos, 17)) return false;
          continue;
        case 0xdc:
          if (!ReadLength(b, pos, 2, children)) return false;
          container = true;
          break;
        case 0xdd:
          if (!ReadLength(b, pos, 4, children)) return false;
          container = true;
          break;
        case 0xde:
          if (!ReadLength(b, pos, 2, children)) return false;
          children *= 2, container = true, map = true;
          break;
        case 0xdf:
          if (!ReadLength(b, pos, 4, children)) return false;
          // Doubling cannot overflow: a four-byte count is widened to 64 bits first.
          children *= 2, container = true, map = true;
          break;
        default:
          return false;  // 0xc1 is never used
      }
    }
    if (container && children > 0) {
      // Every value takes at least one byte, so a count beyond the bytes left is a lie.
      if (children > b.size() - pos) return false;
      // Only containers with children get here; an empty one owes nothing and is never pushed.
      if (depth > static_cast<std::size_t>(kMaxNestingDepth)) return false;
      levels[depth++] = {children, map};
    }
  }
  // Bytes left after the root value make the input invalid.
  return pos == b.size();
}

// The payload of an encoded text; `raw` is one whole text value.
std::string_view TextPayload(std::string_view raw) {
  auto c = static_cast<unsigned char>(raw[0]);
  // One type byte plus 0, 1, 2 or 4 length bytes; the last case relies on raw being a text.
  std::size_t header = c <= 0xbf ? 1 : c == 0xd9 ? 2 : c == 0xda ? 3 : 5;
  return raw.substr(header);
}

std::uint64_t BigEndian(std::string_view raw, std::size_t at, int width) {
  std::uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<unsigned char>(raw[at + i]);
  return v;
}

// A type byte, then `width` bytes of `v`, big-endian.
void PutCoded(std::string& out, unsigned char code, std::uint64_t v, int width) {
  out.push_back(static_cast<char>(code));
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

bool IsWellFormedMsgpack(std::string_view b) {
  return Walk(b, false, [](std::size_t) {});
}

std::optional<FrameFields> FrameFields::Read(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxFrameBytes) return std::nullopt;
  auto first = static_cast<unsigned char>(bytes[0]);
  // Walk would accept an array too, and its elements would then be paired as keys and values.
  if (!((first >= 0x80 && first <= 0x8f) || first == 0xde || first == 0xdf)) return std::nullopt;
  boost::container::small_vector<std::size_t, 17> starts;
  // Text goes on to other members inside MessagePack strings, which promise UTF-8.
  if (!Walk(bytes, true, [&](std::size_t pos) { starts.push_back(pos); })) return std::nullopt;
  // The end offset closes the last value. For 81 a1 74 a1 61 the starts are 1, 3 and 5: the key is
  // bytes 1 to 2, the value bytes 3 to 4.
  starts.push_back(bytes.size());
  FrameFields f;
  f.bytes_ = bytes;
  for (std::size_t i = 0; i + 2 < starts.size(); i += 2)
    f.fields_.push_back({TextPayload(bytes.substr(starts[i], starts[i + 1] - starts[i])),
                         bytes.substr(starts[i + 1], starts[i + 2] - starts[i + 1])});
  // Type() dereferences Text("t") unchecked, so no FrameFields may leave here without it.
  if (!f.Text("t")) return std::nullopt;
  return f;
}

std::optional<std::string_view> FrameFields::Raw(std::string_view key) const {
  // Searched from the back so that the last of duplicate keys wins.
  for (auto it = fields_.rbegin(); it != fields_.rend(); ++it)
    if (it->key == key) return it->value;
  return std::nullopt;
}

std::optional<std::string_view> FrameFields::Text(std::string_view key) const {
  auto raw = Raw(key);
  // Reading byte 0 is fine because an encoded value has at least its type byte.
  if (!raw || !IsTextType(static_cast<unsigned char>((*raw)[0]))) return std::nullopt;
  return TextPayload(*raw);
}

std::optional<std::int64_t> FrameFields::Int(std::string_view key) const {
  auto raw = Raw(key);
  if (!raw) return std::nullopt;
  auto c = static_cast<unsigned char>((*raw)[0]);
  if (c <= 0x7f) return c;
  // The byte is its own two's complement value: ff is -1, e0 is -32.
  if (c >= 0xe0) return static_cast<std::int8_t>(c);
  switch (c) {
    case 0xcc:
      return static_cast<std::int64_t>(BigEndian(*raw, 1, 1));
    case 0xcd:
      return static_cast<std::int64_t>(BigEndian(*raw, 1, 2));
    case 0xce:
      return static_cast<std::int64_t>(BigEndian(*raw, 1, 4));
    case 0xcf: {
      std::uint64_t u = BigEndian(*raw, 1, 8);
      // A larger value would turn negative in the cast, so it counts as absent.
      if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
      return static_cast<std::int64_t>(u);
    }
    case 0xd0:
      return static_cast<std::int8_t>(BigEndian(*raw, 1, 1));
    case 0xd1:
      // The narrow signed cast restores the sign: ff 38 reads as 65336 and becomes -200.
      return static_cast<std::int16_t>(BigEndian(*raw, 1, 2));
    case 0xd2:
      return static_cast<std::int32_t>(BigEndian(*raw, 1, 4));
    case 0xd3:
      return static_cast<std::int64_t>(BigEndian(*raw, 1, 8));
    default:
      // Floats land here too, even whole ones such as 3.0.
      return std::nullopt;
  }
}

bool FrameFields::IsArray(std::string_view raw) {
  auto c = static_cast<unsigned char>(raw[0]);
  return (c >= 0x90 && c <= 0x9f) || c == 0xdc || c == 0xdd;
}

std::optional<Json> FrameFields::Decode() const {
  Json message = Json::from_msgpack(bytes_.begin(), bytes_.end(), /*strict=*/true,
                                    /*allow_exceptions=*/false);
  // With exceptions off, a failed parse comes back as a discarded value.
  if (message.is_discarded() || !message.is_object()) return std::nullopt;
  return message;
}

std::optional<Json> DecodeFrame(std::string_view bytes) {
  auto fields = FrameFields::Read(bytes);
  if (!fields) return std::nullopt;
  return fields->Decode();
}

namespace pack {

// Writes only the header; the caller must append exactly `entries` keys, each followed by its
// value.
void MapHeader(std::string& out, std::size_t entries) {
  if (entries <= 15) {
    out.push_back(static_cast<char>(0x80 | entries));
  } else if (entries <= 0xffff) {
    PutCoded(out, 0xde, entries, 2);
  } else {
    PutCoded(out, 0xdf, entries, 4);
  }
}

void Text(std::string& out, std::string_view text) {
  const std::size_t n = text.size();
  if (n <= 31) {
    out.push_back(static_cast<char>(0xa0 | n));
  } else if (n <= 0xff) {
    // From 32 bytes on the length no longer fits the type byte's five bits: 200 bytes start d9 c8.
    PutCoded(out, 0xd9, n, 1);
  } else if (n <= 0xffff) {
    PutCoded(out, 0xda, n, 2);
  } else {
    PutCoded(out, 0xdb, n, 4);
  }
  out.append(text);
}

void Unsigned(std::string& out, std::uint64_t v) {
  if (v <= 0x7f) {
    out.push_back(static_cast<char>(v));
  } else if (v <= 0xff) {
    PutCoded(out, 0xcc, v, 1);
  } else if (v <= 0xffff) {
    PutCoded(out, 0xcd, v, 2);
  } else if (v <= 0xffffffffull) {
    PutCoded(out, 0xce, v, 4);
  } else {
    PutCoded(out, 0xcf, v, 8);
  }
}

void Int(std::string& out, std::int64_t v) {
  // As the decoded map's writer does: a value of zero or more goes as unsigned.
  if (v >= 0) return Unsigned(out, static_cast<std::uint64_t>(v));
  // PutCoded keeps only the low bytes, which still hold the two's complement form: -200 goes out
  // as d1 ff 38.
  const auto bits = static_cast<std::uint64_t>(v);
  if (v >= -32) {
    // For -32 to -1 the low byte, e0 to ff, is already the whole encoding.
    out.push_back(static_cast<char>(v));
  } else if (v >= INT8_MIN) {
    PutCoded(out, 0xd0, bits, 1);
  } else if (v >= INT16_MIN) {
    PutCoded(out, 0xd1, bits, 2);
  } else if (v >= INT32_MIN) {
    PutCoded(out, 0xd2, bits, 4);
  } else {
    PutCoded(out, 0xd3, bits, 8);
  }
}

void Bool(std::string& out, bool value) {
  out.push_back(static_cast<char>(value ? 0xc3 : 0xc2));
}

}  // namespace pack

std::string EncodeFrame(const Json& message) {
  std::string out;
  Json::to_msgpack(message, nlohmann::detail::output_adapter<char>(out));
  return out;
}

std::shared_ptr<const std::string> EncodeShared(const Json& message) {
  return std::make_shared<const std::string>(EncodeFrame(message));
}

// The result points into `object`, so it is valid only while that member exists; a non-object
// gives null like a missing key.
const Json* GetField(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> GetString(const Json& object, std::string_view key) {
  const Json* v = GetField(object, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get_ref<const std::string&>();
}

std::optional<std::int64_t> GetInt(const Json& object, std::string_view key) {
  const Json* v = GetField(object, key);
  if (!v) return std::nullopt;
  // The library counts unsigned numbers as integers too, so they are excluded here and get the
  // range check below.
  if (v->is_number_integer() && !v->is_number_unsigned()) return v->get<std::int64_t>();
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  return std::nullopt;
}

std::optional<bool> GetBool(const Json& object, std::string_view key) {
  const Json* v = GetField(object, key);
  // Numbers are not converted: a 1 or 0 gives an empty result.
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

}  // namespace server::rooms
