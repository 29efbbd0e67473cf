/*
 * Reads the header facts of PCM WAV files and writes 16-bit ones. Numbers are put together and
 * taken apart byte by byte, lowest byte first, so the result does not depend on the host's byte
 * order. The reader walks the chunks until it meets the sample data; the writer builds the whole
 * file in memory and writes it in one go.
 */
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

std::uint32_t Le32(const unsigned char* p) {
  // The top byte is widened to unsigned first, because shifting an int of 128 or more by 24 would
  // reach the sign bit. Bytes 44 AC 00 00 give 44100.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

}  // namespace

std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12)) return std::nullopt;
  // The RIFF size in bytes 4 to 7 is not checked.
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return std::nullopt;
  WavInfo info;
  bool haveFormat = false;
  int blockAlign = 0;
  unsigned char head[8];
  while (in.read(reinterpret_cast<char*>(head), 8)) {
    const std::uint32_t size = Le32(head + 4);
    if (std::memcmp(head, "fmt ", 4) == 0) {
      // The fields read below reach up to byte 15, so 16 is the least that will do. The upper
      // limit keeps a corrupt size from causing a huge allocation.
      if (size < 16 || size > 1024) return std::nullopt;
      std::vector<unsigned char> fmt(size);
      if (!in.read(reinterpret_cast<char*>(fmt.data()), size)) return std::nullopt;
      if (Le16(fmt.data()) != 1) return std::nullopt;  // PCM only
      info.channels = Le16(fmt.data() + 2);
      info.sampleRate = static_cast<int>(Le32(fmt.data() + 4));
      blockAlign = Le16(fmt.data() + 12);
      info.bitsPerSample = Le16(fmt.data() + 14);
      // blockAlign divides the data size later, so zero is refused here.
      haveFormat = info.channels > 0 && info.sampleRate > 0 && blockAlign > 0;
      if (!haveFormat) return std::nullopt;
    } else if (std::memcmp(head, "data", 4) == 0) {
      // Without the format the byte count cannot be turned into frames, so the format chunk has to
      // come first.
      if (!haveFormat) return std::nullopt;
      // Taken from the declared size without reading the samples: 264600 bytes at 4 bytes per
      // frame are 66150 frames, or 3 seconds at 22050 Hz.
      info.frames = size / static_cast<std::uint32_t>(blockAlign);
      return info;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);  // chunks are padded to even sizes
    }
  }
  return std::nullopt;
}

bool WriteWav16(const std::filesystem::path& file, int sampleRate, int channels,
                const std::vector<float>& samples) {
  if (sampleRate <= 0 || channels <= 0) return false;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<unsigned char> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The size counts what follows this field: the 44-byte header less its first 8 bytes, plus the
  // samples.
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(channels));
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second: 44100 Hz stereo gives 176400.
  Put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
  Put16(out, static_cast<std::uint16_t>(channels * 2));
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (float s : samples) {
    const float c = std::clamp(s, -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends within 16 bits: 1.0 becomes 32767 and -1.0 becomes -32767.
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
  }
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

}  // namespace engine
