#include "engine/ui/RawImage.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

class RawImageRenderTextureTest : public testing::EngineFixture {};

// A render texture shown by a raw image on a camera's canvas: the screen shows the texture's
// picture inside the image and nothing of it outside; without the render texture the image falls
// back to its colour.
TEST_F(RawImageRenderTextureTest, ARawImageShowsItsRenderTextureElseItsColour) {
  Screen::SetResolution(100, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("ui", R"(
name: Ui
rect: {sizeDelta: [100, 100]}
components: [{type: Canvas, fields: {renderMode: ScreenSpaceCamera, worldCamera: Screen}}]
children:
  - name: Screen
    components: [{type: Camera, fields: {orthographic: true, clearFlags: Nothing, depth: 5}}]
  - name: Picture
    rect: {sizeDelta: [40, 40]}
    components: [{type: RawImage, fields: {color: [1, 1, 1, 1]}}]
)",
                                   "ui.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* ui = tpl->Instantiate();
  RawImage* picture = ui->transform()->Find("Picture")->gameObject()->GetComponent<RawImage>();
  ASSERT_TRUE(picture);

  RenderTexture* rt = RenderTexture::GetTemporary(16, 16);
  rt->buffer().Fill(Color32::From(Color(0, 1, 0, 1)));
  picture->renderTexture(rt);
  Step();

  auto paint = [this] {
    ScreenBuffer::Clear(Color(0, 0, 0, 1));
    RenderPipeline::RequestPixels();
    Step();
    const PixelBuffer& px = ScreenBuffer::Get();
    return std::pair{px.Get(50, 50), px.Get(5, 5)};
  };
  auto [inside, outside] = paint();
  EXPECT_EQ(inside, (Color32{0, 255, 0, 255})) << "the texture's picture, through the image";
  EXPECT_EQ(outside, (Color32{0, 0, 0, 255})) << "nothing of it outside the image";

  picture->renderTexture(nullptr);
  picture->color(Color(0, 0, 1, 1));
  std::tie(inside, outside) = paint();
  EXPECT_EQ(inside, (Color32{0, 0, 255, 255})) << "without a texture the image shows its colour";
  RenderTexture::ReleaseTemporary(rt);
}


// The road a render-texture renderer takes: a camera draws its own scene into its target texture
// in the frame, and the screen's camera, drawing later, shows that picture through a raw image.
TEST_F(RawImageRenderTextureTest, ACameraDrawsItsSceneIntoItsTargetTextureAndAnImageShowsIt) {
  Screen::SetResolution(100, 100);
  std::string error;
  // The screen's camera draws only its canvas (its culling mask leaves out the scene's layer).
  auto tpl = ObjectTemplate::Parse("ui", R"(
name: Ui
rect: {sizeDelta: [100, 100]}
components: [{type: Canvas, fields: {renderMode: ScreenSpaceCamera, worldCamera: Screen}}]
children:
  - name: Screen
    components: [{type: Camera, fields: {orthographic: true, clearFlags: SolidColor, backgroundColor: [0, 0, 0, 1], depth: 5, cullingMask: 1}}]
  - name: Picture
    rect: {sizeDelta: [40, 40]}
    components: [{type: RawImage, fields: {color: [1, 1, 1, 1]}}]
)",
                                   "ui.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* ui = tpl->Instantiate();
  RawImage* picture = ui->transform()->Find("Picture")->gameObject()->GetComponent<RawImage>();
  ASSERT_TRUE(picture);

  // The scene: an orthographic camera seeing 20 × 10 units over its 20 × 10 texture, clearing to
  // blue, and a red sprite over the left half of its view, on a layer of its own.
  constexpr int32_t kSceneLayer = 8;
  auto* eye = GameObject::Create("Eye")->AddComponent<Camera>();
  eye->orthographic(true);
  eye->transform()->position({0, 0, -10});
  eye->clearFlags(CameraClearFlags::SolidColor);
  eye->backgroundColor(Color(0, 0, 1, 1));
  eye->cullingMask(1 << kSceneLayer);
  RenderTexture* rt = RenderTexture::GetTemporary(20, 10);
  eye->targetTexture(rt);
  auto* sprite = GameObject::Create("Red")->AddComponent<SpriteRenderer>();
  sprite->gameObject()->layer(kSceneLayer);
  sprite->transform()->position({-5, 0, 0});
  sprite->size({10, 10});
  sprite->color(Color(1, 0, 0, 1));
  picture->renderTexture(rt);
  Step();

  ScreenBuffer::Clear(Color(1, 1, 1, 1));
  RenderPipeline::RequestPixels();
  Step();
  EXPECT_EQ(rt->buffer().Get(4, 5), (Color32{255, 0, 0, 255})) << "the sprite, drawn into the texture";
  EXPECT_EQ(rt->buffer().Get(15, 5), (Color32{0, 0, 255, 255})) << "the scene camera's clear beside it";
  const PixelBuffer& px = ScreenBuffer::Get();
  // The image covers 30..70 on both axes: the texture's left half shows on its left.
  EXPECT_EQ(px.Get(40, 50), (Color32{255, 0, 0, 255})) << "the texture's sprite, through the image";
  EXPECT_EQ(px.Get(60, 50), (Color32{0, 0, 255, 255})) << "the texture's clear, through the image";
  EXPECT_EQ(px.Get(5, 5), (Color32{0, 0, 0, 255})) << "the screen camera's own clear, with no sprite drawn over it";
  EXPECT_EQ(px.Get(20, 50), (Color32{0, 0, 0, 255})) << "the scene's sprite is not drawn on the screen";

  // Moved, the sprite shows at its new place in the next read frame.
  sprite->transform()->position({5, 0, 0});
  RenderPipeline::RequestPixels();
  Step();
  EXPECT_EQ(ScreenBuffer::Get().Get(40, 50), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(ScreenBuffer::Get().Get(60, 50), (Color32{255, 0, 0, 255}));
  picture->renderTexture(nullptr);
  eye->targetTexture(nullptr);
  RenderTexture::ReleaseTemporary(rt);
}

}  // namespace
}  // namespace engine
