#pragma once
// Gzip streams, and the one serialised object the room layer compresses: a boxed boolean in the
// .NET binary record format ([MS-NRBF]: the record stream of a primitive root object), which is
// the form of the background flag that peers of other builds expect. Nothing here reads that
// format back beyond what the tests check.
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

struct Compression {
  // The record stream of a boxed System.Boolean.
  static Bytes SerializeBoxedBoolean(bool value);
  // One gzip stream (RFC 1952) at the best compression level (9).
  static Bytes Gzip(const Bytes& data);
  // The bytes of one gzip stream; none when `data` is not one.
  static std::optional<Bytes> Gunzip(const Bytes& data);
  // Serialise, then compress: the value stored under the background flag.
  static Bytes Zip(bool value) { return Gzip(SerializeBoxedBoolean(value)); }
};

}  // namespace platform
