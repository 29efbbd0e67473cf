#pragma once
// The table's two arrangements: landscape (the 1920x1080 reference) and portrait (1080x1920).
// The scene's builder records where each group sits in both; the layout switches when the
// window's orientation changes, while playing too. Cards lie in slots, so they move with them.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace varnel {

class TableLayout : public engine::Component {
 public:
  // Positions in world units from the parent's centre.
  void Place(engine::GameObject* object, engine::Vector3 landscape, engine::Vector3 portrait,
             float portraitScale = 1);
  void Size(engine::GameObject* object, engine::Vector2 landscape, engine::Vector2 portrait);
  // A row of slots centred on its parent, `width` from the first slot's centre to the last's.
  void Row(std::vector<engine::Ref<engine::GameObject>> slots, float landscapeWidth,
           float portraitWidth);

  bool portrait() const { return portrait_; }
  void Apply(bool portrait);

  void OnEnable() override;
  void Update() override;

 private:
  struct Placement {
    engine::Ref<engine::GameObject> object;
    engine::Vector3 at[2];
    float scale[2];
  };
  struct Sizing {
    engine::Ref<engine::GameObject> object;
    engine::Vector2 size[2];
  };
  struct SlotRow {
    std::vector<engine::Ref<engine::GameObject>> slots;
    float width[2];
  };
  std::vector<Placement> placements_;
  std::vector<Sizing> sizes_;
  std::vector<SlotRow> rows_;
  bool portrait_ = false;
  bool applied_ = false;
};

}  // namespace varnel
