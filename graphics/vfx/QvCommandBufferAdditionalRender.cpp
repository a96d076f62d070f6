/*
 * Draws chosen renderers a second time with another material, through command buffers attached to
 * one camera. Callers take a record from a pool, fill it in and queue it for one frame or list it
 * until removed. When the camera is about to cull, the manager takes back the last buffers, groups
 * the records by camera event, and records one buffer per event. Records, buffers and per-event
 * lists all return to pools, so whoever gives a record back must stop using it. The caller
 * component at the end lists one such record while it is enabled.
 */
#include "graphics/vfx/QvCommandBufferAdditionalRender.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/RenderPipeline.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

namespace {
// The current manager: the last one to run Awake or OnEnable takes this place.
engine::Ref<QvCommandBufferAdditionalRender> g_currentAdditionalRender;
void ResetCurrentAdditionalRender() { g_currentAdditionalRender.Reset(); }
const engine::ResetRegistry::Registration kReset_QvCommandBufferAdditionalRender{"QvCommandBufferAdditionalRender",
                                                                                 &ResetCurrentAdditionalRender};

// The headless device culls nothing: a renderer that is on is visible.
bool AdditionalRenderTargetVisible(const engine::Renderer& renderer) { return renderer.isActiveAndEnabled(); }

// A renderer has one material slot per sub-mesh of its mesh (its shared material serves them
// all); a placeholder without a mesh draws as one piece.
int32_t AdditionalRenderMaterialSlots(engine::Renderer* renderer) {
  // No renderer gives 0 slots, so the draw loop has nothing to run over. A mesh with three
  // sub-meshes gives 3, and a renderer of any other kind gives 1.
  if (!renderer) return 0;
  std::shared_ptr<engine::Mesh> mesh;
  if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(renderer)) {
    mesh = skinned->sharedMesh;
  } else if (dynamic_cast<engine::MeshRenderer*>(renderer)) {
    // A plain mesh renderer does not hold its mesh; the filter beside it does.
    if (auto* filter = renderer->GetComponent<engine::MeshFilter>()) mesh = filter->sharedMesh();
  }
  return mesh ? mesh->subMeshCount() : 1;
}

// Compares names and not pointers, so two separate material objects with one name count as the
// same. A null on either side matches nothing.
bool AdditionalRenderSameMaterialName(const engine::Material* a, const engine::Material* b) { return a && b && a->name() == b->name(); }
}  // namespace

int32_t QvCommandBufferAdditionalRender::AdditionalRender::RendererMaterialCount() {
  // A negative value means not counted yet. The first count is kept, so the renderer must be set
  // before the first call: a null one would store 0.
  if (_rendererMaterialCount < 0) _rendererMaterialCount = AdditionalRenderMaterialSlots(renderer.Get());
  return _rendererMaterialCount;
}

QvCommandBufferAdditionalRender* QvCommandBufferAdditionalRender::Current() { return g_currentAdditionalRender.Get(); }

// Falls back in steps: the current manager, then a new one on the framework camera's object, then
// one on an object of its own. The camera's object is preferred because Awake looks for the camera
// beside itself.
QvCommandBufferAdditionalRender* QvCommandBufferAdditionalRender::Instance() {
  if (QvCommandBufferAdditionalRender* m = Current()) return m;
  Qv_PostProcessManager* post = Qv_PostProcessManager::Instance();
  QvGeneralPostProcessFramework* framework = post ? post->postprocesFrameworkScript() : nullptr;
  if (engine::Camera* camera = framework ? framework->Cam() : nullptr)
    if (camera->gameObject()) return camera->gameObject()->AddComponent<QvCommandBufferAdditionalRender>();
  return engine::GameObject::Create("QvCommandBufferAdditionalRender")->AddComponent<QvCommandBufferAdditionalRender>();
}

void QvCommandBufferAdditionalRender::Awake() {
  g_currentAdditionalRender = engine::Ref<QvCommandBufferAdditionalRender>(this);
  cam = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
}

void QvCommandBufferAdditionalRender::OnEnable() {
  // Repeated from Awake so that a manager switched on again becomes the current one.
  g_currentAdditionalRender = engine::Ref<QvCommandBufferAdditionalRender>(this);
  engine::Ref<QvCommandBufferAdditionalRender> self(this);
  // The handler holds a reference and not a bare this, and checks it on each call. The event
  // passes whichever camera is about to cull, so the others are filtered out here.
  preRenderHandle_ = engine::RenderPipeline::onPreCull().Add([self](engine::Camera* camera) {
    QvCommandBufferAdditionalRender* me = self.Get();
    if (me && camera && camera == me->cam.Get()) me->RebuildCommandBuffers();
  });
}

// The persistent list is left alone, so its records are drawn again once the manager is enabled.
void QvCommandBufferAdditionalRender::OnDisable() {
  engine::RenderPipeline::onPreCull().Remove(preRenderHandle_);
  preRenderHandle_ = 0;
  // A manager that does not rebuild leaves nothing drawn and no one-off request waiting.
  ReleaseCommandBuffers();
  ReleaseOneOffRequests();
}

void QvCommandBufferAdditionalRender::OnDestroy() {
  // Only the current manager clears the place; an older one destroyed late must not unset its
  // successor.
  if (g_currentAdditionalRender.Get() == this) g_currentAdditionalRender.Reset();
}

QvCommandBufferAdditionalRender::RecordPtr QvCommandBufferAdditionalRender::RequestOneAdditionalRenderInstance() {
  if (_allUsableAdditionalRender.empty()) return std::make_shared<AdditionalRender>();
  RecordPtr record = std::move(_allUsableAdditionalRender.back());
  _allUsableAdditionalRender.pop_back();
  // Already reset on release, but a former holder may still have the shared pointer and have
  // written to the record since.
  record->Reset();
  return record;
}

void QvCommandBufferAdditionalRender::AddSinglePersistenceAdditionalRender(const RecordPtr& record) {
  // The same record listed twice would go back to the pool on its first removal while still listed.
  if (record && std::find(persistenceAdditionalRenderList.begin(), persistenceAdditionalRenderList.end(), record) ==
                    persistenceAdditionalRenderList.end())
    persistenceAdditionalRenderList.push_back(record);
}

// Only a listed record goes back to the pool. Removing it a second time warns and stops here,
// which keeps one record from being pooled twice and handed to two callers.
void QvCommandBufferAdditionalRender::RemoveSinglePersistenceAdditionalRender(const RecordPtr& record) {
  auto it = std::find(persistenceAdditionalRenderList.begin(), persistenceAdditionalRenderList.end(), record);
  if (!record || it == persistenceAdditionalRenderList.end()) {
    engine::Debug::LogWarning("RemoveSinglePersistenceAdditionalRender() failed, abort");
    return;
  }
  persistenceAdditionalRenderList.erase(it);
  ReleaseOneAdditionalRenderInstance(record);
}

void QvCommandBufferAdditionalRender::DrawOnlyThisFrame(const RecordPtr& record) {
  // Requests of a frame the camera did not draw are not carried on: a caller that asks every frame
  // would otherwise pile them up while the camera is off.
  const int32_t frame = engine::Time::frameCount();
  // For example, A is queued in frame 10 and not drawn; when B is queued in frame 11, A goes back
  // to the pool and only B waits.
  if (oneOffQueuedFrame_ != frame) {
    ReleaseOneOffRequests();
    oneOffQueuedFrame_ = frame;
  }
  allDrawOnlyThisFrameRequestList.push_back(record);
}

void QvCommandBufferAdditionalRender::ReleaseOneAdditionalRenderInstance(const RecordPtr& record) {
  if (!record) {
    CLog::Error("trying to enqueue a null AdditionalRender, abort action");
    return;
  }
  record->Reset();
  _allUsableAdditionalRender.push_back(record);
}

void QvCommandBufferAdditionalRender::ReleaseCommandBuffers() {
  for (auto& buffer : allUsingCommandBuffer) {
    buffer->Clear();
    // Moving leaves null pointers behind in the list, so the clear after the loop has to follow.
    _allUsableCommandBuffer.push_back(std::move(buffer));
  }
  allUsingCommandBuffer.clear();
  if (engine::Camera* c = cam.Get()) engine::CameraCommandBuffers::RemoveAllCommandBuffers(*c);
  for (auto& pair : allFinalCommandBufferList) {
    // The list is emptied but stays with its pair, so a later rebuild can fill it again without
    // allocating a new one.
    if (pair.additionalRenderListOfThisCameraEvent) pair.additionalRenderListOfThisCameraEvent->clear();
    _allUsableCommandBufferRenderListAtSingleCameraEvent.push_back(std::move(pair));
  }
  allFinalCommandBufferList.clear();
}

void QvCommandBufferAdditionalRender::ReleaseOneOffRequests() {
  for (const RecordPtr& record : allDrawOnlyThisFrameRequestList)
    if (record) ReleaseOneAdditionalRenderInstance(record);
  allDrawOnlyThisFrameRequestList.clear();
}

void QvCommandBufferAdditionalRender::RebuildCommandBuffers() {
  ReleaseCommandBuffers();

  // The swap empties the waiting queue before any placing starts; the taken requests stay in the
  // member list until they are released at the end.
  placedOneOffRequests_.swap(allDrawOnlyThisFrameRequestList);
  allDrawOnlyThisFrameRequestList.clear();
  oneOffQueuedFrame_ = -1;
  // One-off requests go first, and the first of two duplicates is kept, so a one-off wins over a
  // persistent record with the same event, renderer and material name.
  for (const RecordPtr& record : placedOneOffRequests_) sendSingleRequestToFinalCommandBufferList(record);
  for (const RecordPtr& record : persistenceAdditionalRenderList) sendSingleRequestToFinalCommandBufferList(record);

  engine::Camera* camera = cam.Get();
  // With rendering off or no camera, nothing is recorded, yet the one-off requests are still used
  // up below.
  if (AllowRender && camera) {
    // One buffer per event: three records over two events make two buffers.
    for (const auto& pair : allFinalCommandBufferList) {
      std::shared_ptr<engine::CommandBuffer> buffer;
      if (!_allUsableCommandBuffer.empty()) {
        buffer = std::move(_allUsableCommandBuffer.back());
        _allUsableCommandBuffer.pop_back();
      } else {
        buffer = std::make_shared<engine::CommandBuffer>();
        buffer->name = "QvCommandBufferAdditionalRender";
      }
      allUsingCommandBuffer.push_back(buffer);
      engine::CameraCommandBuffers::AddCommandBuffer(*camera, pair.renderTiming, buffer);
      for (const RecordPtr& record : *pair.additionalRenderListOfThisCameraEvent) {
        engine::Renderer* renderer = record->renderer.Get();
        // The renderer may have gone since the record was listed, so it is looked up again at each
        // rebuild.
        if (!renderer || (!AdditionalRenderTargetVisible(*renderer) && !record->alwaysRenderEvenNotVisible)) continue;
        const int32_t count = record->RendererMaterialCount();
        for (int32_t s = 0; s < count; ++s) {
          if (!record->material) break;
          // With three slots, renderAllSubMeshes off and index 1, slot 0 is skipped, slot 1 is
          // drawn and the loop ends. An index of 5 draws nothing.
          if (record->renderAllSubMeshes || s == record->onlyRenderMeshIndex) buffer->DrawRenderer(renderer, record->material, s);
          if (!record->renderAllSubMeshes && s == record->onlyRenderMeshIndex) break;
        }
      }
    }
  }

  // Has to wait until the draws are recorded: the per-event lists share these records, and
  // releasing resets them. Persistent records are not released here.
  for (const RecordPtr& record : placedOneOffRequests_)
    if (record) ReleaseOneAdditionalRenderInstance(record);
  placedOneOffRequests_.clear();
}

void QvCommandBufferAdditionalRender::sendSingleRequestToFinalCommandBufferList(const RecordPtr& newRequest) {
  if (!newRequest) {
    CLog::Error("newRequest is null, abort sendSingleRequestToFinalCommandBufferList()");
    return;
  }
  if (!newRequest->material) {
    CLog::Error("newRequest.material is null, abort sendSingleRequestToFinalCommandBufferList()");
    return;
  }
  if (!newRequest->renderer) {
    CLog::Error("newRequest.renderer is null, abort sendSingleRequestToFinalCommandBufferList()");
    return;
  }
  for (auto& pair : allFinalCommandBufferList) {
    if (!pair.additionalRenderListOfThisCameraEvent || pair.renderTiming != newRequest->renderTiming) continue;
    RecordList& queue = *pair.additionalRenderListOfThisCameraEvent;
    for (const RecordPtr& queued : queue) {
      if (!queued || !queued->material || !queued->renderer) continue;
      // A duplicate is dropped without a message. The sub-mesh choice is not part of the
      // comparison, so two records that differ only in that count as one.
      if (queued->renderer == newRequest->renderer && AdditionalRenderSameMaterialName(queued->material.get(), newRequest->material.get()))
        return;
    }
    queue.push_back(newRequest);
    return;
  }
  CommandBufferRenderListAtSingleCameraEvent pair;
  if (!_allUsableCommandBufferRenderListAtSingleCameraEvent.empty()) {
    pair = std::move(_allUsableCommandBufferRenderListAtSingleCameraEvent.back());
    _allUsableCommandBufferRenderListAtSingleCameraEvent.pop_back();
  }
  if (!pair.additionalRenderListOfThisCameraEvent) pair.additionalRenderListOfThisCameraEvent = std::make_shared<RecordList>();
  // A reused pair still carries the event of its last use, so this is set each time.
  pair.renderTiming = newRequest->renderTiming;
  pair.additionalRenderListOfThisCameraEvent->push_back(newRequest);
  allFinalCommandBufferList.push_back(std::move(pair));
}

void QvCommandBufferAdditionalRenderCaller::OnEnable() {
  engine::Debug::Log("ADD");
  QvCommandBufferAdditionalRender* manager = QvCommandBufferAdditionalRender::Instance();
  if (!manager) return;
  // Made on the first enable and kept across later ones.
  if (!material_) material_ = additionalRenderMat.Make();
  newAdditionalRender = manager->RequestOneAdditionalRenderInstance();
  engine::Renderer* renderer = additionalRenderer.Get();
  if (!renderer) renderer = GetComponent<engine::Renderer>();
  newAdditionalRender->renderer = engine::Ref<engine::Renderer>(renderer);
  newAdditionalRender->material = material_;
  newAdditionalRender->renderAllSubMeshes = renderAllSubMeshs;
  newAdditionalRender->renderTiming = engine::CameraEvent::AfterForwardOpaque;
  manager->AddSinglePersistenceAdditionalRender(newAdditionalRender);
}

void QvCommandBufferAdditionalRenderCaller::OnDisable() {
  engine::Debug::Log("Remove");
  if (!newAdditionalRender) return;
  // Asks for the current manager and not Instance(), which would create one just to remove a
  // record from it.
  if (QvCommandBufferAdditionalRender* manager = QvCommandBufferAdditionalRender::Current())
    manager->RemoveSinglePersistenceAdditionalRender(newAdditionalRender);
  // The record now belongs to the pool and may be handed to another caller, so the pointer is
  // dropped.
  newAdditionalRender.reset();
}

CLIENT_REGISTER_COMPONENT(QvCommandBufferAdditionalRender);
CLIENT_REGISTER_COMPONENT(QvCommandBufferAdditionalRenderCaller);
