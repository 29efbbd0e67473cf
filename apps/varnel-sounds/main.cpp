// Makes the game's sound effects and its table music as WAV files: varnel-sounds <folder>.
// Everything is synthesised from sine partials, shaped noise and envelopes, with a fixed seed,
// so every build writes the same files.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/wav_file.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

Buffer Silence(double seconds) {
  return Buffer(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

// Deterministic white noise.
struct Noise {
  std::uint32_t state = 0x2545F491u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

double Midi(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A struck, bell-like tone: a few partials, each decaying at its own rate.
// With `wrap`, the ringing tail continues at the start of the buffer (for loops).
void Bell(Buffer& out, double start, double freq, double gain, double decay,
          std::initializer_list<std::pair<double, double>> partials = {{1, 1},
                                                                       {2.76, 0.35},
                                                                       {5.4, 0.12}},
          bool wrap = false) {
  const std::size_t first = static_cast<std::size_t>(start * kRate);
  const std::size_t count = static_cast<std::size_t>(decay * 6 * kRate);
  for (std::size_t i = 0; i < count && (wrap || first + i < out.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = std::min(1.0, t / 0.003);
    double s = 0;
    for (auto [ratio, amp] : partials)
      s += amp * std::sin(2 * kPi * freq * ratio * t) * std::exp(-t * ratio / decay);
    out[(first + i) % out.size()] += static_cast<float>(gain * attack * s);
  }
}

// A soft tone with a smooth attack and release (pads, bass, melody).
void Tone(Buffer& out, double start, double length, double freq, double gain, double attack = 0.02,
          double release = 0.15, double brightness = 0.25) {
  const std::size_t first = static_cast<std::size_t>(start * kRate);
  const std::size_t count = static_cast<std::size_t>((length + release) * kRate);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double env = std::min(1.0, t / attack);
    if (t > length) env *= std::exp(-(t - length) / (release / 4));
    const double s = std::sin(2 * kPi * freq * t) + brightness * std::sin(4 * kPi * freq * t) +
                     0.5 * brightness * std::sin(6 * kPi * freq * t);
    out[(first + i) % out.size()] +=
        static_cast<float>(gain * env * s);  // wraps: the loop is seamless
  }
}

// Noise through a one-pole low-pass whose cut-off and level follow the given curves.
void Swish(Buffer& out, double start, double length, const std::function<double(double)>& level,
           const std::function<double(double)>& cutoff, Noise& noise) {
  const std::size_t first = static_cast<std::size_t>(start * kRate);
  const std::size_t count = static_cast<std::size_t>(length * kRate);
  double y = 0, prev = 0;
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double u = static_cast<double>(i) / count;
    const double a = 1.0 - std::exp(-2 * kPi * cutoff(u) / kRate);
    const double x = noise.Next();
    y += a * (x - y);
    const double band = y - prev * 0.6;  // a touch of high-pass for air
    prev = y;
    out[first + i] += static_cast<float>(level(u) * band);
  }
}

// Scales to the given peak; `fade` adds short fades so a clip neither starts nor ends with a click.
void Normalise(Buffer& b, float peak, bool fade = true) {
  float m = 0;
  for (float s : b) m = std::max(m, std::fabs(s));
  if (m <= 0) return;
  for (float& s : b) s *= peak / m;
  if (!fade) return;
  const std::size_t n = std::min<std::size_t>(b.size() / 2, 64);
  for (std::size_t i = 0; i < n; ++i) {
    b[i] *= static_cast<float>(i) / n;
    b[b.size() - 1 - i] *= static_cast<float>(i) / n;
  }
}

Buffer ButtonTap() {
  Buffer b = Silence(0.09);
  Bell(b, 0, 1500, 0.6, 0.012, {{1, 1}, {2.1, 0.3}});
  Bell(b, 0.004, 900, 0.3, 0.01, {{1, 1}});
  Normalise(b, 0.5f);
  return b;
}

Buffer CardCollect() {
  Noise n;
  Buffer b = Silence(0.35);
  Swish(
      b, 0, 0.3, [](double u) { return std::sin(kPi * std::sqrt(u)) * (1 - u); },
      [](double u) { return 5000 - 3500 * u; }, n);
  Bell(b, 0.24, 220, 0.15, 0.02, {{1, 1}});  // the cards landing on the pile
  Normalise(b, 0.55f);
  return b;
}

Buffer CashRegister() {
  Noise n;
  Buffer b = Silence(0.9);
  Swish(
      b, 0, 0.05, [](double u) { return 1 - u; }, [](double) { return 3000.0; }, n);
  Bell(b, 0.06, Midi(91), 0.5, 0.09);
  Bell(b, 0.1, Midi(96), 0.6, 0.14);
  Bell(b, 0.1, Midi(100), 0.3, 0.12);
  Normalise(b, 0.6f);
  return b;
}

Buffer Clap() {
  Noise n;
  Buffer b = Silence(1.4);
  // A small group clapping: many short bursts at slightly irregular times.
  for (int hand = 0; hand < 5; ++hand) {
    double t = 0.02 * hand;
    for (int k = 0; k < 6; ++k) {
      const double gain = 0.7 * (1.0 - 0.12 * k) * (0.7 + 0.3 * std::fabs(n.Next()));
      Swish(
          b, t, 0.06, [gain](double u) { return gain * std::exp(-u * 6); },
          [hand](double) { return 1800.0 + 350.0 * hand; }, n);
      t += 0.18 + 0.03 * n.Next();
    }
  }
  Normalise(b, 0.6f);
  return b;
}

Buffer CoinJingle() {
  Noise n;
  Buffer b = Silence(0.8);
  const double notes[] = {98, 103, 100, 105, 101, 107};
  for (int i = 0; i < 6; ++i)
    Bell(b, 0.055 * i + 0.01 * std::fabs(n.Next()), Midi(notes[i]), 0.35, 0.05);
  Normalise(b, 0.55f);
  return b;
}

Buffer CoinSlide() {
  Noise n;
  Buffer b = Silence(0.45);
  Swish(
      b, 0, 0.3, [](double u) { return 0.6 * std::sin(kPi * u); },
      [](double u) { return 2500 + 3000 * u; }, n);
  Bell(b, 0.28, Midi(100), 0.5, 0.06);
  Normalise(b, 0.5f);
  return b;
}

Buffer CoinTick() {
  Buffer b = Silence(0.07);
  Bell(b, 0, Midi(103), 0.6, 0.012, {{1, 1}, {2.4, 0.4}});
  Normalise(b, 0.4f);
  return b;
}

Buffer Chime() {
  Buffer b = Silence(1.3);
  const double notes[] = {84, 88, 91};  // a bright major arpeggio
  for (int i = 0; i < 3; ++i) Bell(b, 0.11 * i, Midi(notes[i]), 0.4, 0.16);
  Normalise(b, 0.5f);
  return b;
}

Buffer LevelLose() {
  Buffer b = Silence(1.6);
  const double notes[] = {67, 65, 63, 60};  // a falling minor line
  for (int i = 0; i < 4; ++i)
    Tone(b, 0.26 * i, i == 3 ? 0.6 : 0.2, Midi(notes[i]), 0.3, 0.02, 0.25, 0.35);
  Normalise(b, 0.5f);
  return b;
}

Buffer LevelWin() {
  Buffer b = Silence(1.7);
  const double notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    Tone(b, 0.12 * i, i == 3 ? 0.7 : 0.1, Midi(notes[i]), 0.3, 0.01, 0.3, 0.4);
    Bell(b, 0.12 * i, Midi(notes[i] + 12), 0.12, 0.08);
  }
  Tone(b, 0.36, 0.7, Midi(64), 0.18, 0.05, 0.3, 0.2);  // the chord under the last note
  Tone(b, 0.36, 0.7, Midi(67), 0.18, 0.05, 0.3, 0.2);
  Normalise(b, 0.6f);
  return b;
}

Buffer MessagePing() {
  Buffer b = Silence(0.5);
  Bell(b, 0, Midi(88), 0.4, 0.07, {{1, 1}, {2, 0.2}});
  Bell(b, 0.09, Midi(93), 0.4, 0.09, {{1, 1}, {2, 0.2}});
  Normalise(b, 0.45f);
  return b;
}

Buffer Slide() {
  Noise n;
  Buffer b = Silence(0.22);
  Swish(
      b, 0, 0.2, [](double u) { return std::sin(kPi * u) * (1 - 0.5 * u); },
      [](double u) { return 6000 - 3000 * u; }, n);
  Normalise(b, 0.45f);
  return b;
}

// Sixteen bars at 96 beats a minute over I-vi-IV-V in C: a pad, a walking bass and a light
// plucked melody. Every note that rings past the end wraps to the start, so the loop is seamless.
Buffer TableLoop() {
  const double beat = 60.0 / 96.0;
  const int bars = 16;
  Buffer b = Silence(bars * 4 * beat);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int roots[4] = {48, 45, 41, 43};
  const int melody[8][8] = {
      {76, 0, 74, 72, 74, 0, 76, 79}, {76, 0, 72, 0, 69, 72, 74, 0}, {72, 0, 69, 0, 65, 69, 72, 74},
      {74, 0, 71, 0, 67, 71, 74, 0},  {79, 0, 76, 74, 76, 0, 72, 0}, {72, 0, 76, 0, 81, 0, 79, 76},
      {77, 0, 76, 74, 72, 0, 69, 0},  {71, 0, 74, 0, 79, 0, 0, 0},
  };
  for (int bar = 0; bar < bars; ++bar) {
    const int c = bar % 4;
    const double t0 = bar * 4 * beat;
    for (int note : chords[c]) Tone(b, t0, 4 * beat - 0.1, Midi(note), 0.06, 0.4, 0.5, 0.15);
    const int bassSteps[4] = {0, 7, 12, 7};
    for (int k = 0; k < 4; ++k)
      Tone(b, t0 + k * beat, beat * 0.8, Midi(roots[c] + bassSteps[k]), 0.12, 0.01, 0.1, 0.5);
    const int* line = melody[bar % 8];
    for (int k = 0; k < 8; ++k) {
      if (line[k]) {
        Bell(b, t0 + k * beat / 2, Midi(line[k]), bar < 4 ? 0.05 : 0.09, 0.12,
             {{1, 1}, {2, 0.25}, {3, 0.08}}, true);
      }
    }
  }
  Normalise(b, 0.5f, false);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: varnel-sounds <output folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  struct Item {
    const char* path;
    Buffer (*make)();
  };
  const Item items[] = {
      {"FX/ButtonTap", ButtonTap},       {"FX/CardCollect", CardCollect},
      {"FX/CashRegister", CashRegister}, {"FX/Clap", Clap},
      {"FX/CoinJingle", CoinJingle},     {"FX/coinSlide", CoinSlide},
      {"FX/CoinTick", CoinTick},         {"FX/Chime", Chime},
      {"FX/LevelLose", LevelLose},       {"FX/LevelWin", LevelWin},
      {"FX/MessagePing", MessagePing},   {"FX/Slide", Slide},
      {"Music/TableLoop", TableLoop},
  };
  std::error_code ec;
  std::filesystem::create_directories(root / "FX", ec);
  std::filesystem::create_directories(root / "Music", ec);
  for (const auto& item : items) {
    const auto file = root / (std::string(item.path) + ".wav");
    if (!engine::WriteWav16(file, kRate, 1, item.make())) {
      std::fprintf(stderr, "varnel-sounds: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
