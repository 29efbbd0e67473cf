#pragma once
// The room wire: one MessagePack map per WebSocket binary frame, with its type in "t".
// Decoding never throws: anything that is not such a map, nests too deep or exceeds the frame
// cap yields an empty optional and the frame is dropped.
#include <cstddef>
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

std::string EncodeFrame(const Json& message);
std::shared_ptr<const std::string> EncodeShared(const Json& message);

// Typed field access that never throws; empty when absent or of another type.
std::optional<std::string> GetString(const Json& object, std::string_view key);
std::optional<std::int64_t> GetInt(const Json& object, std::string_view key);
std::optional<bool> GetBool(const Json& object, std::string_view key);
const Json* GetField(const Json& object, std::string_view key);

}  // namespace server::rooms
