#pragma once
// The camera's extra draws: a renderer drawn a second time with another material at a point of
// the camera's frame (a unit's selection outline, a buff overlay, the silhouettes of units hidden
// behind scenery). Requests are persistent (drawn every frame until removed) or one-off (drawn in
// the next frame only). Each time the camera is about to draw, the requests are turned into one
// command buffer per camera event and attached to the camera. Records, buffers and per-event
// lists come from pools, so the per-frame rebuild stops allocating once the pools are warm.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "graphics/vfx/QvMaterialLook.h"

class QvCommandBufferAdditionalRender : public engine::MonoBehaviour {
 public:
  using CameraEvent = engine::CameraEvent;

  struct AdditionalRender {
    CameraEvent renderTiming = CameraEvent::AfterForwardOpaque;
    engine::Ref<engine::Renderer> renderer;
    std::shared_ptr<engine::Material> material;
    bool renderAllSubMeshes = false;
    int32_t onlyRenderMeshIndex = 0;
    bool alwaysRenderEvenNotVisible = false;
    // The renderer's material count, read once per use of the record; -1 until read.
    int32_t _rendererMaterialCount = -1;

    int32_t RendererMaterialCount();
    void Reset() { *this = AdditionalRender(); }
  };
  using RecordPtr = std::shared_ptr<AdditionalRender>;
  using RecordList = std::vector<RecordPtr>;

  // The draws of one camera event, in the order placed. The list is kept with the pair when the
  // pair goes back to its pool.
  struct CommandBufferRenderListAtSingleCameraEvent {
    CameraEvent renderTiming = CameraEvent::AfterForwardOpaque;
    std::shared_ptr<RecordList> additionalRenderListOfThisCameraEvent;
  };

  // The scene's manager, or null.
  static QvCommandBufferAdditionalRender* Current();
  // The scene's manager; without one it is made on the camera of the scene that draws first
  // (a manager without a camera would never build its draws).
  static QvCommandBufferAdditionalRender* Instance();

  // A record from the pool (reset) or a new one; the caller fills it.
  RecordPtr RequestOneAdditionalRenderInstance();
  // Appends the record to the persistent draws; the same record twice is kept once.
  void AddSinglePersistenceAdditionalRender(const RecordPtr& record);
  // Removes the record and returns it to the pool; a warning when it was not in the list.
  void RemoveSinglePersistenceAdditionalRender(const RecordPtr& record);
  // Queues a record for the next rebuild only; it goes back to the pool once that frame is built.
  void DrawOnlyThisFrame(const RecordPtr& record);
  // Resets the record and returns it to the pool; a null record is an error.
  void ReleaseOneAdditionalRenderInstance(const RecordPtr& record);

  // The camera's pre-render step: rebuilds and attaches this frame's command buffers.
  void RebuildCommandBuffers();

  bool AllowRender = true;
  engine::Ref<engine::Camera> cam;

  const RecordList& PersistentRenders() const { return persistenceAdditionalRenderList; }
  const RecordList& DrawOnlyThisFrameRequests() const { return allDrawOnlyThisFrameRequestList; }
  const std::vector<std::shared_ptr<engine::CommandBuffer>>& UsingCommandBuffers() const { return allUsingCommandBuffer; }
  const std::vector<CommandBufferRenderListAtSingleCameraEvent>& FinalCommandBufferList() const {
    return allFinalCommandBufferList;
  }
  size_t PooledCount() const { return _allUsableAdditionalRender.size(); }
  size_t PooledCommandBufferCount() const { return _allUsableCommandBuffer.size(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void sendSingleRequestToFinalCommandBufferList(const RecordPtr& newRequest);
  void ReleaseCommandBuffers();
  void ReleaseOneOffRequests();

  RecordList persistenceAdditionalRenderList;
  RecordList allDrawOnlyThisFrameRequestList;
  // The one-off records placed by the running rebuild, returned to the pool once it is built.
  RecordList placedOneOffRequests_;
  int32_t oneOffQueuedFrame_ = -1;
  std::vector<std::shared_ptr<engine::CommandBuffer>> allUsingCommandBuffer;
  std::vector<CommandBufferRenderListAtSingleCameraEvent> allFinalCommandBufferList;
  RecordList _allUsableAdditionalRender;
  std::vector<std::shared_ptr<engine::CommandBuffer>> _allUsableCommandBuffer;
  std::vector<CommandBufferRenderListAtSingleCameraEvent> _allUsableCommandBufferRenderListAtSingleCameraEvent;
  int preRenderHandle_ = 0;
};

// A persistent extra draw set up in a template: the object's own renderer (unless another is
// named) drawn again with a material after the opaque geometry, while the component is enabled.
class QvCommandBufferAdditionalRenderCaller : public engine::MonoBehaviour {
 public:
  QvMaterialLook additionalRenderMat;
  engine::Ref<engine::Renderer> additionalRenderer;
  bool renderAllSubMeshs = true;
  QvCommandBufferAdditionalRender::RecordPtr newAdditionalRender;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvCommandBufferAdditionalRenderCaller, additionalRenderMat),
                             CLIENT_FIELD(QvCommandBufferAdditionalRenderCaller, additionalRenderer),
                             CLIENT_FIELD(QvCommandBufferAdditionalRenderCaller, renderAllSubMeshs)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<engine::Material> material_;
};
