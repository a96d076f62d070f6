/*
 * Loads a template over several frames and shows it through a pooled render texture. loadGOPrefab
 * stores the record, CleanUp gives back what the last set-up took, and Restart starts loadAndSetUp
 * if the renderer is active and enabled. That coroutine hands the texture to the camera and images
 * first, waits for the loader's callback to raise templateArrived_, then places the instance. The
 * auto loader at the end feeds loadGOPrefab from a picture asset.
 */
#include "graphics/scene/QvGenericRTRenderer.h"

#include "assets/loading/CLoadHelper.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "assets/loading/CSpriteAsset.h"

CLIENT_REGISTER_COMPONENT(QvGenericRTRenderer);
CLIENT_REGISTER_COMPONENT(QvGenericRTRenderer_AutoLive2DLoader);

// The record is stored before anything else, so a disabled renderer, where Restart does nothing,
// still has it for OnEnable. CleanUp must come before Restart, which returns early while a set-up
// is running.
void QvGenericRTRenderer::loadGOPrefab(Data d) {
  data = std::move(d);
  CleanUp();
  Restart();
}

void QvGenericRTRenderer::CleanUp() {
  // The set-up is stopped first, so it cannot go on with a texture or loader released below.
  if (loading) StopCoroutine(loading);
  loading = engine::Coroutine();
  if (renderTexture) {
    // The images stop showing the texture as it goes back to the pool: another user may take it
    // next, and its pixels are no longer this picture.
    for (const auto& ref : targetDisplayerRawImages)
      if (engine::RawImage* image = ref.Get(); image && image->renderTexture() == renderTexture) image->renderTexture(nullptr);
    if (engine::Camera* cam = renderCamera.Get(); cam && cam->targetTexture() == renderTexture) cam->targetTexture(nullptr);
    engine::RenderTexture::ReleaseTemporary(renderTexture);
    renderTexture = nullptr;
  }
  if (loader) loader->Unload();
  loader = nullptr;
  loadedTemplate_ = nullptr;
  templateArrived_ = false;
  if (engine::GameObject* go = spawnedGO.Get()) engine::Object::Destroy(go);
  spawnedGO = engine::Ref<engine::GameObject>();
  if (engine::Camera* cam = renderCamera.Get()) cam->enabled(false);
}

void QvGenericRTRenderer::Restart() {
  if (loading && !loading.IsDone()) return;
  if (!isActiveAndEnabled()) return;
  loading = StartCoroutine(loadAndSetUp(engine::Ref<QvGenericRTRenderer>(this)));
}

engine::IEnumerator QvGenericRTRenderer::loadAndSetUp(engine::Ref<QvGenericRTRenderer> self) {
  QvGenericRTRenderer* r = self.Get();
  if (!r) co_return;
  if (r->renderTexture) {
    engine::RenderTexture::ReleaseTemporary(r->renderTexture);
    r->renderTexture = nullptr;
  }
  r->renderTexture = engine::RenderTexture::GetTemporary(r->resolutionX, r->resolutionY);
  r->renderTextureDepth_ = r->isDrawing3D ? 16 : 0;
  if (engine::Camera* cam = r->renderCamera.Get()) {
    cam->targetTexture(r->renderTexture);
    cam->enabled(true);
  }
  for (const auto& ref : r->targetDisplayerRawImages)
    if (engine::RawImage* image = ref.Get()) image->renderTexture(r->renderTexture);

  // Reset before Load, so that a callback running inside Load is not wiped out.
  r->templateArrived_ = false;
  r->loadedTemplate_ = nullptr;
  // The callback holds a Ref, so it notices when the renderer is gone. A null template leaves the
  // flag down.
  r->loader = std::make_shared<CLoadHelper<engine::ObjectTemplate>>(
      r->data.loadGOPrefabID, [self](std::shared_ptr<engine::ObjectTemplate> tpl) {
        QvGenericRTRenderer* me = self.Get();
        if (!me || !tpl) return;
        me->loadedTemplate_ = std::move(tpl);
        me->templateArrived_ = true;
      });
  r->loader->Load();
  // A template that never arrives keeps the task here until the renderer is cleaned up; the
  // images show the empty texture meanwhile.
  while (true) {
    // Fetched anew after each wait, since the renderer may be destroyed between frames.
    r = self.Get();
    if (!r) co_return;
    if (r->templateArrived_) break;
    co_yield nullptr;
  }

  if (engine::GameObject* old = r->spawnedGO.Get()) engine::Object::Destroy(old);
  engine::GameObject* instance = r->loadedTemplate_->Instantiate();
  r->spawnedGO = engine::Ref<engine::GameObject>(instance);
  // At the scene root with unit scale, the root's local space is world space, so a data.position
  // of {1, -2, 0.5} is where the instance stands. Without an extract root, position and scale are
  // not applied.
  if (engine::Transform* root = r->extractRoot.Get()) {
    root->SetParent(nullptr, true);
    root->localPosition(engine::Vector3{});
    root->localRotation(engine::Quaternion::identity());
    root->localScale(engine::Vector3{1.0f, 1.0f, 1.0f});
    if (instance && instance->transform()) {
      instance->transform()->SetParent(root, false);
      instance->transform()->localPosition(r->data.position);
      instance->transform()->localScale(r->data.scale);
    }
  }
  r->loading = engine::Coroutine();
}

void QvGenericRTRenderer::OnEnable() { Restart(); }
void QvGenericRTRenderer::OnDisable() { CleanUp(); }

// An extract root on the renderer's own object is left out below, as that object is already being
// destroyed.
void QvGenericRTRenderer::OnDestroy() {
  CleanUp();
  // The extract root stands at the scene root once set up: it goes with the renderer.
  if (engine::Transform* root = extractRoot.Get())
    if (engine::GameObject* go = root->gameObject(); go && go != gameObject()) engine::Object::Destroy(go);
}

void QvGenericRTRenderer_AutoLive2DLoader::OnEnable() {
  engine::Ref<QvGenericRTRenderer_AutoLive2DLoader> self(this);
  auto helper = std::make_shared<CPerSceneCacheQueueHelper<CSpriteAsset>>(UnitFullImageAssetId, [self](std::shared_ptr<CSpriteAsset> asset) {
    QvGenericRTRenderer_AutoLive2DLoader* me = self.Get();
    if (!me || !asset) return;
    QvGenericRTRenderer* renderer = me->live2DRenderer.Get();
    if (!renderer) return;
    renderer->loadGOPrefab({asset->live2DPrefabLoadID, asset->livePrefab2DTransformPosition, asset->livePrefab2DTransformScale});
  });
  helper->Load();
}
