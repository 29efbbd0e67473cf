#include "server/rooms/wire.h"

#include <cstdint>
#include <vector>

namespace server::rooms {

namespace {

// Reads a big-endian unsigned length of `width` bytes at `pos`.
bool ReadLength(std::string_view b, std::size_t& pos, int width, std::uint64_t& out) {
  if (b.size() - pos < static_cast<std::size_t>(width)) return false;
  out = 0;
  for (int i = 0; i < width; ++i) out = (out << 8) | static_cast<unsigned char>(b[pos + i]);
  pos += width;
  return true;
}

bool Skip(std::string_view b, std::size_t& pos, std::uint64_t n) {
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
      extra = 1, cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      extra = 2, cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;  // a continuation byte first, an overlong lead, or beyond U+10FFFF
    }
    if (text.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xc0) != 0x80) return false;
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

// Every text and key of a decoded message is UTF-8. Depth is bounded by the frame check.
bool AllTextIsUtf8(const Json& value) {
  if (value.is_string()) return IsValidUtf8(value.get_ref<const std::string&>());
  if (value.is_array()) {
    for (const Json& item : value)
      if (!AllTextIsUtf8(item)) return false;
  } else if (value.is_object()) {
    for (auto& [key, item] : value.items())
      if (!IsValidUtf8(key) || !AllTextIsUtf8(item)) return false;
  }
  return true;
}

}  // namespace

bool IsWellFormedMsgpack(std::string_view b) {
  if (b.empty()) return false;
  // Values still owed by each open container; the outermost entry is the single root value.
  std::vector<std::uint64_t> owed{1};
  std::size_t pos = 0;
  while (!owed.empty()) {
    if (owed.back() == 0) {
      owed.pop_back();
      continue;
    }
    --owed.back();
    if (pos >= b.size()) return false;
    auto c = static_cast<unsigned char>(b[pos++]);
    std::uint64_t n = 0;
    std::uint64_t children = 0;
    bool container = false;
    if (c <= 0x7f || c >= 0xe0 || c == 0xc0 || c == 0xc2 || c == 0xc3) {
      continue;
    } else if (c >= 0x80 && c <= 0x8f) {
      children = 2ull * (c & 0x0f), container = true;
    } else if (c >= 0x90 && c <= 0x9f) {
      children = c & 0x0f, container = true;
    } else if (c >= 0xa0 && c <= 0xbf) {
      if (!Skip(b, pos, c & 0x1f)) return false;
      continue;
    } else {
      switch (c) {
        case 0xc4:
        case 0xd9:
          if (!ReadLength(b, pos, 1, n) || !Skip(b, pos, n)) return false;
          continue;
        case 0xc5:
        case 0xda:
          if (!ReadLength(b, pos, 2, n) || !Skip(b, pos, n)) return false;
          continue;
        case 0xc6:
        case 0xdb:
          if (!ReadLength(b, pos, 4, n) || !Skip(b, pos, n)) return false;
          continue;
        case 0xc7:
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
          children *= 2, container = true;
          break;
        case 0xdf:
          if (!ReadLength(b, pos, 4, children)) return false;
          children *= 2, container = true;
          break;
        default:
          return false;  // 0xc1 is never used
      }
    }
    if (container && children > 0) {
      // Every value takes at least one byte, so a count beyond the bytes left is a lie.
      if (children > b.size() - pos) return false;
      if (owed.size() > static_cast<std::size_t>(kMaxNestingDepth)) return false;
      owed.push_back(children);
    }
  }
  return pos == b.size();
}

std::optional<Json> DecodeFrame(std::string_view bytes) {
  if (bytes.size() > kMaxFrameBytes || !IsWellFormedMsgpack(bytes)) return std::nullopt;
  Json message = Json::from_msgpack(bytes.begin(), bytes.end(), /*strict=*/true,
                                    /*allow_exceptions=*/false);
  if (message.is_discarded() || !message.is_object()) return std::nullopt;
  // Text goes on to other members inside MessagePack strings, which promise UTF-8.
  if (!AllTextIsUtf8(message)) return std::nullopt;
  auto type = message.find("t");
  if (type == message.end() || !type->is_string()) return std::nullopt;
  return message;
}

std::string EncodeFrame(const Json& message) {
  std::string out;
  Json::to_msgpack(message, nlohmann::detail::output_adapter<char>(out));
  return out;
}

std::shared_ptr<const std::string> EncodeShared(const Json& message) {
  return std::make_shared<const std::string>(EncodeFrame(message));
}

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
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

}  // namespace server::rooms
