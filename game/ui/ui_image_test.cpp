/*
 * Checks that a style decides both picture and colour, for a widget image and for a world sprite.
 * The first half builds an image per case and reads the result back without asking for an update.
 * The second half calls UpdateUI by hand, because UISpriteRenderer has no other way to be styled.
 * Game flags and skins are shared state, so the test puts them back at the end.
 */
#include "game/ui/ui_image.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "game/core/game.h"
#include "game/ui/ui_test_skins.h"

using namespace varnel;

namespace {

constexpr engine::Color kTint{0.9f, 0.8f, 0.6f, 1};

// The asset names ui/panel while the entry carries entrySprite, so the sprite found on the image
// tells which of the two was used.
std::shared_ptr<UIImageStyle> ImageStyleOf(UIImageType assetType, std::string entrySprite) {
  ImageStyle entry;
  entry._sprite = std::move(entrySprite);
  entry._normalColor = kTint;
  auto style = varnel::testing::StyleWith<UIImageStyle>(entry);
  style->_uiImageType = assetType;
  style->_spriteName = "ui/panel";
  return style;
}

// Style and override flag are set while the BuildScope is still open, since no caller applies the
// style afterwards.
engine::Image* MakeImage(std::shared_ptr<UIImageStyle> style, bool overrideSprite) {
  engine::BuildScope scope;
  engine::GameObject* o = engine::CreateUIObject("Image");
  auto* image = o->AddComponent<engine::Image>();
  image->SetSprite(std::string_view("ui/coin"));
  auto* styled = o->AddComponent<UIImage>();
  styled->_style = std::move(style);
  styled->_overrideSprite = overrideSprite;
  return image;
}

TEST(UIImage, PictureAndColourFromTheStyle) {
  engine::HeadlessHost host;
  varnel::testing::UseOneSkin({"ui/panel", "ui/coin"});
  struct Case {
    const char* name;
    UIImageType type;
    bool overrideSprite;
    const char* expected;
  };
  for (const Case& c : {Case{"atlas", UIImageType::Atlas, false, "ui/panel"},
                        Case{"single", UIImageType::Single, false, "ui/badge_winner"},
                        Case{"keeps-scene-picture", UIImageType::Atlas, true, "ui/coin"}}) {
    SCOPED_TRACE(c.name);
    engine::Image* image = MakeImage(ImageStyleOf(c.type, "ui/badge_winner"), c.overrideSprite);
    ASSERT_TRUE(image->sprite());
    EXPECT_EQ(image->sprite()->name(), c.expected);
    // The colour is the entry's even when the scene's picture is kept.
    EXPECT_EQ(image->color(), kTint);
  }

  // A world sprite styles itself only when asked to.
  engine::GameObject* o = engine::GameObject::Create("World");
  auto* renderer = o->AddComponent<engine::SpriteRenderer>();
  auto* styled = o->AddComponent<UISpriteRenderer>();
  styled->_style = ImageStyleOf(UIImageType::Atlas, "");
  // With modifyUIWhilePlaying off, this call leaves the renderer without a sprite; the same call
  // with the flag on fills it in.
  styled->UpdateUI();
  EXPECT_FALSE(renderer->sprite());
  Game::modifyUIWhilePlaying = true;
  styled->UpdateUI();
  Game::modifyUIWhilePlaying = false;
  ASSERT_TRUE(renderer->sprite());
  EXPECT_EQ(renderer->sprite()->name(), "ui/panel");
  EXPECT_EQ(renderer->color(), kTint);
  GameSkinData::Reset();
}

}  // namespace
