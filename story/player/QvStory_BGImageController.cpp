/*
 * Shows the story's background and changes it line by line: it switches pictures through a shader
 * transition, darkens, pans and zooms them, and shakes the camera nodes. StartUpdateToDialog
 * starts the work a line asks for, and the finished flags turn true when there is nothing to do or
 * when the tween or coroutine ends. The image and its eight mirrored copies share the one material
 * that Init creates, so a brightness or transition value set once reaches all nine. A picture's
 * own position and zoom are kept apart from the camera's and combined only when applied to the
 * node.
 */
#include "story/player/QvStory_BGImageController.h"

#include <algorithm>
#include <cmath>

#include "assets/CAssetLoader.h"
#include "engine/app/Screen.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureLookup.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/RawImage.h"
#include "story/player/QvStory_Util.h"

CLIENT_REGISTER_COMPONENT(QvStory_BGImageController);
CLIENT_REGISTER_COMPONENT(QvStory_CameraController);

// The first part named "bgdata" decides the result. Null comes back both when there is no such
// part and when its text cannot be read, but only the second case is logged.
std::shared_ptr<QvStory_BGDataSO> QvStory_BGDataSO::FromDataAsset(const engine::DataAsset& data) {
  for (const auto& part : data.parts) {
    if (!part || part->name != "bgdata") continue;
    auto out = std::make_shared<QvStory_BGDataSO>();
    std::string error;
    if (!engine::ReadRecordText(part->bytes, *out, error)) {
      engine::Debug::LogError(data.name + ": unreadable background data: " + error);
      return nullptr;
    }
    return out;
  }
  return nullptr;
}

const std::vector<std::string>& QvStory_BGImageSwitchMethodListContainer::AllIds() {
  static const std::vector<std::string> ids{"CrossFade", "Curtain", "RadialIn", "RadialOut", "Noise", "NoiseDense", "Fiber", "Mosaic"};
  return ids;
}

// "JustOutput" is left out because it is the resting state between switches, set by
// SetToJustOutputMode, and not a transition.
const std::vector<std::string>& QvStory_BGImageSwitchMethodListContainer::AllShaderKeywords() {
  static const std::vector<std::string> keywords{"CrossFade", "MapCrossFade"};
  return keywords;
}

// Null has two meanings: a known method without a map returns it silently, while an unknown id
// logs an error first. TransitionTask treats both alike and gives the material an empty map name.
std::shared_ptr<const engine::Texture2D> QvStory_BGImageSwitchMethodListContainer::GetMap(const std::string& id) const {
  for (const Method& m : AllMethods)
    if (m.ID == id) {
      if (m.CrossFadeMap.empty()) return nullptr;
      auto map = CAssetLoader::GetAsset<engine::TextureAsset>(m.CrossFadeMap);
      return map ? map->texture() : nullptr;
    }
  engine::Debug::LogError("try GetMap failed, ID is " + id);
  return nullptr;
}

// An unknown id yields an empty keyword, with which EnableSingleKeyword leaves all three output
// modes off.
std::string QvStory_BGImageSwitchMethodListContainer::GetKeyword(const std::string& id) const {
  for (const Method& m : AllMethods)
    if (m.ID == id) return m.ShaderKeyword;
  engine::Debug::LogError("try GetKeyword failed, ID is " + id);
  return {};
}

// Only the references and the method table are copied. The material, the cached lines and the
// running state start fresh, so a clone has no material until its own Init and cannot alter the
// original's picture.
QvStory_BGImageController::QvStory_BGImageController(const QvStory_BGImageController& other)
    : Cloneable(other),
      BGRenderer(other.BGRenderer),
      storyMainCamera(other.storyMainCamera),
      BGScalerTransform(other.BGScalerTransform),
      switchMethodContainer(other.switchMethodContainer),
      BGCameraMovePosAndZoomTransform(other.BGCameraMovePosAndZoomTransform) {}

engine::Material* QvStory_BGImageController::Mat() const { return material_.get(); }

// Without a material the answer is 1, the value that means no darkening.
float QvStory_BGImageController::FinalMul() const { return material_ ? material_->GetFloat("_FinalMul") : 1.0f; }

bool QvStory_BGImageController::KeywordOn(const std::string& keyword) const {
  return material_ && material_->IsKeywordEnabled(keyword);
}

// The offsets add up: a picture placed at x = 10 under a camera move of -30 ends at -20. The
// node's z is read back and kept, so its depth does not change.
void QvStory_BGImageController::ApplyPos() {
  if (engine::GameObject* node = BGCameraMovePosAndZoomTransform.Get()) {
    engine::Vector3 p = node->transform()->localPosition();
    node->transform()->localPosition({defaultBGPos_.x + cameraMove_.x, defaultBGPos_.y + cameraMove_.y, p.z});
  }
}

// The two zooms multiply: a picture zoom of 1.25 under a camera zoom of 2 gives a scale of 2.5.
// Switching pictures therefore does not discard the camera's zoom.
void QvStory_BGImageController::ApplyZoom() {
  if (engine::GameObject* node = BGCameraMovePosAndZoomTransform.Get()) {
    engine::Vector3 s = node->transform()->localScale();
    const float z = defaultZoom_ * cameraZoom_;
    node->transform()->localScale({z, z, s.z});
  }
}

// Enlarges the picture only on screens wider than 16:9. A 2400x1080 screen has an aspect of about
// 2.222, and 2.222 / 1.778 gives 1.25; a 1440x1080 screen is narrower and stays at 1.
float QvStory_BGImageController::FittedZoom(float screenAspect) {
  constexpr float wide = 1.7777778f;
  return screenAspect >= wide ? screenAspect / wide : 1.0f;
}

void QvStory_BGImageController::Init(const std::shared_ptr<CB_StoryData>&, const QvStory_PrefabMasterController::Lines& lines) {
  allConcreteDialogsCache = lines;
  engine::RawImage* image = BGRenderer.Get();
  // The controller gets a material of its own, so the values it animates do not leak to other
  // users of the image's first material.
  material_ = std::make_shared<engine::Material>(image ? image->material()->name() : std::string("StoryBackground"));
  // The picture is shown as it is: its brightness is the material's "_FinalMul", which the
  // mirrored copies share, not the image's own colour.
  if (image) {
    image->material(material_);
    image->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  }
  // The first line that switches the background is applied at once with zero duration, whatever
  // transition it names, so the opening picture is ready before that line is reached.
  for (const auto& line : lines)
    if (line->isBGSwitchNeeded()) {
      UpdateBGImage(*line, "CrossFade", 0.0f, engine::Ease::OutCubic);
      break;
    }
  for (const auto& line : lines)
    if (line->isCameraMoveOnceDefined()) {
      UpdateCameraMoveAndZoom(*line);
      break;
    }
  // The brightness stays at 0 until the first StartUpdateToDialog raises it to 1.
  material_->SetFloat("_FinalMul", 0.0f);
}

void QvStory_BGImageController::StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) {
  // Cleared before the updates start, because each update sets its flag back to true immediately
  // when the line asks nothing of it. Clearing them afterwards would wipe out that answer and
  // leave the flag false.
  isUpdateBGImageFinished = false;
  isUpdateBGDarkenFinished = false;
  UpdateBGImage(*line, line->m_BGImageSwitchParam.m_transitionMethod, line->m_BGImageSwitchParam.m_duration,
                line->m_BGImageSwitchParam.m_easeMethod);
  // Done once per controller, so later lines do not undo a darkening that an earlier line left in
  // place.
  if (!firstBGImageSetFlag) {
    if (material_) material_->SetFloat("_FinalMul", 1.0f);
    firstBGImageSetFlag = true;
  }
  UpdateBGDarken(*line);
  UpdateCameraMoveAndZoom(*line);
}

// Each early return marks the switch as finished, so a line with no picture, or with a wrong id,
// does not hold the story up. With a wrong id the previous picture simply stays.
void QvStory_BGImageController::UpdateBGImage(const CB_StoryDialogData& line, const std::string& method, float duration,
                                              engine::Ease ease) {
  if (!line.isBGSwitchNeeded()) {
    isUpdateBGImageFinished = true;
    return;
  }
  engine::RawImage* image = BGRenderer.Get();
  if (line.isSetToBGClear()) {
    // What was drawn before the story (a battle, frozen and blurred) shows through.
    if (engine::Camera* cam = storyMainCamera.Get()) cam->clearFlags(engine::CameraClearFlags::Depth);
    if (image) image->enabled(false);
    isUpdateBGImageFinished = true;
    return;
  }
  // The lookup has two steps: the line's id names a background record, and that record's bgImageId
  // names the texture. The two error messages report different ids for this reason.
  auto data = CAssetLoader::GetAsset<QvStory_BGDataSO>(line.m_BGImageSwitchTo);
  if (!data) {
    engine::Debug::LogError("this cson has BGImageSwitchTo: xxx defined, but it is not a QvStory_BGDataSO's CAssetPackage. \n wrong ID = " +
                            line.m_BGImageSwitchTo);
    isUpdateBGImageFinished = true;
    return;
  }
  auto picture = CAssetLoader::GetAsset<engine::TextureAsset>(data->bgImageId);
  if (!picture) {
    engine::Debug::LogError("this cson has BGImageSwitchTo: xxx defined, but it is not a Texture2D's CAssetPackage. \n wrong ID = " +
                            data->bgImageId);
    isUpdateBGImageFinished = true;
    return;
  }
  // Undoes an earlier switch to clear, which had hidden the image and stopped the camera from
  // filling its background.
  if (image) image->enabled(true);
  if (engine::Camera* cam = storyMainCamera.Get()) cam->clearFlags(engine::CameraClearFlags::SolidColor);
  // The casts avoid integer division, which would turn 1920 / 1080 into 1, and the lower bound of
  // 1 avoids dividing by a zero height.
  const float screenAspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(engine::Screen::height(), 1));
  const float zoom = data->autoMinimumScaleFitToScreen ? FittedZoom(screenAspect) : data->defaultScale;
  // The tweens' callbacks run on later frames, so they hold a checked reference and do nothing
  // once the controller has gone.
  engine::Ref<QvStory_BGImageController> self(this);
  auto z = engine::TweenManager::To<float>([self] { return self ? self->DefaultBGZoom() : 1.0f; },
                                           [self](const float& v) {
                                             if (!self) return;
                                             self.Get()->DefaultBGZoom(v);
                                             self.Get()->respawnBleeding8Holder();
                                           },
                                           zoom, duration);
  z->SetTarget(this).SetEase(ease);
  if (image)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(image->transform())) {
      // The height is fixed at 1080 and the width follows the picture: an aspect of 2 gives
      // 2160x1080. The mirrored copies take their size and place from this rectangle, so they are
      // rebuilt at each step of the change.
      auto size = engine::DOSizeDelta(rect, {data->originalImageAspect * 1080.0f, 1080.0f}, duration);
      size->SetEase(ease).OnUpdate([self] { if (self) self.Get()->respawnBleeding8Holder(); });
    }
  auto pos = engine::TweenManager::To<engine::Vector2>([self] { return self ? self->DefaultBGPos() : engine::Vector2{}; },
                                                       [self](const engine::Vector2& v) { if (self) self.Get()->DefaultBGPos(v); },
                                                       data->defaultPos, duration);
  pos->SetTarget(this).SetEase(ease);
  // Runs beside the zoom, size and position tweens with the same duration, but only its end marks
  // the picture switch as finished.
  StartCoroutine(TransitionTask(method, picture->texture(), duration, ease));
}

// The arguments are taken by value because the coroutine goes on after the caller has returned;
// the shared pointer keeps the new picture alive until then.
engine::IEnumerator QvStory_BGImageController::TransitionTask(std::string method, std::shared_ptr<const engine::Texture2D> picture,
                                                              float duration, engine::Ease ease) {
  if (material_) {
    auto map = switchMethodContainer.GetMap(method);
    // The picture's passes read the textures the material names, so they are listed under their ids.
    engine::TextureLookup::Register(map);
    engine::TextureLookup::Register(picture);
    material_->SetTexture("_CrossFadeMap", map ? map->name() : std::string());
    const std::string keyword = switchMethodContainer.GetKeyword(method);
    EnableSingleKeyword(*material_, keyword);
    material_->SetTexture("_NewBGTex", picture ? picture->name() : std::string());
    // The previous transition left this at 1, and the tween starts from whatever it reads here, so
    // without the reset the next fade would have no distance to cover.
    material_->SetFloat("_t01", 0.0f);
    // Held weakly so that a tween still running neither keeps the material alive nor touches it
    // after the controller has dropped it.
    std::weak_ptr<engine::Material> weak = material_;
    auto t = engine::TweenManager::To<float>([weak] { auto m = weak.lock(); return m ? m->GetFloat("_t01") : 1.0f; },
                                             [weak](const float& v) { if (auto m = weak.lock()) m->SetFloat("_t01", v); }, 1.0f,
                                             duration);
    t->SetTarget(this).SetEase(ease);
    co_yield qvstory::WaitTween(t);
  }
  // Has to wait for the tween: it makes the new picture the material's original one, and doing so
  // earlier would remove the old picture in the middle of the fade.
  SetToJustOutputMode(picture);
  isUpdateBGImageFinished = true;
}

// Leaves the shown picture in "_OriginalBGTex", where it serves as the old side of the next
// transition. The image component gets the same texture, which respawnBleeding8Holder later copies
// to the mirrored pieces.
void QvStory_BGImageController::SetToJustOutputMode(std::shared_ptr<const engine::Texture2D> texture) {
  if (material_) {
    engine::TextureLookup::Register(texture);
    material_->SetTexture("_OriginalBGTex", texture ? texture->name() : std::string());
    EnableSingleKeyword(*material_, "JustOutput");
  }
  if (engine::RawImage* image = BGRenderer.Get()) {
    image->texture(std::move(texture));
  }
}

// The three output modes exclude each other, so all are turned off before one is turned on.
// "FinalMul" is deliberately not in the list: a darkened background stays dark across a picture
// switch.
void QvStory_BGImageController::EnableSingleKeyword(engine::Material& material, const std::string& keyword) {
  for (const char* k : {"JustOutput", "CrossFade", "MapCrossFade"}) material.DisableKeyword(k);
  if (!keyword.empty()) material.EnableKeyword(keyword);
}

void QvStory_BGImageController::Set3DBlurImageAsBG(const engine::RenderTexture* blurred) {
  if (!blurred || blurred->width() <= 0 || blurred->height() <= 0) return;
  // The blur's texture is a temporary it gives back once it fades out, while the story may still
  // show it: the background keeps its own copy of the frozen picture.
  auto copy = std::make_shared<engine::Texture2D>(blurred->width(), blurred->height(), engine::TextureFormat::RGBA32, false);
  copy->name("StoryBlurred3D");
  // ReadPixels copies from the active render target, so the blurred one is made active for the
  // read and the previous target is put back before any other drawing depends on it.
  engine::RenderTexture* previous = engine::RenderTexture::active();
  engine::RenderTexture::active(const_cast<engine::RenderTexture*>(blurred));
  copy->ReadPixels(engine::Rect(0.0f, 0.0f, static_cast<float>(blurred->width()), static_cast<float>(blurred->height())), 0, 0);
  engine::RenderTexture::active(previous);
  copy->Apply();
  if (material_) material_->SetTexture("_OriginalBGTex", copy->name());
  if (engine::RawImage* image = BGRenderer.Get()) {
    image->texture(copy);
    image->enabled(true);
  }
}

void QvStory_BGImageController::SetBGSize(float relativeSize) {
  // Values below 1 are raised to 1, so 0.8 has no effect while 1.3 enlarges the background; this
  // node never shrinks it.
  const float s = std::max(relativeSize, 1.0f);
  if (engine::GameObject* node = BGScalerTransform.Get()) node->transform()->localScale({s, s, 1.0f});
}

void QvStory_BGImageController::UpdateBGDarken(const CB_StoryDialogData& line) {
  if (!line.isBGDarkenNeeded()) {
    isUpdateBGDarkenFinished = true;
    return;
  }
  StartCoroutine(DarkenTask(line.m_BGDarkenTo, line.m_BGDarkenParam.m_duration, line.m_BGDarkenParam.m_easeMethod));
}

engine::IEnumerator QvStory_BGImageController::DarkenTask(float to, float duration, engine::Ease ease) {
  if (material_) {
    // Turned on before the tween starts, so the multiplier is in use while its value changes.
    material_->EnableKeyword("FinalMul");
    std::weak_ptr<engine::Material> weak = material_;
    auto t = engine::TweenManager::To<float>([weak] { auto m = weak.lock(); return m ? m->GetFloat("_FinalMul") : 1.0f; },
                                             [weak](const float& v) {
                                               auto m = weak.lock();
                                               if (!m) return;
                                               m->SetFloat("_FinalMul", v);
                                             },
                                             to, duration);
    t->SetTarget(this).SetEase(ease);
    co_yield qvstory::WaitTween(t);
    // A multiplier of 1 changes nothing, so the keyword is dropped again after a return to full
    // brightness; after a fade to 0.5 it stays on. The comparison allows for rounding, and the
    // material is tested again because the coroutine was suspended.
    if (material_ && std::fabs(to - 1.0f) < 1e-6f * std::max(std::fabs(to), 1.0f)) material_->DisableKeyword("FinalMul");
  }
  isUpdateBGDarkenFinished = true;
}

void QvStory_BGImageController::UpdateCameraMoveAndZoom(const CB_StoryDialogData& line) {
  // Assumed finished unless a move really starts below. A zoom alone does not clear this flag, so
  // nothing here reports when the zoom ends.
  isCameraMoveOnceFinished = true;
  engine::Ref<QvStory_BGImageController> self(this);
  if (line.isCameraMoveOnceDefined() && line.isCameraMoveOnceNeeded()) {
    isCameraMoveOnceFinished = false;
    const auto& p = line.m_CameraMoveOnceParam;
    // The background moves against the camera: a camera move to posX 100 brings the background to
    // -100. The tween starts from the current offset, so successive moves join without a jump.
    auto t = engine::TweenManager::To<engine::Vector2>(
        [self] { return self ? self->CurrentCameraMoveAmount() : engine::Vector2{}; },
        [self](const engine::Vector2& v) { if (self) self.Get()->CurrentCameraMoveAmount(v); }, engine::Vector2{-p.posX, -p.posY},
        p.duration);
    t->SetTarget(this).SetEase(p.easeMethod).OnComplete([self] { if (self) self.Get()->isCameraMoveOnceFinished = true; });
  }
  // Whether the zoom is defined is asked first, because isCameraZoomToNeeded logs an error for a
  // value it refuses, such as 0.
  if (line.isCameraZoomToDefined() && line.isCameraZoomToNeeded()) {
    auto t = engine::TweenManager::To<float>([self] { return self ? self->CurrentCameraZoom() : 1.0f; },
                                             [self](const float& v) { if (self) self.Get()->CurrentCameraZoom(v); }, line.m_CameraZoomTo,
                                             line.m_CameraZoomOnceParam.duration);
    t->SetTarget(this).SetEase(line.m_CameraZoomOnceParam.easeMethod);
  }
}

// Surrounds the picture with eight mirrored copies, so that panning, zooming or shaking shows more
// picture instead of an empty border. The old set is destroyed immediately, not at the end of the
// frame, because this runs on each step of a tween and two sets would otherwise overlap. The
// copies hang under the image and so follow its movement.
void QvStory_BGImageController::respawnBleeding8Holder() {
  engine::RawImage* image = BGRenderer.Get();
  if (!image) return;
  if (engine::GameObject* old = bleeding8ImageHolder.Get()) engine::Object::DestroyImmediate(old);
  engine::GameObject* holder = engine::GameObject::CreateUI("bleeding8ImageHolder", image->transform());
  holder->transform()->localPosition({});
  holder->transform()->localScale(engine::Vector3::one());
  bleeding8ImageHolder = engine::Ref<engine::GameObject>(holder);
  auto* rect = dynamic_cast<engine::RectTransform*>(image->transform());
  const engine::Vector2 size = rect ? rect->sizeDelta() : engine::Vector2{1920.0f, 1080.0f};
  // Walks a 3x3 grid and skips the centre, which is the image itself. With a size of 2160x1080, i
  // = 1 and j = 0 puts a copy at (2160, 0), edge to edge with the picture.
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) {
      if (i == 0 && j == 0) continue;
      engine::GameObject* copy = engine::GameObject::CreateUI("bleeding", holder->transform());
      auto* r = dynamic_cast<engine::RectTransform*>(copy->transform());
      if (r) {
        r->sizeDelta(size);
        r->anchoredPosition({size.x * static_cast<float>(i), size.y * static_cast<float>(j)});
      }
      auto* raw = copy->AddComponent<engine::RawImage>();
      // The copies are decoration and must not take pointer input meant for the controls.
      raw->raycastTarget(false);
      raw->material(material_);
      raw->texture(image->texture());
      raw->color(image->color());
      // A negative extent reads the texture backwards, so {1, 0, -1, 1} runs from the right edge
      // to the left. Side copies are flipped horizontally, those above and below vertically, and
      // corners both ways; touching edges then show the same pixels and no seam appears.
      if (j == 0)
        raw->uvRect({1, 0, -1, 1});
      else if (i == 0)
        raw->uvRect({0, 1, 1, -1});
      else
        raw->uvRect({1, 1, -1, -1});
    }
}

// Works from the lines cached by Init, so it adds nothing before that. The picture's id is stored
// inside the background record and can be added only when that record is available; the record's
// own id is added either way.
void QvStory_BGImageController::GetAssetIds(EDependencyMode, std::unordered_set<std::string>& ids) {
  for (const auto& line : allConcreteDialogsCache) {
    if (!line->isBGSwitchNeeded() || line->isSetToBGClear()) continue;
    ids.insert(line->m_BGImageSwitchTo);
    if (auto data = CAssetLoader::GetAsset<QvStory_BGDataSO>(line->m_BGImageSwitchTo)) ids.insert(data->bgImageId);
  }
}

// ---- camera

void QvStory_CameraController::setCameraEnable(bool enable) {
  if (engine::Camera* c = cam.Get()) c->enabled(enable);
  if (engine::Camera* c = overlayCam.Get()) c->enabled(enable);
}

namespace {

// Returns a shaken node to its rest pose, since a shake that is stopped midway would leave its
// last offset behind. A null node is accepted, as callers pass references that may have expired.
void ResetNode(engine::GameObject* node) {
  if (!node) return;
  node->transform()->localPosition({});
  node->transform()->localEulerAngles({});
  node->transform()->localScale(engine::Vector3::one());
}

}  // namespace

// Single and looping shakes move two separate nodes, so a one-time jolt can play over a running
// loop without either overwriting the other's position.
void QvStory_CameraController::StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) {
  if (line->isCameraShackOnceDefined() && line->isCameraShackOnceNeeded()) {
    // A shake still running is brought to its end first, so that the new one does not take a
    // displaced position as its starting point.
    if (camShackOnceTween && camShackOnceTween->IsActive()) camShackOnceTween->Complete();
    if (engine::GameObject* node = camAnimTransform.Get()) {
      const auto& p = line->m_CameraShackOnceParam;
      // The line's fade-out flag asks for whole units; the shake itself always fades out.
      camShackOnceTween = engine::DOShakePosition(node->transform(), p.duration, {p.intensityX * 100.0f, p.intensityY * 100.0f, 0.0f},
                                                  p.vibrato, p.randomness, p.fadeout, true, NextShakeSeed());
      engine::Ref<engine::GameObject> ref(node);
      engine::Ref<QvStory_CameraController> self(this);
      // Both references are checked because the node or the controller may be destroyed before the
      // shake ends.
      camShackOnceTween->OnComplete([ref, self] {
        ResetNode(ref.Get());
        if (self) self.Get()->camShackOnceTween.reset();
      });
    }
  }
  // A line that does not mention the loop leaves it running. A line that does always stops the
  // current one and resets the node, then starts a new loop only if needed, so "off" ends the
  // shaking and "on" restarts it.
  if (line->isCameraShackLoopDefined()) {
    if (cameraShackLoopTweener) cameraShackLoopTweener->Kill();
    cameraShackLoopTweener.reset();
    ResetNode(camLoopAnimTransform.Get());
    if (line->isCameraShackLoopNeeded())
      if (engine::GameObject* node = camLoopAnimTransform.Get()) {
        // The loop scales its intensity by 10 where the single shake uses 100: a value of 0.5
        // means 5 units here and 50 there.
        const auto& p = line->m_CameraShackLoopParam;
        cameraShackLoopTweener =
            engine::DOShakePosition(node->transform(), p.duration, {p.intensityX * 10.0f, p.intensityY * 10.0f, 0.0f}, p.vibrato,
                                    p.randomness, p.fadeout, true, NextShakeSeed());
        // A loop count of -1 repeats without end, so only a later line with this command stops the
        // shake here.
        cameraShackLoopTweener->SetLoops(-1);
      }
  }
}
