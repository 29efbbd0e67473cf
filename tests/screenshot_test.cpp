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

TEST(Screenshot, HeadlessRunWritesTheFrameAsPng) {
  auto dir = std::filesystem::temp_directory_path() / ("varnel-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto png = dir / "frame.png";
  EXPECT_EQ(RunClient("--headless --ads off --seconds 1.5 --seed 3 --data-dir " + dir.string() +
                      " --screenshot " + png.string()),
            0);
  SDL_Surface* s = IMG_Load(png.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 1920);
  EXPECT_EQ(s->h, 1080);
  // The frame shows the menu, not a blank or flat picture: many colours over a coarse grid.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr) << SDL_GetError();
  std::set<std::uint32_t> colours;
  for (int y = 0; y < rgba->h; y += 30) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; x += 30) {
      std::uint32_t px = 0;
      std::memcpy(&px, row + x * 4, 4);
      colours.insert(px);
    }
  }
  EXPECT_GE(colours.size(), 12u) << "a nearly flat frame";
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);

  // A file that cannot be written is a failure, not a silent success.
  EXPECT_NE(RunClient("--headless --ads off --seconds 0.5 --data-dir " + dir.string() +
                      " --screenshot " + (dir / "missing" / "frame.png").string()),
            0);
  std::filesystem::remove_all(dir);
}

}  // namespace
