/*
 * Checks both gradients on a hand-made mesh of two glyphs. Each test adds the effect to an object,
 * calls ModifyMesh directly and compares vertex colours in corner order. The second glyph shows
 * that the corner cycle starts again for each quad, and ColorAt is also probed at the centre,
 * where no vertex lies.
 */
#include "game/ui/ui_text_gradient.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"

using namespace varnel;
using engine::Color;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Two glyph quads, vertices top-left, top-right, bottom-right, bottom-left, in white.
engine::Mesh TwoGlyphs() {
  engine::Mesh mesh;
  for (int g = 0; g < 2; ++g) {
    engine::MeshPart part;
    // White vertices make the product equal to the effect's own colour. Positions stay empty
    // because the tint goes by vertex order.
    for (int i = 0; i < 4; ++i) part.vertices.push_back({{}, Color::White(), {}});
    mesh.parts.push_back(part);
  }
  return mesh;
}

// Needs a tolerance because the sine and cosine of an angle in float radians are inexact: the
// cosine of 90 degrees is not quite 0.
void ExpectColor(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-5);
  EXPECT_NEAR(got.g, want.g, 1e-5);
  EXPECT_NEAR(got.b, want.b, 1e-5);
  EXPECT_NEAR(got.a, want.a, 1e-5);
}

TEST(UITextGradient, RunsFromTheSecondColourAtTheBottomToTheFirstAtTheTop) {
  engine::HeadlessHost host;
  auto* gradient = engine::GameObject::Create("Label")->AddComponent<UITextGradient>();
  gradient->m_color1 = kRed;
  gradient->m_color2 = kBlue;
  engine::Mesh mesh = TwoGlyphs();
  gradient->ModifyMesh(mesh);
  for (const auto& part : mesh.parts) {
    ExpectColor(part.vertices[0].color, kRed);
    ExpectColor(part.vertices[1].color, kRed);
    ExpectColor(part.vertices[2].color, kBlue);
    ExpectColor(part.vertices[3].color, kBlue);
  }
  // Turned a quarter: left to right instead, and vertex colours are multiplied, not replaced.
  gradient->m_angle = 90;
  // Starts from a new mesh, as the first pass multiplied its colours in place.
  mesh = TwoGlyphs();
  for (auto& v : mesh.parts[0].vertices) v.color = kGrey;
  gradient->ModifyMesh(mesh);
  ExpectColor(mesh.parts[0].vertices[0].color, {0, 0, 0.5f, 1});  // left: blue x grey
  ExpectColor(mesh.parts[0].vertices[1].color, {0.5f, 0, 0, 1});
  // The centre has t = 0.5 at any angle, so it is half red and half blue.
  ExpectColor(gradient->ColorAt({0.5f, 0.5f}), {0.5f, 0, 0.5f, 1});
}

TEST(UITextCornersGradient, EachCornerTakesItsOwnColour) {
  engine::HeadlessHost host;
  auto* gradient = engine::GameObject::Create("Label")->AddComponent<UITextCornersGradient>();
  gradient->m_topLeftColor = kRed;
  gradient->m_topRightColor = kGreen;
  gradient->m_bottomRightColor = kBlue;
  gradient->m_bottomLeftColor = Color::Black();
  engine::Mesh mesh = TwoGlyphs();
  gradient->ModifyMesh(mesh);
  for (const auto& part : mesh.parts) {
    ExpectColor(part.vertices[0].color, kRed);
    ExpectColor(part.vertices[1].color, kGreen);
    ExpectColor(part.vertices[2].color, kBlue);
    ExpectColor(part.vertices[3].color, Color::Black());
  }
  // The centre is the mean of the four corners: red, green and blue each bring 1 to one channel
  // and black none, so each channel is 1/4.
  ExpectColor(gradient->ColorAt({0.5f, 0.5f}), {0.25f, 0.25f, 0.25f, 1});
}

}  // namespace
