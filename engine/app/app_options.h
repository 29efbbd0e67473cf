#pragma once
// Command-line options of the game client.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
  bool headless = false;
  std::optional<double> seconds;  // stop after this much game time
  std::optional<std::uint64_t> seed;
  std::string dataDir;
  double timeScale = 1.0;
  bool trace = false;
  std::string screenshot;  // write the frame at --seconds to this PNG
  std::string server;      // HOST:PORT of varnel-server
  bool offline = false;    // no server: the offline skin, never online
  int width = 1280;
  int height = 720;
  bool sizeGiven = false;  // headless keeps 1920x1080 unless --size says otherwise
  bool help = false;

  // Parses argv; on a bad option returns nullopt and puts the reason in error.
  static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage();
};

}  // namespace engine
