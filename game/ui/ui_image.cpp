/*
 * Resolves an image style to a sprite name and colour, and applies them to a UI image or a sprite
 * renderer. Both widgets share PictureOf and leave their target untouched when it yields nothing.
 */
#include "game/ui/ui_image.h"

#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"

namespace varnel {

std::optional<StyledPicture> PictureOf(const UIImageStyle* style) {
  const ImageStyle* entry = style ? style->currentStyle() : nullptr;
  if (!entry) return std::nullopt;
  StyledPicture picture{entry->_sprite, entry->_normalColor};
  if (style->_uiImageType == UIImageType::Atlas) {
    // The entry's own sprite is dropped for atlas styles, so a missing skin or name leaves the
    // sprite empty while the colour still applies.
    picture.sprite.clear();
    if (const GameSkins* skins = GameSkinData::gameSkin()) {
      if (auto name = skins->currentGameData().assetsCollection().GetSprite(style->_spriteName))
        picture.sprite = *name;
    }
  }
  return picture;
}

void UIImage::Awake() {
  if (!_sprite) _sprite = gameObject()->GetComponent<engine::Image>();
  UIFramework::Awake();
  // The base Awake styles only while modifyUIWhilePlaying is set, so the first look is applied
  // here.
  ApplyStyle();
}

void UIImage::UpdateUI() {
  if (Game::modifyUIWhilePlaying) ApplyStyle();
}

void UIImage::ApplyStyle() {
  auto picture = PictureOf(_style.get());
  engine::Image* image = _sprite.get();
  if (!picture || !image) return;
  // An overridden sprite stays, but the colour still follows the style.
  if (!_overrideSprite) image->SetSprite(std::string_view(picture->sprite));
  image->SetColor(picture->color);
}

void UISpriteRenderer::Awake() {
  if (!_sprite) _sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
  UIFramework::Awake();
}

void UISpriteRenderer::UpdateUI() {
  if (Game::modifyUIWhilePlaying) ApplyStyle();
}

void UISpriteRenderer::ApplyStyle() {
  auto picture = PictureOf(_style.get());
  engine::SpriteRenderer* renderer = _sprite.get();
  if (!picture || !renderer) return;
  if (!_overrideSprite)
    renderer->SetSprite(picture->sprite.empty() ? nullptr : engine::Sprites::Get(picture->sprite));
  renderer->SetColor(picture->color);
}

}  // namespace varnel
