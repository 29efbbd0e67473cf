/*
 * Holds the drawing counters, one set for the whole process.
 */
#include "engine/render/draw_list.h"

namespace engine {

RenderStats& RenderStats::Get() {
  static RenderStats s;
  return s;
}

}  // namespace engine
