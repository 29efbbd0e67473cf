#pragma once
// 16-bit PCM WAV files: the header facts of an existing file, and writing one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

struct WavInfo {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  std::uint64_t frames = 0;
  double length() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// Nothing when the file is missing, is no RIFF/WAVE file, or is not plain PCM.
std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file);

// Interleaved samples in [-1, 1], clipped; written as 16-bit PCM. False when the write failed.
bool WriteWav16(const std::filesystem::path& file, int sampleRate, int channels,
                const std::vector<float>& samples);

}  // namespace engine
