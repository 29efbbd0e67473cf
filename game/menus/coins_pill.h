#pragma once
// The player's coins as a rounded pill with the coin picture, kept in step with every change
// of the total, offline or through the backend.
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace varnel {

// "12,500": the total with thousands separated; a negative total shows as 0.
std::string CoinsText(int coins);

class CoinsLabel : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Refresh();

 private:
  std::uint64_t offlineToken_ = 0;
  std::uint64_t onlineToken_ = 0;
};

// Builds the pill under parent, anchored to the parent's corner at anchor (0..1 each way) and
// placed at offset from it.
engine::GameObject* BuildCoinsPill(engine::GameObject* parent, engine::Vector2 anchor,
                                   engine::Vector2 offset);

}  // namespace varnel
