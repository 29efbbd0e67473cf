// `varnel --screenshot FILE --seconds N` writes the frame at game time N as a PNG.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

int RunClient(const std::string& args) {
  std::string cmd = std::string(VARNEL_BINARY_DIR) + "/bin/varnel " + args + " >/dev/null 2>&1";
  return std::system(cmd.c_str());
}

int Width(const std::filesystem::path& png) {
  SDL_Surface* s = IMG_Load(png.c_str());
  if (!s) return 0;
  const int width = s->w;
  EXPECT_EQ(s->h, width * 9 / 16);
  SDL_FreeSurface(s);
  return width;
}

// The number of colours over a coarse grid of the picture.
std::size_t Colours(const std::filesystem::path& png) {
  SDL_Surface* s = IMG_Load(png.c_str());
  if (!s) return 0;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return 0;
  std::set<std::uint32_t> colours;
  for (int y = 0; y < rgba->h; y += 30) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; x += 30) {
      std::uint32_t px = 0;
      std::memcpy(&px, row + x * 4, 4);
      colours.insert(px);
    }
  }
  SDL_FreeSurface(rgba);
  return colours.size();
}

TEST(Screenshot, HeadlessRunWritesTheFrameAsPng) {
  auto dir = std::filesystem::temp_directory_path() / ("varnel-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto png = dir / "frame.png";
  EXPECT_EQ(RunClient("--headless --ads off --seconds 1.5 --seed 3 --data-dir " + dir.string() +
                      " --screenshot " + png.string()),
            0);
  EXPECT_EQ(Width(png), 1920);
  // The frame shows the menu, not a blank or flat picture: many colours over a coarse grid.
  EXPECT_GE(Colours(png), 12u) << "a nearly flat frame";

  // The boot's first second shows the menu's felt, cards and title, not a black screen.
  const auto boot = dir / "boot.png";
  EXPECT_EQ(RunClient("--headless --ads off --seconds 0.5 --data-dir " + dir.string() +
                      " --screenshot " + boot.string()),
            0);
  EXPECT_GE(Colours(boot), 12u) << "a nearly flat boot frame";

  // A file that cannot be written is a failure, not a silent success.
  EXPECT_NE(RunClient("--headless --ads off --seconds 0.5 --data-dir " + dir.string() +
                      " --screenshot " + (dir / "missing" / "frame.png").string()),
            0);
  std::filesystem::remove_all(dir);
}

}  // namespace
