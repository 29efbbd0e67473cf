/*
 * Exercises picture lookup by name, slice borders in SVG roots, glyph atlas placement and the
 * decoding of downloaded image bytes. The fixture writes a few tiny pictures to a temporary folder
 * and makes it the one search path, so its tests can go from a name through Sprites::Get to a
 * Sprite and its texture. Sprites is used through static methods, so its state outlives a test and
 * the fixture resets it on both sides. The border and font cases need no folder and do without the
 * fixture.
 */
#include "engine/assets/sprites.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/assets/fonts.h"
#include "engine/render/draw_list.h"

using namespace engine;

namespace {

class SpritesTest : public ::testing::Test {
 protected:
  SpritesTest() {
    // The process id keeps test processes running side by side from writing to or deleting each
    // other's folder.
    dir = std::filesystem::temp_directory_path() / ("varnel_sprites_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "cards");
    std::ofstream(dir / "cards" / "back.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='140'>"
           "<rect width='100' height='140' fill='#204080'/></svg>";
    // Width and height differ (8 x 4), so a swap of the two would show in the size checks.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    IMG_SavePNG(s, (dir / "dot.png").c_str());
    SDL_FreeSurface(s);
    // The extension makes this file a candidate for the name "broken", so that lookup fails on the
    // content and not for want of a file.
    std::ofstream(dir / "broken.svg") << "not a picture";
    Sprites::Reset();
    Sprites::ClearSearchPaths();
    Sprites::AddSearchPath(dir.string());
  }
  ~SpritesTest() override {
    Sprites::Reset();
    Sprites::ClearSearchPaths();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(SpritesTest, VectorAndBitmapPicturesByName) {
  SpritePtr back = Sprites::Get("cards/back");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isVector());
  EXPECT_EQ(back->width(), 100);
  EXPECT_EQ(back->height(), 140);
  // Rasterised at the size drawn, rounded up a little, and kept for that size.
  const auto before = RenderStats::Get().spritesRasterised;
  TexturePtr big = back->TextureFor(200, 280);
  ASSERT_TRUE(big);
  EXPECT_GE(big->height(), 280);
  // In integers the limit is 280 * 9 / 8 + 1 = 316: an eighth above the size asked for, plus one
  // pixel for rounding.
  EXPECT_LE(big->height(), 280 * 9 / 8 + 1);
  EXPECT_EQ(back->TextureFor(200, 280), big);
  // The counter runs on across tests, so the check is on the difference: two requests of the same
  // size, one rasterisation.
  EXPECT_EQ(RenderStats::Get().spritesRasterised, before + 1);

  SpritePtr dot = Sprites::Get("dot");
  ASSERT_TRUE(dot);
  EXPECT_FALSE(dot->isVector());
  // PixelAt packs 0xRRGGBBAA, so the opaque red of the fixture reads as 0xFF0000FF.
  EXPECT_EQ(dot->TextureFor(100, 100)->PixelAt(0, 0), 0xFF0000FFu);
  EXPECT_EQ(Sprites::Get("dot"), dot);  // cached
}

TEST_F(SpritesTest, MissingBrokenAndEscapingNamesGiveNothing) {
  EXPECT_FALSE(Sprites::Get("nope"));
  EXPECT_FALSE(Sprites::Get("broken"));
  // This path leads back to the real dot.png, so the null result comes from refusing the name, not
  // from a missing file.
  EXPECT_FALSE(Sprites::Get("../" + dir.filename().string() + "/dot"));
  EXPECT_FALSE(Sprites::Get((dir / "dot").string()));  // absolute
  EXPECT_FALSE(Sprites::Get(""));
  Sprites::RegisterSet("icons", {"dot", "cards/back"});
  // Indices count from 0: "1" is the second name of the set, and "7" below is past its end.
  EXPECT_EQ(Sprites::FromSet("icons", "1"), Sprites::Get("cards/back"));
  EXPECT_EQ(Sprites::FromSet("icons", "dot"), Sprites::Get("dot"));
  EXPECT_FALSE(Sprites::FromSet("icons", "7"));
  EXPECT_FALSE(Sprites::FromSet("icons", "broken"));  // not in the set
}

// The first case has four different numbers, so mixed-up sides would show. A missing attribute,
// too few numbers, words or a negative number all leave the border at zero.
TEST(SpriteBorders, AVectorPictureNamesItsSliceBorderInItsRootElement) {
  struct Case {
    const char* root;
    Sprite::Border border;
  };
  const Case cases[] = {
      {"<svg xmlns='http://www.w3.org/2000/svg' width='96' height='48' data-slice='24 8 20 6'>",
       {24, 8, 20, 6}},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"48\" "
       "data-slice=\"24 24 24 24\">",
       {24, 24, 24, 24}},
      {"<svg xmlns='http://www.w3.org/2000/svg' width='96' height='48'>", {}},
      {"<svg xmlns='http://www.w3.org/2000/svg' width='96' height='48' data-slice='24 8'>", {}},
      {"<svg xmlns='http://www.w3.org/2000/svg' width='96' height='48' data-slice='a b c d'>", {}},
      {"<svg xmlns='http://www.w3.org/2000/svg' width='96' height='48' data-slice='-4 8 8 8'>",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    SpritePtr sprite =
        Sprite::FromSvg("test/sliced", std::string(c.root) + "<rect width='96' height='48'/></svg>");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->border().left, c.border.left);
    EXPECT_EQ(sprite->border().bottom, c.border.bottom);
    EXPECT_EQ(sprite->border().right, c.border.right);
    EXPECT_EQ(sprite->border().top, c.border.top);
  }
}

TEST(FontsTest, FontconfigFindsTheDefaultFamilyInEachStyle) {
  auto regular = Fonts::FindFile(Fonts::defaultFamily(), kFontRegular);
  auto bold = Fonts::FindFile(Fonts::defaultFamily(), kFontBold);
  ASSERT_TRUE(regular);
  ASSERT_TRUE(bold);
  EXPECT_NE(*regular, *bold);
  EXPECT_NE(bold->find("Bold"), std::string::npos);
  const GlyphInfo& a = Fonts::Glyph("", 32, kFontRegular, U'A');
  ASSERT_TRUE(a.texture);
  EXPECT_GT(a.advance, 10);
  EXPECT_EQ(&Fonts::Glyph("", 32, kFontRegular, U'A'), &a);  // cached
  // Glyphs of one font and size share an atlas page; their places do not overlap and hold ink.
  const GlyphInfo& b = Fonts::Glyph("", 32, kFontRegular, U'B');
  EXPECT_EQ(b.texture, a.texture);
  // A was placed first, so B must start at or beyond A's right edge or its bottom edge.
  EXPECT_TRUE(b.uvMin.x >= a.uvMax.x || b.uvMin.y >= a.uvMax.y);
  int ink = 0;
  // Texture coordinates are fractions of the atlas page; times its size they give the glyph's
  // first pixel.
  const int x0 = static_cast<int>(a.uvMin.x * a.texture->width());
  const int y0 = static_cast<int>(a.uvMin.y * a.texture->height());
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) ink += (a.texture->PixelAt(x0 + x, y0 + y) & 0xFF) > 128;
  EXPECT_GT(ink, 20);
  EXPECT_EQ(a.texture->PixelAt(x0 - 1, y0 - 1) & 0xFF, 0u);  // a clear border around it
}

}  // namespace

TEST_F(SpritesTest, DownloadedPicturesAreReadOnlyAsSmallEnoughPngOrJpeg) {
  std::ifstream file(dir / "dot.png", std::ios::binary);
  // The extra parentheses around the first iterator stop this line from being parsed as a function
  // declaration.
  const std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  SpritePtr dot = Sprite::FromImageData("dot", png);
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->width(), 8);
  EXPECT_EQ(dot->height(), 4);
  EXPECT_FALSE(Sprite::FromImageData("dot", png, 7));  // wider than allowed, never decoded
  // A header that claims a huge picture is refused before anything is decoded.
  std::string huge = png;
  // A PNG stores its width at bytes 16 to 19 and its height at 20 to 23, highest byte first, so
  // this turns both into more than two billion.
  huge[16] = huge[20] = '\x7f';
  EXPECT_FALSE(Sprite::FromImageData("huge", huge));
  EXPECT_FALSE(Sprite::FromImageData("cut", png.substr(0, 20)));
  EXPECT_FALSE(Sprite::FromImageData("text", "<svg xmlns='http://www.w3.org/2000/svg'/>"));
  // Forty bytes hold the complete header, which ends at byte 33, so the size is readable and it is
  // the picture data that fails.
  EXPECT_FALSE(Sprite::FromImageData("broken", png.substr(0, 40)));
  // A JPEG's size comes from its frame header.
  const std::string jpeg =
      std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x20\x00\x20\x00", 17);
  // The length 17 is passed above because the bytes contain zeros, which would end a plain C
  // string early. The size is the pair 0x2000, 0x2000 at the end.
  EXPECT_FALSE(Sprite::FromImageData("wide", jpeg, 4096));  // 8192 x 8192
}
