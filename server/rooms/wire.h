#pragma once
// The room wire: one MessagePack map per WebSocket binary frame, with its type in "t".
// Decoding never throws: anything that is not such a map, nests too deep or exceeds the frame
// cap yields an empty optional and the frame is dropped.
#include <boost/container/small_vector.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace server::rooms {

using Json = nlohmann::json;

constexpr std::size_t kMaxFrameBytes = 64 * 1024;
constexpr int kMaxNestingDepth = 32;

// True when `bytes` hold exactly one well-formed MessagePack value nested at most
// kMaxNestingDepth deep. Walks the bytes without recursion, so a hostile frame of 64 KiB of
// nested arrays cannot exhaust the stack of a recursive decoder.
bool IsWellFormedMsgpack(std::string_view bytes);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or bytes past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// A frame's message: a map whose "t" is a text and whose texts and keys are all UTF-8. Empty
// for anything else.
std::optional<Json> DecodeFrame(std::string_view bytes);

// The top-level fields of a frame as views of its bytes, for a handler that relays a message
// without decoding it. A frame is read only if DecodeFrame would decode it; duplicate keys
// resolve as in the decoded map (the last one counts). Views into `bytes`, which must outlive it.
class FrameFields {
 public:
  static std::optional<FrameFields> Read(std::string_view bytes);

  std::string_view Bytes() const { return bytes_; }
  std::string_view Type() const { return *Text("t"); }
  // A field's value as encoded; empty when absent.
  std::optional<std::string_view> Raw(std::string_view key) const;
  std::optional<std::string_view> Text(std::string_view key) const;
  // As GetInt: an integer that fits 64 signed bits.
  std::optional<std::int64_t> Int(std::string_view key) const;
  static bool IsArray(std::string_view raw);
  // The whole frame decoded.
  std::optional<Json> Decode() const;

 private:
  struct Field {
    std::string_view key;
    std::string_view value;
  };
  std::string_view bytes_;
  boost::container::small_vector<Field, 8> fields_;
};

// MessagePack written as EncodeFrame writes it (each value in its shortest form), for frames
// put together from raw fields.
namespace pack {
void MapHeader(std::string& out, std::size_t entries);
void Text(std::string& out, std::string_view text);
void Int(std::string& out, std::int64_t value);
void Unsigned(std::string& out, std::uint64_t value);
void Bool(std::string& out, bool value);
}  // namespace pack

std::string EncodeFrame(const Json& message);
std::shared_ptr<const std::string> EncodeShared(const Json& message);

// Typed field access that never throws; empty when absent or of another type.
std::optional<std::string> GetString(const Json& object, std::string_view key);
std::optional<std::int64_t> GetInt(const Json& object, std::string_view key);
std::optional<bool> GetBool(const Json& object, std::string_view key);
const Json* GetField(const Json& object, std::string_view key);

}  // namespace server::rooms
