#include "engine/ui/RawImage.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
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

}  // namespace
}  // namespace engine
