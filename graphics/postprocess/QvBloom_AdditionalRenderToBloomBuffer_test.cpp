/*
 * Checks the glow pass on two levels: drawing straight into a small raw buffer and reading single
 * pixels, and running the whole post-process chain on a camera and reading the middle row of the
 * screen. A marker tags its renderer's material during a Step, the draw functions then find the
 * tagged renderers through a camera, and the occluders' depth, where a test uses it, has to be
 * filled before the glow is drawn. The tag store and that depth outlive a single call, so a case
 * that marks objects destroys them before the next one starts.
 */
#include "graphics/postprocess/QvBloom_AdditionalRenderToBloomBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/postprocess/QvBloomDepthMainRTCopy_CullingManager.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

namespace {

using GlowType = QvBloom_AdditionalRenderToBloomBuffer::Type;

// The eye is given no position or turn and the objects are put on its axis, so pixel (80, 45)
// looks at their middle. Both helpers return plain pointers to engine objects; a test that builds
// several scenes removes them with Object::Destroy followed by a Step.
class BloomGlowTagTest : public engine::testing::EngineFixture {
 protected:
  // A camera looking down +z at a 1.5-unit sprite 10 units away, at the centre of a 160 × 90 screen.
  engine::Camera* MakeEye() {
    // The raw buffers below are made 160 × 90 to match this, and the pixel positions the tests
    // read depend on it.
    engine::Screen::SetResolution(160, 90);
    engine::GameObject* eye = engine::GameObject::Create("Eye");
    auto* camera = eye->AddComponent<engine::Camera>();
    // An opaque black background keeps red out of the screen rows unless a sprite or its glow puts
    // it there.
    camera->clearFlags(engine::CameraClearFlags::SolidColor);
    camera->backgroundColor(engine::Color(0, 0, 0, 1));
    return camera;
  }
  // Nothing is tagged yet on return: the late update marks the material, so a Step has to run
  // before QvBloomDrawTaggedRenderers can find the sprite. spriteColor is what the scene shows,
  // glow what the raw buffer gets. A higher order is drawn later, over the lower ones.
  QvBloom_AdditionalRenderToBloomBuffer* MakeGlow(const char* name, engine::Color spriteColor, GlowType type, engine::Color glow,
                                                  int32_t order = 0) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->transform()->position({0, 0, 10});
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    sprite->size({1.5f, 1.5f});
    sprite->color(spriteColor);
    sprite->sortingOrder(order);
    auto* tag = o->AddComponent<QvBloom_AdditionalRenderToBloomBuffer>();
    tag->type = type;
    tag->bloomColor = glow;
    return tag;
  }
};

// Tagging a shared material would make every renderer that uses it glow, so the marker has to give
// its sprite an instance first. Each case follows one marker from its first Step through being
// disabled to being destroyed.
TEST_F(BloomGlowTagTest, EachStyleTagsItsOwnMaterialAndDisablingClearsIt) {
  struct Case {
    GlowType type;
    const char* tag;
  };
  // The tags are written out here instead of taken from the class's constants, so changing a
  // constant fails this test.
  const std::vector<Case> cases = {{GlowType::TransparentOcculder, "UnlitTransparentGlowOcculder"},
                                   {GlowType::OpauqeGlow, "UnlitColor"},
                                   {GlowType::OpaqueTexturreGlow, "UnlitTexture"},
                                   {GlowType::TransparentGlow, "UnlitTransparentGlow"}};
  for (const Case& c : cases) {
    auto shared = std::make_shared<engine::Material>("Shared");
    auto* glow = MakeGlow("Glow", engine::Color::white(), c.type, engine::Color(1, 0.5f, 0, 1));
    auto* sprite = glow->GetComponent<engine::SpriteRenderer>();
    // Assigned before the first Step, so the marker's late update meets a shared material and has
    // to make the instance itself.
    sprite->sharedMaterial(shared);
    Step();
    ASSERT_NE(sprite->sharedMaterial(), nullptr);
    EXPECT_NE(sprite->sharedMaterial(), shared) << c.tag << ": the renderer's own instance is tagged, not the shared one";
    EXPECT_EQ(QvBloomGlowTagStore::Find(shared.get()), nullptr) << c.tag;
    const QvBloomGlowTagStore::Entry* e = QvBloomGlowTagStore::Find(sprite->sharedMaterial().get());
    ASSERT_NE(e, nullptr) << c.tag;
    EXPECT_EQ(e->tag, c.tag);
    // The colour travels on the material as a property while the tag sits in the store, so both
    // places are checked.
    EXPECT_EQ(sprite->sharedMaterial()->GetColor(engine::Material::PropertyToID("_AlphaBlendGlowColor")), engine::Color(1, 0.5f, 0, 1));
    glow->enabled(false);
    Step();
    EXPECT_EQ(QvBloomGlowTagStore::Find(sprite->sharedMaterial().get()), nullptr) << c.tag << ": a disabled marker leaves the glow pass";
    engine::Object::Destroy(glow->gameObject());
    Step();
  }
  EXPECT_EQ(QvBloomGlowTagStore::size(), 0u) << "the entries of materials that are gone are dropped";
}

// The record and the store describe the cell in different terms: scale 2 in the record becomes 1 /
// 2 = 0.5 in the store, and offset −0.5 becomes 0.5. The sprite's middle, u = 0.5, then reads u =
// 0.5 × 0.5 + 0.5 = 0.75, the middle of the right-hand texel.
TEST_F(BloomGlowTagTest, TheTexturedStyleReadsItsAtlasCell) {
  engine::Camera* camera = MakeEye();
  // A 2 × 1 atlas: the left cell red, the right one green; the marker shows the right cell.
  auto atlas = std::make_shared<engine::Texture2D>(2, 1, engine::TextureFormat::RGBA32, false);
  atlas->SetPixel(0, 0, engine::Color(1, 0, 0, 1));
  atlas->SetPixel(1, 0, engine::Color(0, 1, 0, 1));
  atlas->Apply();
  auto* glow = MakeGlow("Glow", engine::Color::white(), GlowType::OpaqueTexturreGlow, engine::Color::white());
  glow->bloomTex = atlas;
  glow->hasAtlaInfo = true;
  glow->atlaInfo.offsetInAtla = {-0.5f, 0.0f};
  glow->atlaInfo.scaleInAtla = {2.0f, 1.0f};
  Step();
  // The marker fills in mat when it marks the renderer, so it is read only after the Step above.
  const QvBloomGlowTagStore::Entry* e = QvBloomGlowTagStore::Find(glow->mat.get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->textureOffset.x, 0.5f);
  EXPECT_EQ(e->textureScale.x, 0.5f);
  engine::PixelBuffer raw(160, 90);
  raw.Fill(engine::Color32{0, 0, 0, 255});
  ASSERT_EQ(QvBloomDrawTaggedRenderers(*camera, raw), 1);
  const engine::Color32 centre = raw.Get(80, 45);
  // If the record were ignored, the middle would read u = 0.5, the border between the red and the
  // green texel, and would not be clearly green.
  EXPECT_LT(centre.r, 40);
  EXPECT_GT(centre.g, 200) << "the cell the atlas record points at";
}

// The raw buffer after the glow pass, at its centre, for sprites tagged in turn.
TEST_F(BloomGlowTagTest, TheGlowPassDrawsEachStyleIntoTheRawBuffer) {
  // One sprite of a case. The sprites of a case share one position, so their order alone decides
  // which is drawn over which.
  struct Layer {
    GlowType type;
    engine::Color glow;
    int32_t order;
  };
  struct Case {
    const char* what;
    std::vector<Layer> layers;
    uint8_t red;
  };
  const engine::Color red(1, 0, 0, 1);
  // Half strength over black gives 0.5 × 255 = 127.5, and a half occluder leaves 255 × (1 − 0.5) =
  // 127.5 of the glow; the tolerance of 1 below takes either rounding. An occluder adds none of
  // its own colour: the full one is red here and still leaves 0.
  const std::vector<Case> cases = {
      {"a flat glowing colour", {{GlowType::OpauqeGlow, red, 0}}, 255},
      {"a translucent glow at half strength", {{GlowType::TransparentGlow, engine::Color(1, 0, 0, 0.5f), 0}}, 128},
      {"an occluder over a glow hides it", {{GlowType::OpauqeGlow, red, 0}, {GlowType::TransparentOcculder, red, 1}}, 0},
      {"a half occluder over a glow halves it",
       {{GlowType::OpauqeGlow, red, 0}, {GlowType::TransparentOcculder, engine::Color(1, 1, 1, 0.5f), 1}},
       127},
      {"an occluder under a glow does not hide it", {{GlowType::TransparentOcculder, red, 0}, {GlowType::OpauqeGlow, red, 1}}, 255},
  };
  for (const Case& c : cases) {
    engine::Camera* camera = MakeEye();
    std::vector<engine::GameObject*> made;
    for (const Layer& l : c.layers) made.push_back(MakeGlow("Glow", engine::Color::white(), l.type, l.glow, l.order)->gameObject());
    Step();
    engine::PixelBuffer raw(160, 90);
    raw.Fill(engine::Color32{0, 0, 0, 255});
    // Occluders count as drawn like the other styles, even where they only darken.
    EXPECT_EQ(QvBloomDrawTaggedRenderers(*camera, raw), static_cast<int32_t>(c.layers.size())) << c.what;
    EXPECT_NEAR(raw.Get(80, 45).r, c.red, 1) << c.what;
    EXPECT_EQ(raw.Get(2, 2).r, 0) << c.what << ": outside the sprite the buffer stays black";
    // A camera that does not see the sprites' layer draws none of them.
    camera->cullingMask(0);
    EXPECT_EQ(QvBloomDrawTaggedRenderers(*camera, raw), 0) << c.what;
    // The eye and the sprites are made anew for each case; a marked sprite left behind would raise
    // the next case's count and could cover its pixels.
    engine::Object::Destroy(camera->gameObject());
    for (engine::GameObject* o : made) engine::Object::Destroy(o);
    Step();
  }
}

TEST_F(BloomGlowTagTest, TheSelfDrawingLayersDrawAsTheyLookWhateverTheCameraSees) {
  engine::Camera* camera = MakeEye();
  // With an empty culling mask, whatever reaches the buffer can only have been picked by the layer
  // mask passed to the function.
  camera->cullingMask(0);
  engine::GameObject* o = engine::GameObject::Create("Flare");
  o->layer(5);
  o->transform()->position({0, 0, 10});
  auto* sprite = o->AddComponent<engine::SpriteRenderer>();
  sprite->size({1.5f, 1.5f});
  sprite->color(engine::Color(0, 0, 1, 0.5f));
  Step();
  struct Case {
    int32_t mask;
    int32_t drawn;
    uint8_t blue;
  };
  // The sprite is on layer 5, so only the mask with bit 5 draws it: blue at alpha 0.5 over black
  // is 0.5 × 255 = 127.5, expected as 128. Another layer's bit and an empty mask leave the buffer
  // as it was filled.
  for (const Case& c : std::vector<Case>{{1 << 5, 1, 128}, {1 << 4, 0, 0}, {0, 0, 0}}) {
    engine::PixelBuffer raw(160, 90);
    raw.Fill(engine::Color32{0, 0, 0, 255});
    EXPECT_EQ(QvBloomDrawContributingRenderers(*camera, c.mask, raw), c.drawn) << c.mask;
    EXPECT_NEAR(raw.Get(80, 45).b, c.blue, 1) << c.mask << ": blended over the buffer by its alpha";
    EXPECT_EQ(raw.Get(80, 45).a, 255) << c.mask;
  }
  // An untagged sprite outside those layers is not in the glow pass either.
  engine::PixelBuffer raw(160, 90);
  // Every layer bit is set, so the sprite is in view and the count of 0 can only come from its
  // having no tag. The buffer is left unfilled because only the count is read.
  camera->cullingMask(-1);
  EXPECT_EQ(QvBloomDrawTaggedRenderers(*camera, raw), 0);
}

// A glowing sprite 10 units away and a box on layer 6 in front of or behind it: the occluders'
// depth pass hides the glow where the box is nearer, and only for the layers it is given.
TEST_F(BloomGlowTagTest, TheOccludersDepthHidesTheGlowBehindThem) {
  // occluders is the number of boxes the depth pass should draw, which is not the number that hide
  // something: the box behind the glow still counts as 1.
  struct Case {
    const char* what;
    float boxZ;
    int32_t mask;
    int32_t occluders;
    uint8_t red;
  };
  // The sprite stands at 10, so depth at about 5 beats it and depth at about 15 does not. The last
  // case repeats the nearer box with a mask for layer 4 and expects the full glow.
  const std::vector<Case> cases = {{"a box in front hides the glow", 5.0f, 1 << 6, 1, 0},
                                   {"a box behind does not", 15.0f, 1 << 6, 1, 255},
                                   {"a layer outside the mask takes no depth", 5.0f, 1 << 4, 0, 255}};
  for (const Case& c : cases) {
    engine::Camera* camera = MakeEye();
    auto* glow = MakeGlow("Glow", engine::Color::white(), GlowType::OpauqeGlow, engine::Color(1, 0, 0, 1));
    engine::GameObject* box = engine::GameObject::Create("Box");
    box->layer(6);
    box->transform()->position({0, 0, c.boxZ});
    // The bounds take a centre and a full size. The sprite's 1.5 units cover about 12 pixels at
    // distance 10, or 8 per unit; at half that distance it is about 16 per unit, so the box covers
    // about 8 pixels, 76 to 84. Pixel 75 therefore still lies on the sprite but beside the box.
    box->AddComponent<engine::MeshRenderer>()->localBounds(engine::Bounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}});
    Step();
    engine::PixelBuffer raw(160, 90);
    raw.Fill(engine::Color32{0, 0, 0, 255});
    // This has to come before the glow pass, which tests against the depth left here, and uses the
    // same size as the raw buffer.
    EXPECT_EQ(QvBloomFillOccluderDepth(*camera, c.mask, 160, 90), c.occluders) << c.what;
    // The sprite is counted even in the case where the box hides its middle, as its edges are
    // still drawn.
    EXPECT_EQ(QvBloomDrawTaggedRenderers(*camera, raw), 1) << c.what;
    EXPECT_EQ(raw.Get(80, 45).r, c.red) << c.what;
    EXPECT_EQ(raw.Get(80, 45).g, 0) << c.what << ": the depth pass writes no colour";
    // Around the small box the glow is drawn.
    EXPECT_EQ(raw.Get(75, 45).r, 255) << c.what;
    // The depth is kept apart from the raw buffer, so refilling the buffer alone would leave the
    // box hiding the glow, here and in the next case.
    QvBloomClearOccluderDepth();
    raw.Fill(engine::Color32{0, 0, 0, 255});
    QvBloomDrawTaggedRenderers(*camera, raw);
    EXPECT_EQ(raw.Get(80, 45).r, 255) << c.what << ": a cleared depth hides nothing";
    engine::Object::Destroy(camera->gameObject());
    engine::Object::Destroy(glow->gameObject());
    engine::Object::Destroy(box);
    Step();
  }
}

// Mesh renderers glow too: a marked box 10 units away, with an unmarked box on layer 6 in front of
// or behind it as the occluder.
TEST_F(BloomGlowTagTest, AMarkedMeshGlowsUnlitInItsStyleBehindTheOccluders) {
  struct Case {
    const char* what;
    GlowType type;
    engine::Color glow;
    float occluderZ;  // 0: none
    uint8_t red;
  };
  // For the translucent box, the first face gives 0.5 × 255 = 127.5 and the second 0.5 × 255 + 0.5
  // × 127.5 = 191.25, hence 191. One face alone would give 128.
  const std::vector<Case> cases = {
      {"a flat glowing colour, unlit on every face", GlowType::OpauqeGlow, engine::Color(1, 0, 0, 1), 0.0f, 255},
      // Its front and its back face each blend half over the buffer.
      {"a translucent glow at half strength", GlowType::TransparentGlow, engine::Color(1, 0, 0, 0.5f), 0.0f, 191},
      {"an occluder in front hides it", GlowType::OpauqeGlow, engine::Color(1, 0, 0, 1), 5.0f, 0},
      {"an occluder behind does not", GlowType::OpauqeGlow, engine::Color(1, 0, 0, 1), 15.0f, 255},
  };
  for (const Case& c : cases) {
    engine::Camera* camera = MakeEye();
    engine::GameObject* model = engine::GameObject::Create("Model");
    model->transform()->position({0, 0, 10});
    model->transform()->eulerAngles({30, 40, 0});  // faces turned away from any light stay as bright
    auto* renderer = model->AddComponent<engine::MeshRenderer>();
    renderer->localBounds(engine::Bounds{{0, 0, 0}, {1.5f, 1.5f, 1.5f}});
    auto shared = std::make_shared<engine::Material>("body");
    renderer->sharedMaterial(shared);
    auto* tag = model->AddComponent<QvBloom_AdditionalRenderToBloomBuffer>();
    tag->type = c.type;
    tag->bloomColor = c.glow;
    // Stays null in the cases without an occluder, which is why the clean-up at the end tests it.
    engine::GameObject* box = nullptr;
    if (c.occluderZ > 0.0f) {
      box = engine::GameObject::Create("Box");
      box->layer(6);
      box->transform()->position({0, 0, c.occluderZ});
      box->AddComponent<engine::MeshRenderer>()->localBounds(engine::Bounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}});
    }
    Step();
    EXPECT_EQ(tag->mat, renderer->sharedMaterial()) << c.what << ": the renderer's own instance is marked";
    EXPECT_NE(tag->mat, shared) << c.what;
    EXPECT_EQ(QvBloomGlowTagStore::Find(shared.get()), nullptr) << c.what << ": the shared material stays unmarked";
    engine::PixelBuffer raw(160, 90);
    raw.Fill(engine::Color32{0, 0, 0, 255});
    // The mask takes layer 0 beside the box's layer 6, so meshes on layer 0 write their depth too;
    // a marked mesh among them has to pass against its own depth to glow.
    QvBloomFillOccluderDepth(*camera, (1 << 6) | 1, 160, 90);
    EXPECT_EQ(QvBloomDrawTaggedRenderers(*camera, raw), 1) << c.what;
    EXPECT_NEAR(raw.Get(80, 45).r, c.red, 1) << c.what;
    EXPECT_EQ(raw.Get(2, 2).r, 0) << c.what << ": outside the mesh the buffer stays black";
    QvBloomClearOccluderDepth();
    // No Step follows, so the tag has to go at the moment of disabling and not at the next late
    // update.
    tag->enabled(false);
    raw.Fill(engine::Color32{0, 0, 0, 255});
    EXPECT_EQ(QvBloomDrawTaggedRenderers(*camera, raw), 0) << c.what << ": unmarked when the component is off";
    engine::Object::Destroy(camera->gameObject());
    engine::Object::Destroy(model);
    if (box) engine::Object::Destroy(box);
    Step();
  }
}

TEST_F(BloomGlowTagTest, TheDepthPassCanWriteTheViewSpaceDepthIntoTheBuffersAlpha) {
  engine::Camera* camera = MakeEye();
  // With the far plane at 100, the expected alpha is 25 / 100 × 255 = 63.75, or 64. The distance
  // is that of the box's front face, 25.25 − 0.5 / 2 = 25, and not of its centre.
  camera->farClipPlane(100.0f);
  engine::GameObject* box = engine::GameObject::Create("Box");
  box->transform()->position({0, 0, 25.25f});
  // Its front face 25 units away.
  box->AddComponent<engine::MeshRenderer>()->localBounds(engine::Bounds{{0, 0, 0}, {4, 4, 0.5f}});
  Step();
  engine::PixelBuffer raw(160, 90);
  // The three different colour values would show a write to the colour, and alpha 255 is the
  // cleared state that stands for no occluder.
  raw.Fill(engine::Color32{10, 20, 30, 255});
  // The mask −1 has every layer bit set, so the box needs no layer of its own.
  EXPECT_EQ(QvBloomFillOccluderDepth(*camera, -1, 160, 90, &raw), 1);
  EXPECT_NEAR(raw.Get(80, 45).a, 64, 1) << "25 of 100 units";
  EXPECT_EQ(raw.Get(80, 45).r, 10) << "the colour stays";
  EXPECT_EQ(raw.Get(2, 2).a, 255) << "no occluder: the far plane";
}

// A black sprite marked to glow red: the scene shows nothing bright, so only the glow pass can
// put red on the screen, around the sprite as well as on it (less so behind an occluder).
TEST_F(BloomGlowTagTest, AMarkedBlackSpriteGlowsOnTheScreen) {
  // Builds the whole scene, renders one frame with post-processing, checks the bloom's counters
  // and returns the red values of the screen's middle row. It destroys all it made, so the rows of
  // two calls differ only through the two flags.
  const auto redRow = [&](bool marked, bool occluded) {
    engine::Camera* camera = MakeEye();
    engine::GameObject* eye = camera->gameObject();
    auto* framework = eye->AddComponent<QvGeneralPostProcessFramework>();
    framework->mainRTHeight = 1080;
    eye->AddComponent<QvTKPostProcessMaterialControl>();
    eye->AddComponent<Qv_PostProcessManager>();
    auto* bloom = eye->AddComponent<QvBloomDepthRTRenderer>();
    bloom->depthbufferFillMask_Optimized = 1 << 6;
    eye->AddComponent<QvBloomDepthMainRTCopy_CullingManager>();
    auto* glow = MakeGlow("Glow", engine::Color(0, 0, 0, 1), GlowType::OpauqeGlow, engine::Color(1, 0, 0, 1));
    // Switched off before the first Step, an unmarked sprite is never tagged.
    glow->enabled(marked);
    // A black box in front of the sprite's middle, on an occluder layer.
    engine::GameObject* box = engine::GameObject::Create("Box");
    // The box is in the scene either way and only changes its layer, 6 being in the bloom's depth
    // mask and 4 not. What the rows show of it as a plain black object is thus the same, and any
    // difference comes from the depth pass.
    box->layer(occluded ? 6 : 4);
    box->transform()->position({0, 0, 5});
    auto* boxRenderer = box->AddComponent<engine::MeshRenderer>();
    boxRenderer->localBounds(engine::Bounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}});
    boxRenderer->color(engine::Color(0, 0, 0, 1));
    // This first Step lets the new components start and the marker tag its material; the picture
    // is read from the second one.
    Step();
    // Both requests are made just before the Step whose picture is read.
    framework->forceThisFramePostProcess = true;
    engine::RenderPipeline::RequestPixels();
    Step();
    std::vector<uint8_t> row;
    const engine::PixelBuffer& screen = engine::ScreenBuffer::Get();
    for (int32_t x = 0; x < screen.width(); ++x) row.push_back(screen.Get(x, screen.height() / 2).r);
    // The counters tell apart a pass that did not run from one that ran but left no visible red.
    EXPECT_EQ(bloom->glowObjectsDrawn(), marked ? 1 : 0);
    EXPECT_EQ(bloom->occludersDepthDrawn(), occluded ? 1 : 0);
    EXPECT_EQ(bloom->tempRTCount(), 0u) << "every texture of the frame is given back in it";
    engine::Object::Destroy(eye);
    engine::Object::Destroy(box);
    engine::Object::Destroy(glow->gameObject());
    Step();
    return row;
  };
  // The three rows are taken under the same set-up, so glowing is compared with plain for the
  // glow, and occluded with glowing for the box's effect.
  const std::vector<uint8_t> plain = redRow(false, false);
  const std::vector<uint8_t> glowing = redRow(true, false);
  const std::vector<uint8_t> occluded = redRow(true, true);
  // Checked first because the lines below index the rows at up to 89.
  ASSERT_EQ(plain.size(), 160u);
  EXPECT_EQ(plain[80], 0) << "unmarked, the black sprite stays black";
  EXPECT_GT(glowing[80], 10) << "marked, its glow is added over it";
  // The sprite spans about 12 pixels around the centre: the halo reaches past its edge.
  EXPECT_GT(glowing[80 + 9], 0) << "the halo around the sprite";
  EXPECT_EQ(glowing[0], 0) << "far from the sprite the picture stays black";
  // Only less red is asked for, not none: the glow of the uncovered edges spreads over the middle
  // as well. The box covers about pixels 76 to 84 of the sprite's 74 to 86, which leaves a narrow
  // strip on each side to feed the halo.
  EXPECT_LT(occluded[80], glowing[80]) << "the box's depth keeps the glow off its middle";
  EXPECT_GT(occluded[80 + 9], 0) << "the sprite's edge beside the box still glows";
}

}  // namespace

namespace {

// A red sprite on a self-drawing layer, unmarked: only the self-drawing pass puts it into the glow.
TEST_F(BloomGlowTagTest, ASelfDrawingLayersSpriteGlowsOnTheScreen) {
  // Renders one frame like the test above, but with a sprite that has no marker and a layer mask
  // for the self-drawing pass; a mask of 0 turns that pass's contribution off.
  const auto redRow = [&](int32_t layerMask) {
    engine::Camera* camera = MakeEye();
    engine::GameObject* eye = camera->gameObject();
    auto* framework = eye->AddComponent<QvGeneralPostProcessFramework>();
    framework->mainRTHeight = 1080;
    eye->AddComponent<QvTKPostProcessMaterialControl>();
    eye->AddComponent<Qv_PostProcessManager>();
    auto* bloom = eye->AddComponent<QvBloomDepthRTRenderer>();
    // The sprite below is on layer 5, so 1 << 5 takes it in and 0 does not.
    bloom->contributeTobloomBufferOnlyObjectsLayerMask = layerMask;
    eye->AddComponent<QvBloomDepthMainRTCopy_CullingManager>();
    engine::GameObject* o = engine::GameObject::Create("Flare");
    o->layer(5);
    o->transform()->position({0, 0, 10});
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    sprite->size({1.5f, 1.5f});
    sprite->color(engine::Color(1, 0, 0, 1));
    Step();
    framework->forceThisFramePostProcess = true;
    engine::RenderPipeline::RequestPixels();
    Step();
    std::vector<uint8_t> row;
    const engine::PixelBuffer& screen = engine::ScreenBuffer::Get();
    for (int32_t x = 0; x < screen.width(); ++x) row.push_back(screen.Get(x, screen.height() / 2).r);
    EXPECT_EQ(bloom->contributingObjectsDrawn(), layerMask != 0 ? 1 : 0);
    engine::Object::Destroy(eye);
    engine::Object::Destroy(o);
    Step();
    return row;
  };
  // The sprite is red in the scene itself, so its own pixels prove nothing about the glow; the two
  // rows are compared just outside it.
  const std::vector<uint8_t> plain = redRow(0);
  const std::vector<uint8_t> glowing = redRow(1 << 5);
  ASSERT_EQ(plain.size(), 160u);
  ASSERT_EQ(plain[80], 255) << "the sprite is at the centre";
  // Walks right from the centre to the first pixel without red in the row that has no glow, which
  // is the sprite's edge. With a sprite of about 12 pixels that is near 86, and the halo is looked
  // for two pixels further on.
  size_t edge = 80;
  while (edge < plain.size() && plain[edge] > 0) ++edge;
  // Also stops the test if no edge was found, since edge would then equal the row's size and the
  // reads below would run past it.
  ASSERT_LT(edge + 2, plain.size());
  EXPECT_EQ(plain[edge + 2], 0) << "no glow without the layer in the mask";
  EXPECT_GT(glowing[edge + 2], 0) << "the halo around the sprite";
  // The far end of the row shows that the halo is local and the picture as a whole has not been
  // tinted.
  EXPECT_EQ(glowing[0], 0);
}

}  // namespace
