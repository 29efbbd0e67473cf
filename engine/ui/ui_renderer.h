#pragma once
// Turns the canvases into a draw list at the end of each frame and hands it to the backend.
// The list is rebuilt only when something visible changed (an object switched, a transform,
// graphic, group or canvas changed, the window resized): an idle screen builds nothing and
// presents nothing. With no backend set only the layouts run.
#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_backend.h"

namespace engine {

class RectTransform;

// Clips the drawing (and the hits) of an object's descendants to its rectangle.
class RectMask : public Component {};

class UIRenderer {
 public:
  static void SetBackend(std::unique_ptr<RenderBackend> backend);
  static RenderBackend* backend();
  // The frame's draw step: layouts, then the draw list if anything changed, then presenting.
  static void Render();
  // Builds the draw list now whatever changed (screenshots, tests).
  static const DrawList& BuildNow();
  static const DrawList& drawList();
  // Presents on the next draw even if nothing changed (the window was exposed).
  static void ForceRedraw();
  static void SetClearColor(Color c);
  static void EnsureHooked();

  // Calls fn for every drawable object in draw order (back to front): each world sprite, and
  // the objects of each canvas, with the window clip that applies to it. A world sprite draws
  // behind canvases whose sort order is at least its sorting order.
  static void ForEachInDrawOrder(const std::function<void(GameObject*, const ClipRect*)>& fn);
  // The window-pixel bounding box of a rectangle.
  static ClipRect ScreenRectOf(const RectTransform* rt);
};

}  // namespace engine
