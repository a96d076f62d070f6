/*
 * Fits the camera's viewport to the design's aspect ratio and paints what is left over black. The
 * frame loop polls the screen size; a change recomputes the viewport together with screenCase and
 * the bars, and the GUI handler, registered only while the component is enabled, reads those
 * results on its own calls.
 */
#include "engine/assets/ComponentRegistry.h"
#include "core/device/CScreenResCorrection.h"

#include "engine/render/Camera.h"
#include "engine/object/GameObject.h"
#include "engine/ui/GUI.h"
#include "engine/app/Screen.h"
#include "engine/loop/Time.h"

void CScreenResCorrection::Start() {
  texture = std::make_shared<engine::Texture2D>(1, 1, engine::TextureFormat::RGBA32, false);
  texture->SetPixel(0, 0, engine::Color::black());
  texture->Apply();
  CheckScreenSize();
}

void CScreenResCorrection::Update() {
  if (engine::Time::frameCount() % 10 == 0) CheckScreenSize();
}

void CScreenResCorrection::OnEnable() {
  if (!guiHandler_) guiHandler_ = engine::GUI::AddHandler([this] { OnGUI(); });
}

void CScreenResCorrection::OnDisable() {
  engine::GUI::RemoveHandler(guiHandler_);
  guiHandler_ = 0;
}

void CScreenResCorrection::OnDestroy() { OnDisable(); }

void CScreenResCorrection::CheckScreenSize() {
  const int32_t W = engine::Screen::width();
  const int32_t H = engine::Screen::height();
  // Both sizes start at 0, so the first call, from Start, passes for any real screen. A later
  // change of defaultWidth or defaultHeight takes effect only once the screen size changes too.
  if (W == width && H == height) return;
  width = W;
  height = H;
  engine::Camera* camera = GetComponent<engine::Camera>();
  const float w = static_cast<float>(W), h = static_cast<float>(H);
  const float halfW = static_cast<float>(W / 2), halfH = static_cast<float>(H / 2);
  const float screenRatio = w / h;
  const float designRatio = defaultWidth / defaultHeight;
  if (screenRatio > designRatio) {
    screenCase = 1;
    // At 1920x1080 the view is 1080 / 1280 * 720 = 607.5 wide and starts at 960 - 303.75 = 656.25,
    // which is also the left bar's width.
    const float viewWidth = h / defaultHeight * defaultWidth;
    if (camera) camera->pixelRect({halfW - viewWidth * 0.5f, 0.0f, viewWidth, h});
    a = {0.0f, 0.0f, halfW - h / defaultHeight * defaultWidth * 0.5f, h};
    b = {h / defaultHeight * defaultWidth * 0.5f + halfW, 0.0f, w, h};
  } else if (screenRatio < designRatio) {
    screenCase = 2;
    const float viewHeight = w / defaultWidth * defaultHeight;
    if (camera) camera->pixelRect({0.0f, halfH - viewHeight * 0.5f, w, viewHeight});
    a = {0.0f, 0.0f, w, halfH - w / defaultWidth * defaultHeight * 0.5f};
    b = {0.0f, w / defaultWidth * defaultHeight * 0.5f + halfH, w, h};
  } else {
    // a and b keep their old values here; OnGUI tests screenCase, so they are not drawn.
    screenCase = 0;
    if (camera) camera->pixelRect({0.0f, 0.0f, w, h});
  }
}

void CScreenResCorrection::OnGUI() {
  if (!m_drawBlackStrip || (screenCase != 1 && screenCase != 2)) return;
  engine::GUIStyle style{texture};
  engine::GUI::Box(a, "", style);
  engine::GUI::Box(b, "", style);
}

CLIENT_REGISTER_COMPONENT(CScreenResCorrection);
