#pragma once
// Keeps a label's text inside its rectangle: the font shrinks from maxSize in small steps until
// the text fits, so the longest translation of a caption still reads on its button.
#include <cstdint>
#include <string>

#include "engine/core/object.h"

namespace varnel {

class FitText : public engine::Component {
 public:
  float maxSize = 40;
  float minSize = 16;

  void LateUpdate() override;
  // Fits at once (for a label set and measured in the same frame).
  void Fit();

 private:
  std::string fitted_;
  float fittedWidth_ = -1;
  float fittedHeight_ = -1;
};

}  // namespace varnel
