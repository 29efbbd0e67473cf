#pragma once
// What one frame draws: textured, coloured triangles in window pixels (origin top-left), in
// back-to-front order, each command optionally clipped to a window rectangle. A command with
// no texture draws plain colour.
#include <cstdint>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/math.h"

namespace engine {

struct Vertex {
  Vector2 position;
  Color color;
  Vector2 uv;
};

struct ClipRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ClipRect&) const = default;
};

struct DrawCommand {
  TexturePtr texture;
  std::vector<Vertex> vertices;
  std::vector<int> indices;  // triangles; empty means the vertices are quads of four
  bool clipped = false;
  ClipRect clip;
};

struct DrawList {
  int width = 0, height = 0;  // window pixels
  Color clearColor{0, 0, 0, 1};
  std::vector<DrawCommand> commands;
  void Clear() { commands.clear(); }
};

// Counters of the work the drawing does, for tests and benchmarks.
struct RenderStats {
  std::uint64_t drawListBuilds = 0;
  std::uint64_t meshBuilds = 0;   // graphics whose geometry was recomputed
  std::uint64_t textLayouts = 0;  // labels laid out again
  std::uint64_t glyphsRasterised = 0;
  std::uint64_t spritesRasterised = 0;
  std::uint64_t texturesCreated = 0;  // uploads by a backend
  std::uint64_t framesPresented = 0;
  static RenderStats& Get();
};

}  // namespace engine
