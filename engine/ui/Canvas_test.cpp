#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/object/LayerMask.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureLookup.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/CameraSpaceCanvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MaskClipping.h"
#include "engine/ui/SortingOverride.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/UIPainter.h"

namespace engine {
namespace {

class UiFrameTest : public testing::EngineFixture {};

TEST_F(UiFrameTest, ACanvasFindsItsRootAgainAfterEveryChangeOfWhatIsAboveIt) {
  GameObject* top = GameObject::CreateUI("Top");
  Canvas* outer = top->AddComponent<Canvas>();
  outer->scaleFactor(0.5f);
  GameObject* middle = GameObject::CreateUI("Middle", top->transform());
  GameObject* leaf = GameObject::CreateUI("Leaf", middle->transform());
  Canvas* inner = leaf->AddComponent<Canvas>();
  inner->scaleFactor(2.0f);
  GameObject* other = GameObject::CreateUI("Other");
  Canvas* elsewhere = other->AddComponent<Canvas>();
  elsewhere->scaleFactor(0.25f);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool innerIsRoot;
    float innerScale;
  };
  const Case cases[] = {
      {"under the top canvas", [] {}, false, 0.5f},
      {"moved out to the scene's top", [&] { leaf->transform()->SetParent(nullptr); }, true, 2.0f},
      {"moved under another canvas", [&] { leaf->transform()->SetParent(other->transform()); }, false, 0.25f},
      {"the canvas above it removed", [&] { Object::DestroyImmediate(elsewhere); }, true, 2.0f},
      {"a canvas added above it", [&] { other->AddComponent<Canvas>()->scaleFactor(4.0f); }, false, 4.0f},
      {"its parent moved under the first canvas", [&] { other->transform()->SetParent(middle->transform()); }, false, 0.5f},
  };
  for (const Case& c : cases) {
    (void)inner->isRootCanvas();  // asked before the change
    c.change();
    EXPECT_EQ(inner->isRootCanvas(), c.innerIsRoot) << c.what;
    EXPECT_FLOAT_EQ(inner->scaleFactor(), c.innerScale) << c.what;
    EXPECT_TRUE(outer->isRootCanvas()) << c.what;
  }
}

TEST_F(UiFrameTest, AnElementsScreenRectFollowsEveryChangeOfWhatIsAboveIt) {
  // Boxes hung from their parents' lower left corners by their own, so a rect reads as the sum of
  // the offsets above it.
  auto box = [](const char* name, Transform* parent, Vector2 at) {
    GameObject* go = GameObject::CreateUI(name, parent);
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    rt->anchorMin({0.0f, 0.0f});
    rt->anchorMax({0.0f, 0.0f});
    rt->pivot({0.0f, 0.0f});
    rt->sizeDelta({10.0f, 10.0f});
    rt->anchoredPosition(at);
    return go;
  };
  GameObject* screen = GameObject::CreateUI("Screen");
  screen->AddComponent<Canvas>();
  GameObject* middle = box("Middle", screen->transform(), {100.0f, 200.0f});
  GameObject* other = box("Other", screen->transform(), {10.0f, 20.0f});
  GameObject* leaf = box("Leaf", middle->transform(), {5.0f, 7.0f});
  auto* rt = dynamic_cast<RectTransform*>(leaf->transform());
  struct Case {
    const char* what;
    std::function<void()> change;
    Rect shown;
  };
  const Case cases[] = {
      {"under its first parent", [] {}, Rect(105, 207, 10, 10)},
      {"its parent moved", [&] { dynamic_cast<RectTransform*>(middle->transform())->anchoredPosition({300.0f, 50.0f}); },
       Rect(305, 57, 10, 10)},
      {"moved under another parent", [&] { leaf->transform()->SetParent(other->transform(), false); }, Rect(15, 27, 10, 10)},
      {"its parent taken out of the canvas", [&] { other->transform()->SetParent(nullptr, false); }, Rect(0, 0, 10, 10)},
      {"a canvas of twice the scale added to its parent",
       [&] { other->AddComponent<Canvas>()->scaleFactor(2.0f); }, Rect(10, 14, 20, 20)},
      {"that canvas removed and its parent put back", [&] {
         Object::DestroyImmediate(other->GetComponent<Canvas>());
         other->transform()->SetParent(screen->transform(), false);
       }, Rect(15, 27, 10, 10)},
  };
  for (const Case& c : cases) {
    (void)CanvasLayout::ScreenRectOf(rt);  // asked before the change
    c.change();
    EXPECT_EQ(CanvasLayout::ScreenRectOf(rt), c.shown) << c.what;
  }
}

// A graphic's canvas is the nearest one on its object or above it, however many other
// components and objects stand between, and none outside every canvas; asked again after its
// place changed, it answers for the new place.
TEST_F(UiFrameTest, AGraphicsCanvasIsTheNearestOneOnItOrAboveIt) {
  GameObject* outerGo = GameObject::Create("Outer");
  outerGo->AddComponent<CanvasGroup>();
  auto* outer = outerGo->AddComponent<Canvas>();
  GameObject* middle = GameObject::CreateUI("Middle", outerGo->transform());
  middle->AddComponent<Image>();
  middle->AddComponent<CanvasGroup>();
  GameObject* innerGo = GameObject::CreateUI("Inner", middle->transform());
  innerGo->AddComponent<Image>();
  auto* inner = innerGo->AddComponent<Canvas>();
  GameObject* deep = GameObject::CreateUI("Deep", innerGo->transform());
  auto* deepText = deep->AddComponent<Text>();
  auto* middleImage = middle->GetComponent<Image>();
  auto* innerImage = innerGo->GetComponent<Image>();
  GameObject* loose = GameObject::Create("Loose");
  auto* looseImage = loose->AddComponent<Image>();
  struct Case {
    const char* what;
    const Graphic* graphic;
    const Canvas* canvas;
  };
  const Case cases[] = {
      {"two objects under its canvas", deepText, inner},
      {"its canvas on its own object, after it", innerImage, inner},
      {"past other components to the outer canvas", middleImage, outer},
      {"outside every canvas", looseImage, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.graphic->canvas(), c.canvas) << c.what;
  loose->transform()->SetParent(middle->transform(), false);
  EXPECT_EQ(looseImage->canvas(), outer) << "moved under the outer canvas";
  Object::DestroyImmediate(inner);
  EXPECT_EQ(deepText->canvas(), outer) << "its own canvas taken away";
}

TEST_F(UiFrameTest, RebuildHookRunsEachFrameUntilTakenAway) {
  const int32_t before = Canvas::rebuildCount();
  StepFrames(2);
  EXPECT_EQ(Canvas::rebuildCount(), before + 2);
  auto kept = Canvas::willRenderCanvases();
  Canvas::willRenderCanvases(nullptr);
  StepFrames(2);
  EXPECT_EQ(Canvas::rebuildCount(), before + 2);
  Canvas::willRenderCanvases(kept);
  Step();
  EXPECT_EQ(Canvas::rebuildCount(), before + 3);
}

TEST_F(UiFrameTest, GuiPassKeepsTheLastFramesBoxes) {
  int frames = 0;
  const int32_t id = GUI::AddHandler([&] {
    if (++frames == 1) GUI::Box({0, 0, 10, 20}, "");
  });
  Step();
  ASSERT_EQ(GUI::drawnBoxes().size(), 1u);
  EXPECT_EQ(GUI::drawnBoxes()[0].position, (Rect{0, 0, 10, 20}));
  Step();
  EXPECT_TRUE(GUI::drawnBoxes().empty());
  GUI::RemoveHandler(id);
  Step();
  EXPECT_EQ(frames, 2);
}

// A template carries the UI toolkit's own parts: its canvas, scaler, group, images and texts with
// their colours and captions, and the painter draws the instance.
TEST_F(UiFrameTest, TemplatesCarryCanvasesImagesAndTextsThatThePainterDraws) {
  Screen::SetResolution(200, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("panel", R"(
name: Panel
rect: {sizeDelta: [400, 200]}
components:
  - {type: Canvas, fields: {sortingOrder: 3}}
  - {type: CanvasScaler, fields: {uiScaleMode: ScaleWithScreenSize, referenceResolution: [400, 200]}}
children:
  - name: Back
    rect: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
    components: [{type: Image, fields: {color: [0.2, 0.4, 0.8, 1], raycastTarget: false}}]
  - name: Faded
    rect: {anchorMin: [0, 0], anchorMax: [0, 0], sizeDelta: [40, 40], anchoredPosition: [20, 20]}
    components:
      - {type: CanvasGroup, fields: {alpha: 0}}
      - {type: Image, fields: {color: [1, 0, 0, 1]}}
  - name: Caption
    rect: {sizeDelta: [300, 60]}
    components: [{type: Text, fields: {text: HELLO, fontSize: 40, color: [1, 1, 1, 1]}}]
)",
                                   "panel.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  ASSERT_TRUE(go);
  Canvas* canvas = go->GetComponent<Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->sortingOrder(), 3);
  ASSERT_TRUE(go->GetComponent<CanvasScaler>());
  EXPECT_EQ(go->GetComponent<CanvasScaler>()->uiScaleMode(), CanvasScaler::ScaleMode::ScaleWithScreenSize);
  Text* caption = go->transform()->Find("Caption")->gameObject()->GetComponent<Text>();
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->text(), "HELLO");
  EXPECT_FALSE(go->transform()->Find("Back")->gameObject()->GetComponent<Image>()->raycastTarget());
  Step();

  PixelBuffer px(200, 100);
  UIPainter::PaintCanvases(px);
  Color32 corner = px.Get(195, 95);
  EXPECT_EQ(corner.r, 51);
  EXPECT_EQ(corner.g, 102);
  EXPECT_EQ(corner.b, 204);
  EXPECT_EQ(corner.a, 255);
  EXPECT_EQ(px.Get(10, 10).r, 51) << "a group of alpha 0 hides its image";
  int32_t ink = 0;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x)
      if (px.Get(x, y).r == 255 && px.Get(x, y).b == 255) ++ink;
  EXPECT_GT(ink, 50) << "the caption's glyphs";
  // A culled graphic is not drawn.
  auto* back = go->transform()->Find("Back")->gameObject()->GetComponent<Image>();
  MaskClipping::SetCulled(back, true);
  PixelBuffer culled(200, 100);
  UIPainter::PaintCanvases(culled);
  EXPECT_EQ(culled.Get(195, 95).a, 0) << "the culled back is left out";
  MaskClipping::SetCulled(back, false);

  EXPECT_FALSE(ObjectTemplate::Parse("bad", "name: B\ncomponents: [{type: Image, fields: {colour: [1, 1, 1, 1]}}]\n",
                                     "bad.yaml", error));
  EXPECT_NE(error.find("colour: no such field"), std::string::npos) << error;
}

// The frame's rebuild leaves the walk over the tree to the first reader: the scaler's factor and
// the root's own size are current after every frame, and the elements read show the tree as it
// stands at the read, also after a change made once the frame had ended.
TEST_F(UiFrameTest, TheFramesLayoutIsCurrentWhenReadAndTheRootIsSizedEveryFrame) {
  Screen::SetResolution(200, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("lazy", R"(
name: Lazy
rect: {sizeDelta: [1, 1]}
components:
  - {type: Canvas}
  - {type: CanvasScaler, fields: {uiScaleMode: ScaleWithScreenSize, referenceResolution: [400, 200]}}
children:
  - name: Box
    rect: {anchorMin: [0, 0], anchorMax: [0, 0], sizeDelta: [40, 40], anchoredPosition: [20, 20]}
    components: [{type: Image}]
)",
                                   "lazy.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  ASSERT_TRUE(go);
  Canvas* canvas = go->GetComponent<Canvas>();
  Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  auto* rootRect = dynamic_cast<RectTransform*>(go->transform());
  ASSERT_TRUE(rootRect);
  EXPECT_EQ(rootRect->sizeDelta(), (Vector2{400, 200}));
  auto* box = dynamic_cast<RectTransform*>(go->transform()->Find("Box"));
  ASSERT_TRUE(box);
  box->anchoredPosition({100, 50});
  const auto& elements = canvas->elements();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[1].rect, Rect(80, 30, 40, 40));
  Screen::SetResolution(400, 200);
  Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f) << "the scaler runs in every frame, read or not";
}

// A world-space canvas bound to a camera is drawn where the camera sees it: moving the camera
// (as a shake does) moves its picture the other way, a larger orthographic size shows it smaller,
// a perspective camera shows it by its distance; pointer hits and screen rectangles follow. A
// screen canvas drawn through the same camera stays where it is.
TEST_F(UiFrameTest, ACanvasInItsCamerasSpaceMovesAndScalesWithTheCamera) {
  Screen::SetResolution(200, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("stage", R"(
name: Scene
children:
  - name: Eye
    transform: {position: [0, 0, -10]}
    components: [{type: Camera, fields: {orthographic: true, orthographicSize: 50, clearFlags: Nothing}}]
  - name: World
    rect: {sizeDelta: [200, 100]}
    components: [{type: Canvas, fields: {renderMode: WorldSpace, worldCamera: Eye}}]
    children:
      - {name: Dot, rect: {sizeDelta: [20, 20]}, components: [{type: Image, fields: {color: [1, 0, 0, 1]}}]}
      - {name: Label, rect: {sizeDelta: [40, 20], anchoredPosition: [0, 30]}, components: [{type: Text, fields: {text: "A", fontSize: 10}}]}
  - name: Hud
    rect: {sizeDelta: [200, 100]}
    components: [{type: Canvas, fields: {renderMode: ScreenSpaceCamera, worldCamera: Eye, sortingOrder: 5}}]
    children:
      - {name: Mark, rect: {sizeDelta: [10, 10], anchoredPosition: [60, 0]}, components: [{type: Image, fields: {color: [0, 0, 1, 1], raycastTarget: false}}]}
)",
                                   "stage.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* root = tpl->Instantiate();
  ASSERT_TRUE(root);
  auto* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  Camera* eye = root->transform()->Find("Eye")->gameObject()->GetComponent<Camera>();
  Canvas* world = root->transform()->Find("World")->gameObject()->GetComponent<Canvas>();
  GameObject* dot = root->transform()->Find("World/Dot")->gameObject();
  ASSERT_TRUE(eye && world && dot);
  ASSERT_EQ(world->worldCamera(), eye);
  EXPECT_TRUE(IsCameraSpaceCanvas(*world));
  Step();

  // The red columns and whether the hud's mark is at its place, along the middle row.
  auto paint = [this] {
    ScreenBuffer::Clear(Color::clear());
    RenderPipeline::RequestPixels();
    Step();
    const PixelBuffer& px = ScreenBuffer::Get();
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < px.width(); ++x)
      if (px.Get(x, 50).r == 255) {
        if (first < 0) first = x;
        last = x;
      }
    return std::tuple{first, last, px.Get(160, 50).b == 255};
  };
  auto hit = [&](float x) {
    std::vector<RaycastResult> hits;
    events->RaycastAll({x, 50.0f}, hits);
    return !hits.empty() && hits.front().gameObject.Get() == dot;
  };
  struct Case {
    const char* what;
    Vector3 eyeAt;
    float size;
    bool orthographic;
    int32_t first, last;
  } cases[] = {
      {"the camera at rest: one unit a pixel", {0, 0, -10}, 50, true, 90, 109},
      {"the camera moved right by 30", {30, 0, -10}, 50, true, 60, 79},
      {"the camera moved left and down", {-25, 5, -10}, 50, true, 115, 134},
      {"twice the orthographic size", {0, 0, -10}, 100, true, 95, 104},
      {"a perspective camera seeing 100 units high at its distance", {0, 0, -50}, 90, false, 90, 109},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eye->transform()->position(c.eyeAt);
    eye->orthographic(c.orthographic);
    if (c.orthographic) eye->orthographicSize(c.size);
    else eye->fieldOfView(c.size);
    const auto [first, last, mark] = paint();
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_TRUE(mark) << "the screen canvas stays where it is";
    const float middle = (static_cast<float>(c.first) + static_cast<float>(c.last) + 1.0f) * 0.5f;
    EXPECT_TRUE(hit(middle)) << "hit where it is shown";
    EXPECT_FALSE(hit(middle + 30.0f));
    const Rect shown = CanvasLayout::ScreenRectOf(dynamic_cast<RectTransform*>(dot->transform()));
    EXPECT_NEAR(shown.x, static_cast<float>(c.first), 0.5f);
    EXPECT_NEAR(shown.xMax(), static_cast<float>(c.last + 1), 0.5f);
  }

  // Its texts are laid out in the pixels the camera shows a unit in, as its images are drawn.
  auto* label = root->transform()->Find("World/Label")->gameObject()->GetComponent<Text>();
  ASSERT_TRUE(label);
  eye->transform()->position({0, 0, -10});
  eye->orthographic(true);
  for (const float size : {50.0f, 100.0f, 25.0f}) {
    eye->orthographicSize(size);
    EXPECT_FLOAT_EQ(label->pixelsPerUnit(), 50.0f / size) << size;
  }
  eye->orthographicSize(50);
  eye->orthographic(false);

  // Behind a perspective camera, or with the camera off, the canvas shows nothing and takes no
  // press.
  eye->transform()->position({0, 0, 10});
  EXPECT_EQ(std::get<0>(paint()), -1);
  EXPECT_FALSE(hit(100.0f));
  eye->orthographic(true);
  eye->orthographicSize(50);
  eye->transform()->position({0, 0, -10});
  eye->enabled(false);
  EXPECT_EQ(std::get<0>(paint()), -1);
  EXPECT_FALSE(hit(100.0f));
}


// A canvas drawn through a camera follows the camera: the painter leaves out the layers outside
// its culling mask, and the whole canvas while the camera is off. Templates name layers and
// point the canvas at its camera.
TEST_F(UiFrameTest, ACanvasDrawnThroughACameraShowsOnlyTheLayersTheCameraDraws) {
  ASSERT_TRUE(LayerMask::Define(28, "PainterTestNumbers"));
  Screen::SetResolution(100, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("hud", R"(
name: Hud
rect: {sizeDelta: [100, 100]}
components:
  - {type: Canvas, fields: {renderMode: ScreenSpaceCamera, worldCamera: Eye}}
children:
  - name: Eye
    components: [{type: Camera, fields: {orthographic: true}}]
  - name: Back
    layer: UI
    rect: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
    components: [{type: Image, fields: {color: [0, 0, 1, 1]}}]
  - name: Number
    layer: PainterTestNumbers
    rect: {sizeDelta: [20, 20]}
    components: [{type: Image, fields: {color: [1, 0, 0, 1]}}]
)",
                                   "hud.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  ASSERT_TRUE(go);
  Camera* eye = go->transform()->Find("Eye")->gameObject()->GetComponent<Camera>();
  ASSERT_TRUE(eye);
  ASSERT_EQ(go->GetComponent<Canvas>()->worldCamera(), eye);
  EXPECT_TRUE(eye->orthographic());
  EXPECT_EQ(go->transform()->Find("Number")->gameObject()->layer(), 28);
  Step();

  // The camera draws its canvas into the screen in a frame whose pixels are asked for.
  eye->clearFlags(CameraClearFlags::Nothing);
  auto paint = [this] {
    ScreenBuffer::Clear(Color::clear());
    RenderPipeline::RequestPixels();
    Step();
    const PixelBuffer& px = ScreenBuffer::Get();
    return std::pair{px.Get(50, 50), px.Get(5, 5)};  // the number in the middle, the back at a corner
  };
  auto [number, back] = paint();
  EXPECT_EQ(number.r, 255);
  EXPECT_EQ(back.b, 255);

  eye->cullingMask(LayerMask::GetMask({"PainterTestNumbers"}));
  std::tie(number, back) = paint();
  EXPECT_EQ(number.r, 255) << "the number's layer is drawn";
  EXPECT_EQ(back, (Color32{0, 0, 0, 255})) << "the back's layer is not: the empty screen shows";

  eye->enabled(false);
  std::tie(number, back) = paint();
  // With no camera left over the screen it shows the empty screen's black, and none of the canvas.
  EXPECT_EQ(number, (Color32{0, 0, 0, 255})) << "nothing while the camera is off";

  EXPECT_FALSE(ObjectTemplate::Parse("bad", "name: B\nlayer: NoSuchLayer\n", "bad.yaml", error));
  EXPECT_NE(error.find("layer's name"), std::string::npos) << error;
}

// Layer names: the engine's own, the game's, and what cannot be named.
TEST(LayerMaskTest, NamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
  EXPECT_FALSE(LayerMask::Define(5, "Mine")) << "the engine's layers keep their names";
  EXPECT_FALSE(LayerMask::Define(32, "Mine"));
  EXPECT_TRUE(LayerMask::Define(30, "LayerTestA"));
  EXPECT_TRUE(LayerMask::Define(30, "LayerTestA")) << "naming it again the same way is harmless";
  EXPECT_FALSE(LayerMask::Define(31, "LayerTestA")) << "one name, one layer";
  EXPECT_FALSE(LayerMask::Define(30, "LayerTestB")) << "a named layer keeps its name";
  EXPECT_EQ(LayerMask::LayerToName(30), "LayerTestA");
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  EXPECT_EQ(LayerMask::GetMask({"UI", "LayerTestA", "Nowhere"}), (1 << 5) | (1 << 30));
  EXPECT_TRUE(LayerMask::Contains(-1, 31));
  EXPECT_FALSE(LayerMask::Contains(1 << 5, 4));
  EXPECT_FALSE(LayerMask::Contains(-1, 32));
}

// An image whose sprite carries pixels shows them over its rectangle, tinted by its colour (the
// sprite's bottom row at the bottom); a sprite without pixels leaves the flat colour.
TEST_F(UiFrameTest, AnImageShowsItsSpritesPixelsTintedElseItsColour) {
  Screen::SetResolution(100, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("art", R"(
name: Art
rect: {sizeDelta: [100, 100]}
components: [{type: Canvas}]
children:
  - name: Picture
    rect: {sizeDelta: [40, 40]}
    components: [{type: Image, fields: {color: [1, 1, 1, 1]}}]
)",
                                   "art.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  Image* image = go->transform()->Find("Picture")->gameObject()->GetComponent<Image>();
  ASSERT_TRUE(image);
  // Two rows: red at the bottom, green on top.
  auto texture = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false);
  for (int32_t x = 0; x < 2; ++x) {
    texture->SetPixel(x, 0, Color(1, 0, 0, 1));
    texture->SetPixel(x, 1, Color(0, 1, 0, 1));
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->rect = Rect(0, 0, 2, 2);
  sprite->texture = texture;
  image->sprite(sprite);
  Step();
  auto paint = [] {
    PixelBuffer px(100, 100);
    UIPainter::PaintCanvases(px);
    return std::tuple{px.Get(50, 35), px.Get(50, 65), px.Get(5, 5)};
  };
  auto [low, high, outside] = paint();
  EXPECT_EQ(low, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(high, (Color32{0, 255, 0, 255}));
  EXPECT_EQ(outside.a, 0) << "nothing outside the image";

  image->color(Color(0.5f, 0.5f, 0.5f, 1));
  std::tie(low, high, outside) = paint();
  EXPECT_EQ(low, (Color32{128, 0, 0, 255})) << "tinted by the image's colour";

  // A bar drawn with a picture shows the share its fill gives, from the left.
  image->color(Color(1, 1, 1, 1));
  image->fillAmount(0.5f);
  {
    PixelBuffer px(100, 100);
    UIPainter::PaintCanvases(px);
    EXPECT_EQ(px.Get(40, 35), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(px.Get(60, 35).a, 0) << "nothing past the fill";
  }
  image->fillAmount(1.0f);

  image->sprite(std::make_shared<Sprite>());
  image->color(Color(0, 0, 1, 1));
  std::tie(low, high, outside) = paint();
  EXPECT_EQ(low, (Color32{0, 0, 255, 255})) << "a sprite without pixels: the flat colour";
}

// A sprite packed against its neighbour in an atlas draws only its own texels, at its edges too,
// wherever its rectangle lands on the screen's pixels: the edge rows never blend in the row of
// the sprite above it.
TEST_F(UiFrameTest, AnAtlasSpriteNeverBlendsInItsNeighboursTexels) {
  Screen::SetResolution(100, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("atlas", R"(
name: Atlas
rect: {sizeDelta: [100, 100]}
components: [{type: Canvas}]
children:
  - name: Picture
    rect: {sizeDelta: [40, 40]}
    components: [{type: Image, fields: {color: [1, 1, 1, 1]}}]
)",
                                   "atlas.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  auto* rect = dynamic_cast<RectTransform*>(go->transform()->Find("Picture"));
  Image* image = rect ? rect->gameObject()->GetComponent<Image>() : nullptr;
  ASSERT_TRUE(image);
  // A 6 x 4 atlas: the sprite is its bottom left 4 x 2, red and green columns; a blue sprite above it
  // and a white one to its right share its edges.
  auto texture = std::make_shared<Texture2D>(6, 4, TextureFormat::RGBA32, false);
  for (int32_t x = 0; x < 6; ++x)
    for (int32_t y = 0; y < 4; ++y)
      texture->SetPixel(x, y, x >= 4 ? Color(1, 1, 1, 1) : y >= 2 ? Color(0, 0, 1, 1) : x < 2 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1));
  auto sprite = std::make_shared<Sprite>();
  sprite->rect = Rect(0, 0, 4, 2);
  sprite->texture = texture;
  image->sprite(sprite);
  const struct {
    Vector2 at;
    Vector2 size;
  } cases[] = {{{0, 0}, {40, 40}}, {{0.4f, 0.45f}, {40, 40}}, {{-0.3f, 0.7f}, {37.5f, 19.2f}}, {{0.2f, -0.45f}, {8.6f, 6.6f}}};
  for (const auto& c : cases) {
    rect->anchoredPosition(c.at);
    rect->sizeDelta(c.size);
    Step();
    PixelBuffer px(100, 100);
    UIPainter::PaintCanvases(px);
    int32_t drawn = 0;
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 100; ++x) {
        const Color32 p = px.Get(x, y);
        if (p.a == 0) continue;
        ++drawn;
        ASSERT_EQ(p.b, 0) << "a neighbour's texel at (" << x << ", " << y << ") of an image at " << c.at.x << ", " << c.at.y
                          << " sized " << c.size.x << " x " << c.size.y;
      }
    EXPECT_GT(drawn, 0) << "the picture is drawn";
  }
}

// A raw image whose material cross-fades shows its picture blending into the incoming one by the
// progress, or, with a map, turning where the map's value is below the progress; without either
// pass on, the picture alone.
TEST_F(UiFrameTest, ARawImageCrossFadesThroughItsMaterial) {
  Screen::SetResolution(100, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("bg", R"(
name: Bg
rect: {sizeDelta: [100, 100]}
components: [{type: Canvas}]
children:
  - name: Picture
    rect: {sizeDelta: [100, 100]}
    components: [{type: RawImage, fields: {color: [1, 1, 1, 1]}}]
)",
                                   "bg.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  RawImage* image = go->transform()->Find("Picture")->gameObject()->GetComponent<RawImage>();
  ASSERT_TRUE(image);
  auto flat = [](const char* name, int32_t w, const std::vector<Color>& columns) {
    auto t = std::make_shared<Texture2D>(w, 1, TextureFormat::RGBA32, false);
    t->name(name);
    for (int32_t x = 0; x < w; ++x) t->SetPixel(x, 0, columns[static_cast<size_t>(x) % columns.size()]);
    return t;
  };
  auto old = flat("bg_old", 4, {Color(1, 0, 0, 1)});
  auto next = flat("bg_new", 4, {Color(0, 0, 1, 1)});
  // The wipe's map: the left half turns first.
  auto map = flat("bg_map", 4, {Color(0, 0, 0, 1), Color(0, 0, 0, 1), Color(1, 1, 1, 1), Color(1, 1, 1, 1)});
  for (const auto& t : {old, next, map}) TextureLookup::Register(t);
  image->texture(old);
  auto material = std::make_shared<Material>("StoryBackground");
  material->SetTexture("_NewBGTex", next->name());
  material->SetTexture("_CrossFadeMap", map->name());
  material->SetFloat("_t01", 0.5f);
  image->material(material);
  Step();
  auto paint = [] {
    PixelBuffer px(100, 100);
    UIPainter::PaintCanvases(px);
    return std::pair{px.Get(12, 50), px.Get(87, 50)};
  };
  struct Case {
    const char* keyword;
    Color32 left, right;
  } cases[] = {
      {"JustOutput", {255, 0, 0, 255}, {255, 0, 0, 255}},
      {"CrossFade", {128, 0, 128, 255}, {128, 0, 128, 255}},
      {"MapCrossFade", {0, 0, 255, 255}, {255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    for (const char* k : {"JustOutput", "CrossFade", "MapCrossFade"}) material->DisableKeyword(k);
    material->EnableKeyword(c.keyword);
    const auto [left, right] = paint();
    EXPECT_NEAR(left.r, c.left.r, 1);
    EXPECT_NEAR(left.b, c.left.b, 1);
    EXPECT_NEAR(right.r, c.right.r, 1);
    EXPECT_NEAR(right.b, c.right.b, 1);
  }
  material->SetFloat("_t01", 1.0f);
  EXPECT_EQ(paint().second, (Color32{0, 0, 255, 255})) << "at the end the map's last part has turned too";
}

// A map picture opens area by area through its material's masks: the open part shows the picture,
// the rest the hidden-area picture; while a reveal runs its own mask opens its part by the share
// reached; the whole fades with "_Alpha", and a plain image of the same sprite is left as it is.
TEST_F(UiFrameTest, AMapPictureShowsOnlyWhatItsMasksOpen) {
  Screen::SetResolution(100, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("map", R"(
name: MapCanvas
rect: {sizeDelta: [100, 100]}
components: [{type: Canvas}]
children:
  - name: Map
    rect: {sizeDelta: [100, 100]}
    components: [{type: Image, fields: {color: [1, 1, 1, 1]}}]
)",
                                   "map.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  Image* image = go->transform()->Find("Map")->gameObject()->GetComponent<Image>();
  ASSERT_TRUE(image);
  auto flat = [](const char* name, const std::vector<Color>& columns) {
    auto t = std::make_shared<Texture2D>(static_cast<int32_t>(columns.size()), 1, TextureFormat::RGBA32, false);
    t->name(name);
    for (size_t x = 0; x < columns.size(); ++x) t->SetPixel(static_cast<int32_t>(x), 0, columns[x]);
    return t;
  };
  const Color white(1, 1, 1, 1), black(0, 0, 0, 1);
  auto picture = flat("map_picture", {Color(1, 0, 0, 1)});
  auto shown = flat("map_mask_shown", {white, black, black});     // the left third is open
  auto extra = flat("map_mask_extra", {white, white, black});     // the reveal opens the middle too
  auto hidden = flat("map_hidden", {Color(0, 0, 1, 1)});
  for (const auto& t : {shown, extra, hidden}) TextureLookup::Register(t);
  auto sprite = std::make_shared<Sprite>();
  sprite->rect = Rect(0, 0, 1, 1);
  sprite->texture = picture;
  image->sprite(sprite);
  auto paint = [] {
    PixelBuffer px(100, 100);
    UIPainter::PaintCanvases(px);
    return std::tuple{px.Get(16, 50), px.Get(50, 50), px.Get(84, 50)};
  };
  Step();
  auto [left, middle, right] = paint();
  EXPECT_EQ(right, (Color32{255, 0, 0, 255})) << "without the map's material the picture is plain";

  auto material = std::make_shared<Material>("Map");
  material->SetTexture("_MapShowAreaTex", shown->name());
  material->SetTexture("_ExtraMapShowAreaTex", extra->name());
  material->SetTexture("_MapHiddingTex", hidden->name());
  material->SetFloat("_ExtraMapShowDataPercentage", 0.5f);
  material->SetFloat("_Alpha", 1.0f);
  image->material(material);
  struct Case {
    const char* what;
    bool revealing;
    float alpha;
    Color32 left, middle, right;
  } cases[] = {
      {"the shown mask alone", false, 1.0f, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}},
      {"half way through a reveal", true, 1.0f, {255, 0, 0, 255}, {128, 0, 128, 255}, {0, 0, 255, 255}},
      {"faded half out", false, 0.5f, {128, 0, 0, 128}, {0, 0, 128, 128}, {0, 0, 128, 128}},
      {"faded out", false, 0.0f, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.revealing) material->EnableKeyword("_ShouldMaxExtraMask");
    else material->DisableKeyword("_ShouldMaxExtraMask");
    material->SetFloat("_Alpha", c.alpha);
    std::tie(left, middle, right) = paint();
    for (auto [got, want] : {std::pair{left, c.left}, std::pair{middle, c.middle}, std::pair{right, c.right}}) {
      EXPECT_NEAR(got.r, want.r, 2);
      EXPECT_NEAR(got.b, want.b, 2);
      EXPECT_NEAR(got.a, want.a, 2);
    }
  }
}

// A picture turned a quarter in the screen's plane is drawn turned about its pivot: a tall
// picture lies across, its bottom row to the right for a counter-clockwise turn.
TEST_F(UiFrameTest, AnImageTurnedAQuarterLiesOnItsSide) {
  Screen::SetResolution(100, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("turned", R"(
name: Turned
rect: {sizeDelta: [100, 100]}
components: [{type: Canvas}]
children:
  - name: Picture
    rect: {sizeDelta: [20, 60]}
    components: [{type: Image, fields: {color: [1, 1, 1, 1]}}]
)",
                                   "turned.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  Transform* picture = go->transform()->Find("Picture");
  Image* image = picture->gameObject()->GetComponent<Image>();
  ASSERT_TRUE(image);
  auto texture = std::make_shared<Texture2D>(1, 2, TextureFormat::RGBA32, false);
  texture->SetPixel(0, 0, Color(1, 0, 0, 1));
  texture->SetPixel(0, 1, Color(0, 1, 0, 1));
  auto sprite = std::make_shared<Sprite>();
  sprite->rect = Rect(0, 0, 1, 2);
  sprite->texture = texture;
  image->sprite(sprite);
  // At (x, y): upright, the picture's bottom, its top, beside it and above it.
  auto paint = [] {
    PixelBuffer px(100, 100);
    UIPainter::PaintCanvases(px);
    return std::tuple{px.Get(50, 25), px.Get(50, 75), px.Get(25, 50), px.Get(75, 50)};
  };
  Step();
  auto [bottom, top, left, right] = paint();
  EXPECT_EQ(bottom, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(top, (Color32{0, 255, 0, 255}));
  EXPECT_EQ(left.a, 0);
  EXPECT_EQ(right.a, 0);

  picture->localEulerAngles({0, 0, 90});
  Step();
  std::tie(bottom, top, left, right) = paint();
  EXPECT_EQ(bottom.a, 0) << "nothing where the upright picture stood";
  EXPECT_EQ(top.a, 0);
  EXPECT_EQ(right, (Color32{255, 0, 0, 255})) << "the bottom row turned to the right";
  EXPECT_EQ(left, (Color32{0, 255, 0, 255}));

  picture->localEulerAngles({0, 0, -90});
  Step();
  std::tie(bottom, top, left, right) = paint();
  EXPECT_EQ(left, (Color32{255, 0, 0, 255})) << "turned the other way, to the left";
  EXPECT_EQ(right, (Color32{0, 255, 0, 255}));

  // A plain colour turns as a picture does.
  image->sprite(nullptr);
  picture->localEulerAngles({0, 0, 90});
  Step();
  std::tie(bottom, top, left, right) = paint();
  EXPECT_EQ(bottom.a, 0) << "a plain image leaves where it stood upright";
  EXPECT_EQ(top.a, 0);
  EXPECT_EQ(left, (Color32{255, 255, 255, 255})) << "and lies across";
  EXPECT_EQ(right, (Color32{255, 255, 255, 255}));
}

// A negative scale mirrors the picture along that axis (a fold-out arrow points up or down by
// its y scale alone), for a picture of its parent's mirrored scale as for its own, and for a raw
// image as for a sprite.
TEST_F(UiFrameTest, ANegativeScaleMirrorsThePicture) {
  Screen::SetResolution(100, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("mirrored", R"(
name: Mirrored
rect: {sizeDelta: [100, 100]}
components: [{type: Canvas}]
children:
  - name: Wrap
    rect: {sizeDelta: [60, 60]}
    children:
      - name: Picture
        rect: {sizeDelta: [60, 60]}
        components: [{type: Image, fields: {color: [1, 1, 1, 1]}}]
      - name: Raw
        rect: {sizeDelta: [60, 60]}
        components: [{type: RawImage, fields: {color: [1, 1, 1, 1]}}]
)",
                                   "mirrored.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  Transform* wrap = go->transform()->Find("Wrap");
  Transform* picture = wrap->Find("Picture");
  Transform* rawObject = wrap->Find("Raw");
  // Bottom left red, bottom right green, top left blue, top right white.
  auto texture = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false);
  texture->SetPixel(0, 0, Color(1, 0, 0, 1));
  texture->SetPixel(1, 0, Color(0, 1, 0, 1));
  texture->SetPixel(0, 1, Color(0, 0, 1, 1));
  texture->SetPixel(1, 1, Color(1, 1, 1, 1));
  auto sprite = std::make_shared<Sprite>();
  sprite->rect = Rect(0, 0, 2, 2);
  sprite->texture = texture;
  picture->gameObject()->GetComponent<Image>()->sprite(sprite);
  rawObject->gameObject()->GetComponent<RawImage>()->texture(texture);
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  // The corners drawn at the bottom left and the top right of the 60 px square.
  auto paint = [] {
    PixelBuffer px(100, 100);
    UIPainter::PaintCanvases(px);
    return std::pair{px.Get(30, 30), px.Get(70, 70)};
  };
  struct Case {
    const char* what;
    Transform* scaled;
    bool showRaw;
    Vector3 scale;
    Color32 bottomLeft, topRight;
  };
  const Case cases[] = {
      {"upright", picture, false, {1, 1, 1}, red, white},
      {"y mirrored", picture, false, {1, -1, 1}, blue, green},
      {"x mirrored", picture, false, {-1, 1, 1}, green, blue},
      {"both mirrored", picture, false, {-1, -1, 1}, white, red},
      {"the parent mirrored in y", wrap, false, {1, -1, 1}, blue, green},
      {"a raw image mirrored in y", rawObject, true, {1, -1, 1}, blue, green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    picture->gameObject()->SetActive(!c.showRaw);
    rawObject->gameObject()->SetActive(c.showRaw);
    for (Transform* t : {wrap, picture, rawObject}) t->localScale({1, 1, 1});
    c.scaled->localScale(c.scale);
    Step();
    auto [bottomLeft, topRight] = paint();
    EXPECT_EQ(bottomLeft, c.bottomLeft);
    EXPECT_EQ(topRight, c.topRight);
  }
}

// A turned element carries its children round its pivot, as a dial carries its marks: the
// layout, the element's own rectangle on its own and the pointer's hit all find a child where the
// turn took it, and a label that undoes its parent's turn is drawn upright there.
TEST_F(UiFrameTest, ATurnedElementCarriesItsChildrenRoundItsPivot) {
  Screen::SetResolution(200, 200);
  std::string error;
  auto tpl = ObjectTemplate::Parse("dial", R"(
name: Dial
rect: {sizeDelta: [200, 200]}
components: [{type: Canvas}]
children:
  - name: Ring
    rect: {sizeDelta: [100, 100], anchoredPosition: [10, 0]}
    children:
      - name: Mark
        rect: {sizeDelta: [20, 10], anchoredPosition: [0, 50]}
        components: [{type: Image, fields: {color: [1, 0, 0, 1]}}]
        children:
          - name: Tip
            rect: {sizeDelta: [4, 4], anchoredPosition: [0, 20]}
            components: [{type: Image, fields: {color: [0, 0, 1, 1]}}]
)",
                                   "dial.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  ASSERT_TRUE(go);
  Transform* ring = go->transform()->Find("Ring");
  auto* mark = dynamic_cast<RectTransform*>(go->transform()->Find("Ring/Mark"));
  auto* tip = dynamic_cast<RectTransform*>(go->transform()->Find("Ring/Mark/Tip"));
  ASSERT_TRUE(ring && mark && tip);
  const Vector2 pivot{110, 100};  // the ring's pivot on the canvas
  struct Case {
    float ring, mark;
    Vector2 markAt, tipAt;  // centres, from the ring's pivot
  };
  const Case cases[] = {
      {0, 0, {0, 50}, {0, 70}},
      {90, 0, {-50, 0}, {-70, 0}},
      {180, 0, {0, -50}, {0, -70}},
      {270, 0, {50, 0}, {70, 0}},
      {-90, 0, {50, 0}, {70, 0}},
      {45, 0, {-35.3553f, 35.3553f}, {-49.4975f, 49.4975f}},
      // The mark undoes the ring's turn: it sits where the ring took it, its tip above it.
      {90, -90, {-50, 0}, {-50, 20}},
  };
  Canvas* canvas = go->GetComponent<Canvas>();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ring " << c.ring << ", mark " << c.mark);
    ring->localEulerAngles({0, 0, c.ring});
    mark->localEulerAngles({0, 0, c.mark});
    Step();
    const Vector2 markAt = pivot + c.markAt, tipAt = pivot + c.tipAt;
    for (auto [rt, at, size] : {std::tuple{mark, markAt, Vector2{20, 10}}, std::tuple{tip, tipAt, Vector2{4, 4}}}) {
      const Rect own = CanvasLayout::CanvasRectOf(rt);
      EXPECT_NEAR(own.center().x, at.x, 0.01f) << rt->gameObject()->name();
      EXPECT_NEAR(own.center().y, at.y, 0.01f) << rt->gameObject()->name();
      EXPECT_NEAR(own.width, size.x, 0.01f) << "the box stays upright";
      bool laidOut = false;
      for (const UIElement& e : canvas->elements())
        if (e.rectTransform == rt) {
          laidOut = true;
          EXPECT_NEAR(e.rect.center().x, at.x, 0.01f) << "the frame's pass agrees with the element's own rect";
          EXPECT_NEAR(e.rect.center().y, at.y, 0.01f);
        }
      EXPECT_TRUE(laidOut);
    }
    std::vector<RaycastResult> hits;
    EventSystem::Raycast(markAt, hits);
    ASSERT_FALSE(hits.empty()) << "the press lands where the mark is shown";
    EXPECT_EQ(hits.front().gameObject.Get(), mark->gameObject());
    if (c.mark == -90.0f) {
      PixelBuffer px(200, 200);
      UIPainter::PaintCanvases(px);
      const int32_t x = static_cast<int32_t>(markAt.x), y = static_cast<int32_t>(markAt.y);
      EXPECT_EQ(px.Get(x + 8, y), (Color32{255, 0, 0, 255})) << "upright: wider than tall";
      EXPECT_EQ(px.Get(x, y + 7).a, 0);
    }
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

class SortingOverrideTest : public testing::EngineFixture {};

// A card held up over the later panels: its elements draw after the rest of their canvas, lower
// orders first, and fall back into place when the override goes.
TEST_F(SortingOverrideTest, ALiftedElementDrawsOverLaterPanelsUntilItsOverrideGoes) {
  Screen::SetResolution(100, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("deck", R"(
name: Deck
rect: {sizeDelta: [100, 100]}
components: [{type: Canvas}]
children:
  - name: List
    rect: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
    children:
      - name: Card
        rect: {sizeDelta: [40, 40]}
        components: [{type: Image, fields: {color: [1, 0, 0, 1]}}]
        children:
          - {name: Name, rect: {sizeDelta: [10, 10]}, components: [{type: Image, fields: {color: [0, 1, 0, 1]}}]}
      - name: Other
        rect: {sizeDelta: [20, 20], anchoredPosition: [30, 30]}
        components: [{type: Image, fields: {color: [1, 1, 0, 1]}}]
  - name: Panel
    rect: {sizeDelta: [60, 60]}
    components: [{type: Image, fields: {color: [0, 0, 1, 1]}}]
)",
                                   "deck.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  ASSERT_TRUE(go);
  Canvas* canvas = go->GetComponent<Canvas>();
  auto order = [&] {
    canvas->Relayout();
    std::vector<std::string> names;
    for (const UIElement& e : canvas->elements())
      if (e.graphic) names.push_back(e.gameObject->name());
    return names;
  };
  auto middle = [&] {
    PixelBuffer px(100, 100);
    UIPainter::PaintCanvases(px);
    return px.Get(50, 50);
  };
  EXPECT_EQ(order(), (std::vector<std::string>{"Card", "Name", "Other", "Panel"}));
  EXPECT_EQ(middle().b, 255) << "the panel covers the card";

  GameObject* card = go->transform()->Find("List/Card")->gameObject();
  auto* lift = card->AddComponent<SortingOverride>();
  lift->sortingOrder(5);
  auto* other = go->transform()->Find("List/Other")->gameObject()->AddComponent<SortingOverride>();
  other->sortingOrder(9);
  EXPECT_EQ(order(), (std::vector<std::string>{"Panel", "Card", "Name", "Other"})) << "lifted, lower orders first, each in its own order";
  EXPECT_EQ(middle().g, 255) << "the card's name is drawn over the panel";
  other->sortingOrder(1);
  EXPECT_EQ(order(), (std::vector<std::string>{"Panel", "Other", "Card", "Name"}));
  other->enabled(false);
  EXPECT_EQ(order(), (std::vector<std::string>{"Other", "Panel", "Card", "Name"})) << "a disabled override lifts nothing";

  Object::DestroyImmediate(lift);
  Object::DestroyImmediate(other);
  EXPECT_EQ(order(), (std::vector<std::string>{"Card", "Name", "Other", "Panel"})) << "back in place";
  EXPECT_EQ(SortingOverride::liveCount(), 0);
}

// A panel raised over a later sibling by a canvas of its own: only with its sorting overridden
// and an order above its root's; at the root's order it draws where it stands.
TEST_F(SortingOverrideTest, ANestedCanvasOverridingItsSortingRaisesItsPanelByItsOrder) {
  Screen::SetResolution(100, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("pages", R"(
name: Pages
rect: {sizeDelta: [100, 100]}
components: [{type: Canvas}]
children:
  - name: Page
    rect: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
    children:
      - name: Detail
        rect: {sizeDelta: [40, 40]}
        components: [{type: Canvas, fields: {overrideSorting: true}}, {type: Image, fields: {color: [1, 0, 0, 1]}}]
        children:
          - {name: Card, rect: {sizeDelta: [10, 10]}, components: [{type: Image, fields: {color: [0, 1, 0, 1]}}]}
  - name: Shared
    rect: {sizeDelta: [60, 60]}
    components: [{type: Image, fields: {color: [0, 0, 1, 1]}}]
)",
                                   "pages.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  ASSERT_TRUE(go);
  Canvas* canvas = go->GetComponent<Canvas>();
  Canvas* detail = go->transform()->Find("Page/Detail")->gameObject()->GetComponent<Canvas>();
  ASSERT_TRUE(detail && detail->overrideSorting());
  canvas->scaleFactor(0.5f);
  EXPECT_FLOAT_EQ(detail->scaleFactor(), 0.5f) << "its texts are sized in the root's units";
  auto order = [&] {
    canvas->Relayout();
    std::vector<std::string> names;
    for (const UIElement& e : canvas->elements())
      if (e.graphic) names.push_back(e.gameObject->name());
    return names;
  };
  struct Case {
    bool overrideSorting;
    int32_t order;
    std::vector<std::string> drawn;
  };
  const Case cases[] = {
      {true, 0, {"Detail", "Card", "Shared"}},
      {true, 1, {"Shared", "Detail", "Card"}},
      {false, 1, {"Detail", "Card", "Shared"}},
  };
  for (const Case& c : cases) {
    detail->overrideSorting(c.overrideSorting);
    detail->sortingOrder(c.order);
    EXPECT_EQ(order(), c.drawn) << "override " << c.overrideSorting << ", order " << c.order;
  }
  detail->overrideSorting(true);
  detail->enabled(false);
  EXPECT_EQ(order(), (std::vector<std::string>{"Detail", "Card", "Shared"})) << "a disabled canvas raises nothing";
}

// An image's outline frames it in the outline's colour, its distance out on every side, under the
// image itself (an empty slot's edge); a faded image fades its outline with it.
TEST_F(UiFrameTest, AnImagesOutlineFramesItUnderTheImage) {
  Screen::SetResolution(200, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("slot", R"(
name: Root
rect: {sizeDelta: [200, 100]}
components: [{type: Canvas}]
children:
  - name: Slot
    rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], sizeDelta: [60, 40]}
    components:
      - {type: Image, fields: {color: [1, 1, 1, 1], raycastTarget: false}}
      - {type: Outline, fields: {effectColor: [1, 0, 0, 1], effectDistance: [4, -4]}}
)",
                                   "slot.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* root = tpl->Instantiate();
  Image* slot = root->transform()->Find("Slot")->gameObject()->GetComponent<Image>();
  for (const float alpha : {1.0f, 0.5f}) {
    slot->color(Color(1, 1, 1, alpha));
    Step();
    PixelBuffer px(200, 100);
    UIPainter::PaintCanvases(px);
    const std::string what = alpha < 1.0f ? "a half faded image" : "an opaque image";
    // Over the black screen: the image's white over its outline at the slot's middle.
    EXPECT_NEAR(px.Get(100, 50).g, 255.0f * alpha, 1.0f) << what << ": the image lies over its outline";
    // The slot covers x 70..130, y 30..70; its frame reaches 4 pixels further out, two of the
    // four moved copies over an edge's middle, one over a corner.
    struct Point {
      int32_t x, y, copies;
    };
    for (const Point p : {Point{67, 50, 2}, Point{132, 50, 2}, Point{100, 27, 2}, Point{100, 72, 2}, Point{67, 27, 1}, Point{132, 72, 1}}) {
      const Color32 got = px.Get(p.x, p.y);
      EXPECT_NEAR(got.r, 255.0f * (1.0f - std::pow(1.0f - alpha, static_cast<float>(p.copies))), 2.0f) << what << " at " << p.x << "," << p.y;
      EXPECT_EQ(got.g, 0) << what << " at " << p.x << "," << p.y;
    }
    EXPECT_EQ(px.Get(64, 50).r, 0) << what << ": no further than its distance";
    EXPECT_EQ(px.Get(100, 75).r, 0) << what << ": no further than its distance";
  }
}

}  // namespace
}  // namespace engine
