/*
 * Checks the circle and line outlines of an action area, and the wrapper that swaps a normal
 * circle for an error one, by building small object trees and reading back radii, mesh data,
 * materials and visibility. Piece supplies a drawable child for each part, and MakeCircle uses it
 * to fill a circle's frames and discs in pairs. The tests then set a mode, size or team and
 * compare the outcome with hand-computed numbers. Areas keep state between calls, so the order of
 * calls inside a test is part of what is checked.
 */
#include "battle/input/CB_ANVComponent_ActionArea.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/input/CB_ANVSupport.h"
#include "engine/object/GameObject.h"
#include "engine/render/MeshRasterizer.h"
#include "engine/testing/EngineFixture.h"

namespace {

using EMode = CB_ANVComponent_ActionAreaCircle::EMode;
using engine::Vector3;

// The filter and renderer are added before T, so they are already on the object when T arrives.
// With a null parent the object stays without one, as in FrameMeshTable.
template <class T>
T* Piece(const char* name, engine::GameObject* parent) {
  auto* go = engine::GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent->transform(), false);
  go->AddComponent<engine::MeshFilter>();
  go->AddComponent<engine::MeshRenderer>();
  return go->AddComponent<T>();
}

float OuterRadius(const CGeo2D_Cricle* ring) { return ring->m_radius(); }

class AreaOutlineTest : public engine::testing::EngineFixture {
 protected:
  // A circle outline with one frame and one disc per look.
  CB_ANVComponent_ActionAreaCircle* MakeCircle(const char* name) {
    auto* go = engine::GameObject::Create(name);
    auto* area = go->AddComponent<CB_ANVComponent_ActionAreaCircle>();
    // Both lists are filled in step, so index i pairs a frame with its disc.
    for (int32_t i = 0; i < 6; ++i) {
      area->AreaFrames.emplace_back(Piece<CGeo2D_Cricle>("Frame", go));
      area->AreaContents.emplace_back(Piece<CGeo2D_Cricle>("Disc", go));
    }
    area->thickness = 0.4f;
    area->FriendlyMaterialSet.AuraMaterial = "FriendAura";
    area->FriendlyMaterialSet.DelayMaterial = "FriendDelay";
    area->FriendlyMaterialSet.DelayContentMaterial = "FriendDelayFill";
    area->EnemyMaterialSet.AuraMaterial = "EnemyAura";
    area->EnemyMaterialSet.DelayMaterial = "EnemyDelay";
    return area;
  }
};

TEST_F(AreaOutlineTest, CircleRingsPerLook) {
  CB_ANVComponent_ActionAreaCircle* area = MakeCircle("Area");
  // The expected numbers follow one rule: the ring's outer radius is the size plus a quarter of
  // the band, and the disc's radius is the size less the same amount. A 0.4 band at size 2 gives
  // 2.1 and 1.9; the two aura looks have a band of a quarter of the thickness, 0.1, which gives
  // 2.025 and 1.975.
  struct Case {
    EMode mode;
    float outer, band, disc;
  } cases[] = {{EMode::Instant, 2.1f, 0.4f, 1.9f},        {EMode::Delay_Control, 2.1f, 0.4f, 1.9f},
               {EMode::Delay, 2.1f, 0.4f, 1.9f},          {EMode::Aura, 2.025f, 0.1f, 1.975f},
               {EMode::Preview_Delay, 2.1f, 0.4f, 1.9f}, {EMode::Preview_Aura, 2.025f, 0.1f, 1.975f}};
  for (const Case& c : cases) {
    area->Set(c.mode, 2.0f);
    // Modes map to sets with a shift of one: Delay_Control lands on 1 and Aura on 3, the indices
    // the next test uses directly.
    const size_t chosen = static_cast<size_t>(c.mode) - 1;
    for (size_t i = 0; i < area->Areas.size(); ++i) {
      EXPECT_EQ(area->Areas[i].m_frame->gameObject()->activeSelf(), i == chosen) << "only the mode's own set shows";
      EXPECT_EQ(area->Areas[i].m_content->gameObject()->activeSelf(), i == chosen);
    }
    const CGeo2D_Cricle* frame = area->Areas[chosen].m_frame.Get();
    const CGeo2D_Cricle* disc = area->Areas[chosen].m_content.Get();
    EXPECT_NEAR(OuterRadius(frame), c.outer, 1e-5f);
    EXPECT_NEAR(frame->m_thickness(), c.band, 1e-5f);
    EXPECT_NEAR(disc->m_radius(), c.disc, 1e-5f);
    EXPECT_NEAR(disc->m_thickness(), c.disc, 1e-5f) << "the content is a filled disc";
  }
  area->Set(EMode::None, 2.0f);
  for (const auto& set : area->Areas) EXPECT_FALSE(set.m_frame->gameObject()->activeSelf()) << "no look: nothing drawn";
}

TEST_F(AreaOutlineTest, CircleMaterialsFollowTeamAndUnchangedValuesDoNothing) {
  CB_ANVComponent_ActionAreaCircle* area = MakeCircle("Area");
  area->SetTeam(EB_Team::Player1);
  area->Set(EMode::Delay_Control, 1.0f);
  // Held by reference so that the later team change shows through it; this needs Areas to keep its
  // storage in between.
  const auto& set = area->Areas[1];
  EXPECT_EQ(anv::MaterialName(set.m_frameMeshRenderer.Get()), "FriendDelay");
  EXPECT_EQ(anv::MaterialName(set.m_contentMeshRenderer.Get()), "FriendDelayFill");
  area->SetTeam(EB_Team::Enemy);
  EXPECT_EQ(anv::MaterialName(set.m_frameMeshRenderer.Get()), "EnemyDelay");

  // Same mode, same team: the ring is not rebuilt (its radius stays what a direct change left).
  set.m_frame->Init(9.0f, 0.1f, 1.0f, engine::Color::white());
  // Radius 9 serves as a marker: a rebuild at size 1 would bring the ring back to 1.1.
  area->SetMode(EMode::Delay_Control);
  area->SetTeam(EB_Team::Enemy);
  EXPECT_EQ(set.m_frame->m_radius(), 9.0f);
  // SetMode passes no size, so the 1 must come from the earlier Set; with a quarter of the 0.1
  // band added that makes 1.025.
  area->SetMode(EMode::Aura);
  EXPECT_EQ(anv::MaterialName(area->Areas[3].m_frameMeshRenderer.Get()), "EnemyAura");
  EXPECT_NEAR(area->Areas[3].m_frame->m_radius(), 1.025f, 1e-5f) << "a new mode rebuilds at the current size";
}

TEST_F(AreaOutlineTest, CircleWrapKeepsChangesForTheHiddenTwin) {
  auto* go = engine::GameObject::Create("Wrap");
  CB_ANVComponent_ActionAreaCircle* normal = MakeCircle("Normal");
  CB_ANVComponent_ActionAreaCircle* error = MakeCircle("Error");
  normal->transform()->SetParent(go->transform(), false);
  error->transform()->SetParent(go->transform(), false);
  auto* wrap = go->AddComponent<CB_ANVComponent_ActionAreaCircleWrap>();
  wrap->m_actionAreaNormal = normal;
  wrap->m_actionAreaError = error;
  // Called by hand once both twins are assigned, since this is the step that has to hide the error
  // twin.
  wrap->Awake();
  EXPECT_FALSE(error->gameObject()->activeSelf());

  wrap->SetTeam(EB_Team::Player1);
  wrap->Set(EMode::Aura, 2.0f);
  EXPECT_EQ(normal->Team(), EB_Team::Player1);
  EXPECT_EQ(error->Mode(), EMode::None) << "hidden: only stored";
  // The swap must hand over team, mode and size together. The material check shows that the
  // outline was really set up with them and not just told their values.
  wrap->SetError(true);
  EXPECT_FALSE(normal->gameObject()->activeSelf());
  EXPECT_EQ(error->Team(), EB_Team::Player1);
  EXPECT_EQ(error->Mode(), EMode::Aura);
  EXPECT_EQ(anv::MaterialName(error->Areas[3].m_frameMeshRenderer.Get()), "FriendAura");
  EXPECT_NEAR(error->Size(), 2.0f, 1e-6f);

  // The roles are now reversed: Delay reaches the visible error twin, while the normal one reports
  // Aura until the swap back.
  wrap->SetMode(EMode::Delay);
  EXPECT_EQ(normal->Mode(), EMode::Aura);
  wrap->SetError(false);
  EXPECT_EQ(normal->Mode(), EMode::Delay);
  EXPECT_EQ(wrap->GetMode(), EMode::Delay);
}

TEST_F(AreaOutlineTest, FrameMeshTable) {
  auto* frame = Piece<CB_ANVComponent_ActionAreaLine_Frame>("Frame", nullptr);
  frame->Init(1.0f, 4.0f, 0.2f, engine::Color(1, 0, 0, 1));
  // Bound once and read again after later width and Init calls, so the frame has to refill this
  // same mesh.
  const engine::Mesh& mesh = *frame->meshFilter->mesh;
  // The distance walked around the outline from the middle of the near edge, where the width
  // argument is half the full width: 1 to the corner, 4 along a side, 2 across the far end, 4 back
  // and 1 to the middle. Each u is the distance so far over P, hence 5/12 at the far left corner.
  const float P = 12.0f;
  // Even entries lie on the outer edge, odd ones on the inner edge. The middle of the near edge
  // appears twice, with u = 1 in 8 and 9 and u = 0 in 10 and 11, so the texture closes without
  // running backwards across a quad.
  const Vector3 v[12] = {{-1, 0, 0}, {-0.8f, 0, 0.2f}, {-1, 0, 4}, {-0.8f, 0, 3.8f}, {1, 0, 4}, {0.8f, 0, 3.8f},
                         {1, 0, 0},  {0.8f, 0, 0.2f},  {0, 0, 0},  {0, 0, 0.2f},    {0, 0, 0}, {0, 0, 0.2f}};
  const engine::Vector2 uv[12] = {{1 / P, 0}, {1 / P, 1}, {5 / P, 0}, {5 / P, 1}, {7 / P, 0}, {7 / P, 1},
                                  {11 / P, 0}, {11 / P, 1}, {1, 0},   {1, 1},     {0, 0},     {0, 1}};
  ASSERT_EQ(mesh.vertices().size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_NEAR(mesh.vertices()[i].x, v[i].x, 1e-5f) << i;
    EXPECT_NEAR(mesh.vertices()[i].z, v[i].z, 1e-5f) << i;
    EXPECT_NEAR(mesh.uv()[i].x, uv[i].x, 1e-6f) << i;
    EXPECT_EQ(mesh.uv()[i].y, uv[i].y) << i;
  }
  // Five quads of two triangles: three between neighbouring corners, then the two halves of the
  // near edge, one ending at the u = 1 pair and one starting at the u = 0 pair.
  EXPECT_EQ(mesh.triangles(), (std::vector<int32_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7, 9, 7, 6, 9, 6, 8,
                                                    1, 11, 10, 1, 10, 0}));
  EXPECT_EQ(mesh.colors()[5], engine::Color(1, 0, 0, 1));

  frame->m_width(1.01f);
  EXPECT_EQ(mesh.vertices()[0].x, -1.0f) << "below the threshold: the mesh stays";
  frame->m_width(1.5f);
  EXPECT_EQ(mesh.vertices()[0].x, -1.5f);

  // A band of half the shorter side fills the rectangle: the inner edges meet.
  frame->Init(1.0f, 4.0f, 1.0f, engine::Color::white());
  // The full width is 2, so a band of 1 moves the left inner edge from -1 to 0 and the right one
  // from 1 to 0.
  EXPECT_EQ(mesh.vertices()[1].x, 0.0f);
  EXPECT_EQ(mesh.vertices()[7].x, 0.0f);
}

TEST_F(AreaOutlineTest, LineOutlineFromItsConfig) {
  auto* go = engine::GameObject::Create("Line");
  auto* line = go->AddComponent<CB_ANVComponent_ActionAreaLine>();
  line->Frame = Piece<CB_ANVComponent_ActionAreaLine_Frame>("Frame", go);
  line->Content = Piece<CB_ANVComponent_ActionAreaLine_Frame>("Content", go);
  // The second value, 0.2, pushes the frame outward on all sides: half width 1 becomes 1.2, length
  // 4 becomes 4.4, and the origin moves back by 0.2 so both ends gain the same. The third, 2, is
  // the speed along the outline, divided by the perimeter of the 2 by 4 area and not of the
  // enlarged frame.
  line->LineConfigs.assign(6, {0.1f, 0.2f, 2.0f, true});
  line->FriendlyMaterial.InstantMaterial = "Frame";
  line->FriendlyMaterial.InstantContentMaterial = "Fill";
  line->EnemyMaterial.InstantMaterial = "EnemyFrame";

  line->Set(EB_Team::Player1, EMode::Instant, engine::Vector2(1.0f, 4.0f));
  CB_ANVComponent_ActionAreaLine_Frame* frame = line->Frame.Get();
  CB_ANVComponent_ActionAreaLine_Frame* content = line->Content.Get();
  EXPECT_NEAR(frame->m_width(), 1.2f, 1e-6f);
  EXPECT_NEAR(frame->m_length(), 4.4f, 1e-6f);
  EXPECT_NEAR(frame->transform()->localPosition().z, -0.2f, 1e-6f);
  EXPECT_NEAR(frame->textureRotateSpeed, 2.0f / 12.0f, 1e-6f) << "turns per second over the area's own perimeter";
  // The content is not enlarged, and a band of half its width closes the middle, the case
  // FrameMeshTable ends with.
  EXPECT_EQ(content->m_thickness(), 1.0f);
  EXPECT_EQ(content->m_width(), 1.0f);
  EXPECT_EQ(anv::MaterialName(frame->MeshRenderer()), "Frame");
  EXPECT_TRUE(content->gameObject()->activeSelf());

  line->Team(EB_Team::Enemy);
  EXPECT_EQ(anv::MaterialName(frame->MeshRenderer()), "EnemyFrame");
  EXPECT_FALSE(content->gameObject()->activeSelf()) << "no content material: that half hides";

  line->Mode(EMode::None);
  EXPECT_FALSE(frame->gameObject()->activeSelf());
}

// The line area's fill covers the whole strip the action reaches, the aimed units inside it: drawn
// opaque it hid the ground and the units' circles under a white plate. Fills are a faint wash of
// the team's colour; the outlines keep their plain colour.
TEST_F(AreaOutlineTest, LineFillIsSeeThroughAndItsFrameIsNot) {
  auto* go = engine::GameObject::Create("Line");
  auto* line = go->AddComponent<CB_ANVComponent_ActionAreaLine>();
  line->Frame = Piece<CB_ANVComponent_ActionAreaLine_Frame>("Frame", go);
  line->Content = Piece<CB_ANVComponent_ActionAreaLine_Frame>("Content", go);
  line->LineConfigs.assign(6, {0.1f, 0.05f, 0.0f, true});
  // The names the shipped line preview gives its instant look.
  line->FriendlyMaterial.InstantMaterial = "AreaFriendly";
  line->FriendlyMaterial.InstantContentMaterial = "AreaFriendlyFill";
  line->EnemyMaterial.InstantMaterial = "AreaEnemy";
  line->EnemyMaterial.InstantContentMaterial = "AreaEnemyFill";
  std::vector<engine::Color> fills;
  for (EB_Team team : {EB_Team::Player1, EB_Team::Enemy}) {
    line->Set(team, EMode::Instant, engine::Vector2(1.0f, 2.0f));
    const engine::Color fill = engine::MeshRasterizer::TintOf(*line->Content.Get()->MeshRenderer());
    const engine::Color frame = engine::MeshRasterizer::TintOf(*line->Frame.Get()->MeshRenderer());
    EXPECT_GT(fill.a, 0.0f) << static_cast<int>(team);
    EXPECT_LE(fill.a, 0.35f) << static_cast<int>(team) << ": the fill must let the ground and the units show through";
    EXPECT_EQ(frame.a, 1.0f) << static_cast<int>(team);
    fills.push_back(fill);
  }
  // The loop stored the friendly wash first. Only red is compared, so the two colours have to
  // differ in that channel.
  EXPECT_NE(fills[0].r, fills[1].r) << "a friendly and a hostile area are told apart by their wash";
}

}  // namespace
