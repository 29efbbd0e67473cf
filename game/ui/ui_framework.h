#pragma once
// Base of the styled widgets. A widget takes its look from the current skin's entry of its
// style; at run time it styles itself at the moments its class names, and UpdateUI re-applies
// the style only while Game::modifyUIWhilePlaying is set.
#include "engine/core/object.h"

namespace varnel {

class UIFramework : public engine::Component {
 public:
  void Awake() override { UpdateUI(); }
  void Start() override {}
  virtual void UpdateUI() {}
};

}  // namespace varnel
