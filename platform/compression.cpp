#include "platform/compression.h"

#include <zlib.h>

#include <string_view>

namespace platform {

namespace {

void Int32(Bytes& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// A length-prefixed string (the length in 7-bit groups; these are all short).
void Text(Bytes& out, std::string_view s) {
  out.push_back(static_cast<std::uint8_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

Bytes Compression::SerializeBoxedBoolean(bool value) {
  Bytes out;
  // SerializationHeaderRecord: root id 1, header id -1, version 1.0.
  out.push_back(0x00);
  Int32(out, 1);
  Int32(out, -1);
  Int32(out, 1);
  Int32(out, 0);
  // SystemClassWithMembersAndTypes: object 1, "System.Boolean" with its one member "m_value",
  // a primitive of type Boolean.
  out.push_back(0x04);
  Int32(out, 1);
  Text(out, "System.Boolean");
  Int32(out, 1);
  Text(out, "m_value");
  out.push_back(0x00);  // BinaryTypeEnum.Primitive
  out.push_back(0x01);  // PrimitiveTypeEnum.Boolean
  out.push_back(value ? 0x01 : 0x00);
  out.push_back(0x0B);  // MessageEnd
  return out;
}

Bytes Compression::Gzip(const Bytes& data) {
  z_stream z{};
  // 15 window bits plus 16: a gzip wrapper instead of zlib's.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 32);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return status == Z_STREAM_END ? out : Bytes{};
}

std::optional<Bytes> Compression::Gunzip(const Bytes& data) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
  Bytes out;
  std::uint8_t chunk[4096];
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    if (status == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  const bool whole = status == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return out;
}

}  // namespace platform
