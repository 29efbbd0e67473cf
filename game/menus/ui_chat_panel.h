#pragma once
// The HUD's preset chat: one button per phrase of the skin and a row of emoji buttons. A tap
// sends exactly the phrase, or the emoji's tag, to every device of the room, closes the window
// and says the message went.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Label;
}

namespace varnel {

class UIChatPreset : public engine::Component {
 public:
  // Raised by every preset button with the text it sends.
  static engine::Event<const std::string&> onButtonClick;

  engine::Ref<engine::Label> chatLabel;
  std::string chatPreset;

  void UpdateData(const std::string& phrase);
  void OnChatClick();
  void SendSmily(const std::string& index);
};

class UIChatPanel : public engine::Component {
 public:
  // How a phrase button is made under its parent.
  using ButtonTemplate = engine::GameObject* (*)(engine::GameObject* parent);

  std::vector<std::string> _chatPreset;
  engine::Ref<engine::GameObject> _chatPanelParentRect;
  ButtonTemplate _chatButtonPreset = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnChatPresetButtonClick(const std::string& text);

 private:
  std::uint64_t clickToken_ = 0;
};

}  // namespace varnel
