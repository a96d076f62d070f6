// The model view of a raw image: the models under its holder, on the "UI" layer, reach the image's
// texture at the image's size in screen pixels, centred on the holder; what is on another layer
// or elsewhere stays out; a disabled or destroyed view hands its texture back. A lent camera with
// a rig of its own draws its scene through the image onto the screen, unmoved, and gets its
// screen back when the view hides.
#include "graphics/scene/CModelRawImageView.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/LayerMask.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIPainter.h"

namespace {

class ModelRawImageViewTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Screen::SetResolution(200, 100);
    canvasGo = engine::GameObject::CreateUI("Canvas");
    canvasGo->AddComponent<engine::Canvas>()->scaleFactor(2.0f);
    auto* canvasRect = dynamic_cast<engine::RectTransform*>(canvasGo->transform());
    canvasRect->sizeDelta({100.0f, 50.0f});
    // A 40 x 20 image (80 x 40 screen pixels) with the holder at its middle.
    viewGo = engine::GameObject::CreateUI("View", canvasGo->transform());
    auto* rect = dynamic_cast<engine::RectTransform*>(viewGo->transform());
    rect->sizeDelta({40.0f, 20.0f});
    rect->anchoredPosition({20.0f, 5.0f});
    image = viewGo->AddComponent<engine::RawImage>();
    holder = engine::GameObject::CreateUI("Holder", viewGo->transform())->transform();
    viewGo->SetActive(false);
    view = viewGo->AddComponent<CModelRawImageView>();
    view->modelRoot = engine::Ref<engine::Transform>(holder);
  }
  engine::MeshRenderer* Cube(const char* name, engine::Vector3 local, float side, engine::Color color, bool uiLayer) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(holder, false);
    go->transform()->localPosition(local);
    go->transform()->localScale({side, side, side});
    go->AddComponent<engine::MeshFilter>()->primitive = "Cube";
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->color(color);
    if (uiLayer) go->layer(engine::LayerMask::NameToLayer("UI"));
    return r;
  }
  void Draw() {
    engine::RenderPipeline::RequestPixels();
    Step();
  }
  engine::GameObject* canvasGo = nullptr;
  engine::GameObject* viewGo = nullptr;
  engine::RawImage* image = nullptr;
  engine::Transform* holder = nullptr;
  CModelRawImageView* view = nullptr;
};

TEST_F(ModelRawImageViewTest, DrawsTheHoldersUiLayerModelsIntoTheImagesTexture) {
  const int32_t before = engine::RenderTexture::temporaryCount();
  Cube("Model", {0.0f, 0.0f, -10.0f}, 10.0f, engine::Color(1, 0, 0, 1), true);
  // Beside the model on the default layer, and on the UI layer but well outside the view.
  Cube("Prop", {15.0f, 0.0f, -10.0f}, 6.0f, engine::Color(0, 1, 0, 1), false);
  Cube("Elsewhere", {0.0f, 400.0f, -10.0f}, 6.0f, engine::Color(0, 0, 1, 1), true);
  viewGo->SetActive(true);
  Draw();
  engine::RenderTexture* rt = view->Texture();
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(image->renderTexture(), rt);
  EXPECT_EQ(rt->width(), 80) << "the image's width in screen pixels";
  EXPECT_EQ(rt->height(), 40);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), before + 1);
  const engine::PixelBuffer& px = rt->buffer();
  const engine::Color32 middle = px.Get(40, 20);
  EXPECT_GT(middle.r, 0) << "the model stands in the middle of the picture";
  EXPECT_EQ(middle.g, 0);
  EXPECT_EQ(middle.a, 255);
  // The 10-unit cube covers 20 of the 40 rows: its edge lies half way to the border.
  EXPECT_GT(px.Get(40, 12).r, 0);
  EXPECT_EQ(px.Get(40, 7).a, 0) << "the clear is transparent, so the page shows around the model";
  EXPECT_EQ(px.Get(70, 20).g, 0) << "a default-layer object beside the model is not drawn";
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 80; ++x) ASSERT_EQ(px.Get(x, y).b, 0) << "nothing of the far model at " << x << "," << y;

  viewGo->SetActive(false);
  EXPECT_EQ(image->renderTexture(), nullptr) << "a hidden view lets go of the texture";
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), before);
  ASSERT_NE(view->ViewCamera(), nullptr);
  EXPECT_FALSE(view->ViewCamera()->enabled());
  viewGo->SetActive(true);
  Step();
  EXPECT_NE(image->renderTexture(), nullptr);
  engine::Ref<engine::GameObject> camera(view->ViewCamera()->gameObject());
  engine::Object::Destroy(viewGo);
  Step();
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), before);
  EXPECT_FALSE(camera) << "the view's camera goes with it";
}

TEST_F(ModelRawImageViewTest, ALargerImageGetsALargerTextureUpToTheCap) {
  view->maxResolution = 100;
  viewGo->SetActive(true);
  Step();
  ASSERT_NE(view->Texture(), nullptr);
  EXPECT_EQ(view->Texture()->width(), 80);
  dynamic_cast<engine::RectTransform*>(viewGo->transform())->sizeDelta({90.0f, 20.0f});
  Step();
  EXPECT_EQ(view->Texture()->width(), 100) << "180 screen pixels, capped";
  EXPECT_EQ(image->renderTexture(), view->Texture());
}

TEST_F(ModelRawImageViewTest, ALentCameraDrawsItsSceneThroughTheImageOntoTheScreen) {
  const int32_t before = engine::RenderTexture::temporaryCount();
  // A map rig: a perspective camera high above, looking down at 52 degrees onto an island at the
  // origin, on the default layer (the view's own camera would see the "UI" layer only).
  engine::GameObject* camGo = engine::GameObject::Create("MapCamera");
  camGo->transform()->position({0.0f, 18.0f, -14.0f});
  camGo->transform()->rotation(engine::Quaternion::Euler(52.0f, 0.0f, 0.0f));
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->fieldOfView(45.0f);
  cam->depth(1.0f);
  cam->clearFlags(engine::CameraClearFlags::SolidColor);
  cam->backgroundColor(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  engine::GameObject* island = engine::GameObject::Create("Island");
  island->transform()->localScale({4.0f, 4.0f, 4.0f});
  island->AddComponent<engine::MeshFilter>()->primitive = "Cube";
  island->AddComponent<engine::MeshRenderer>()->color(engine::Color(0, 1, 0, 1));
  // The image covers the whole canvas, with no holder.
  auto* rect = dynamic_cast<engine::RectTransform*>(viewGo->transform());
  rect->sizeDelta({100.0f, 50.0f});
  rect->anchoredPosition({0.0f, 0.0f});
  view->modelRoot = engine::Ref<engine::Transform>();
  view->sourceCamera = engine::Ref<engine::Camera>(cam);
  viewGo->SetActive(true);
  Draw();

  EXPECT_EQ(view->ViewCamera(), nullptr) << "no camera of the view's own";
  engine::RenderTexture* rt = view->Texture();
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(cam->targetTexture(), rt);
  EXPECT_EQ(image->renderTexture(), rt);
  EXPECT_EQ(rt->width(), 200);
  EXPECT_EQ(rt->height(), 100);
  EXPECT_FALSE(cam->orthographic()) << "the rig's lens is its own";
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 45.0f);
  EXPECT_FLOAT_EQ(cam->transform()->position().y, 18.0f);
  EXPECT_GT(rt->buffer().Get(100, 50).g, 0) << "the island in the middle of the picture";
  EXPECT_EQ(rt->buffer().Get(2, 2).a, 0) << "the clear stays transparent";
  // What a screenshot shows: the cameras' screen with the canvases painted over it.
  engine::Canvas::ForceUpdateCanvases();
  engine::PixelBuffer screen = engine::ScreenBuffer::Get();
  engine::UIPainter::PaintCanvases(screen);
  const engine::Color32 onScreen = screen.Get(100, 50);
  EXPECT_GT(onScreen.g, 100) << "the island reaches the screen through the image";
  EXPECT_EQ(onScreen.r, 0);

  // The rig switched off (its map hidden): the image hides rather than show an old picture.
  cam->enabled(false);
  Step();
  EXPECT_FALSE(image->enabled());
  cam->enabled(true);
  Step();
  EXPECT_TRUE(image->enabled());

  viewGo->SetActive(false);
  EXPECT_EQ(cam->targetTexture(), nullptr) << "the camera draws to the screen again";
  EXPECT_TRUE(cam->enabled()) << "the rig's camera is not the view's to switch off";
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), before);
  engine::Ref<engine::Camera> lent(cam);
  engine::Object::Destroy(viewGo);
  Step();
  EXPECT_TRUE(lent) << "nor to destroy";
}

}  // namespace
