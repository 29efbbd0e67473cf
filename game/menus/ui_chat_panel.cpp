/*
 * Passes a tapped chat text from any preset button to the room. Buttons raise one shared static
 * event, and the panel listens to it only while enabled, so buttons need no reference to the
 * panel. Start makes the phrase buttons from the current skin; without a template or parent it
 * makes none.
 */
#include "game/menus/ui_chat_panel.h"

#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/menus/game_scene_ui_controller.h"
#include "game/multiplayer/photon_manager.h"
#include "game/ui/dialog_box.h"

namespace varnel {

engine::Event<const std::string&> UIChatPreset::onButtonClick;


void UIChatPreset::UpdateData(const std::string& phrase) {
  chatPreset = phrase;
  if (chatLabel) chatLabel->SetText(phrase);
}

void UIChatPreset::OnChatClick() {
  onButtonClick.Raise(chatPreset);
}

// Sends a rich text tag instead of the stored phrase: index "3" gives "<size=100><sprite=3>". The
// phrase itself stays unchanged.
void UIChatPreset::SendSmily(const std::string& index) {
  onButtonClick.Raise("<size=100><sprite=" + index + ">");
}

void UIChatPanel::OnEnable() {
  clickToken_ = UIChatPreset::onButtonClick.Subscribe(
      [this](const std::string& text) { OnChatPresetButtonClick(text); });
  engine::Layout::UpdateAll();
}

// The handler captures this, so it must be removed before the panel goes away; it also keeps a
// re-enabled panel from sending twice.
void UIChatPanel::OnDisable() {
  UIChatPreset::onButtonClick.Unsubscribe(clickToken_);
}

void UIChatPanel::Start() {
  if (const GameSkins* skins = GameSkinData::gameSkin())
    _chatPreset = skins->currentGameData().chatPresets();
  if (!_chatButtonPreset || !_chatPanelParentRect) return;
  for (const std::string& phrase : _chatPreset) {
    engine::GameObject* button = _chatButtonPreset(_chatPanelParentRect.get());
    if (!button) continue;
    button->SetActive(true);
    button->SetAsLastSibling();
    if (auto* preset = button->GetComponent<UIChatPreset>()) preset->UpdateData(phrase);
  }
  engine::Layout::UpdateAll();
}

void UIChatPanel::OnChatPresetButtonClick(const std::string& text) {
  if (auto* hud = dynamic_cast<GameSceneUIController*>(GameSceneHudLink::Get()))
    hud->CloseChatWindow();
  if (PhotonManager* photon = PhotonManager::instance.get())
    photon->protocol().SendChatMessageTextToAll(photon->localPlayerID(), text);
  DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::MSGSNT), 2.0f);
}

}  // namespace varnel
