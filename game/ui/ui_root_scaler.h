#pragma once
// Picks the root canvas's reference height from the screen's aspect, so a scene drawn for one
// shape keeps its proportions on the others. A scene laid out for both orientations follows the
// window's (a desktop window can be resized to either while playing).
#include <array>

#include "engine/core/object.h"

namespace engine {
class Canvas;
}

namespace varnel {

class UIRootScaler : public engine::Component {
 public:
  enum class Orientation { Landscape = 0, portrait = 1 };

  // The seven reference heights, one per screen shape (scene values).
  struct Heights {
    int Eighteen_X_Nine = 1080;
    int Sixteen_X_Nine = 1080;
    int Sixteen_X_Ten = 1080;
    int Four_X_Three = 1080;
    int Three_X_Two = 1080;
    int Nineteen_X_Nine = 1080;
    int Two_X_Three = 1080;
  };

  Orientation orientation = Orientation::Landscape;
  Heights heights;
  engine::Ref<engine::Canvas> canvasScaler;  // the same object's canvas when empty
  bool addSafeAreaMultiplier = false;

  // Ours: follow the window's orientation, with a reference width and heights for each.
  bool followWindowOrientation = false;
  float landscapeWidth = 1920;
  float portraitWidth = 1080;
  Heights portraitHeights;

  // The reference height for a screen: its aspect (width over height) truncated to two decimals
  // and looked up as a number in the orientation's table; shapes in no row take Sixteen_X_Nine.
  // The aspect is truncated in whole hundredths, so a 2080x1000 screen reads 2.08, not 2.07.
  static int ReferenceHeightFor(Orientation orientation, int width, int height,
                                const Heights& heights);

  void Awake() override;
  void OnEnable() override;
  // A resized window is measured again.
  void Update() override;
  void Apply();

 private:
  int lastWidth_ = -1;
  int lastHeight_ = -1;
};

// Fits a scene's root canvas to any window: the whole reference area stays on screen (the
// canvas grows on the other axis), and with bothOrientations a portrait window gets the
// portrait reference (1080 wide) that the scene's portrait layout is drawn for.
UIRootScaler* FitRootCanvasToAnyWindow(engine::Canvas* canvas, bool bothOrientations);

}  // namespace varnel
