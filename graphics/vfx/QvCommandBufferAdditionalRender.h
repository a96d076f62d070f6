#pragma once
// The scene's extra draws: records of a renderer drawn a second time with another material at a
// point of the camera's frame (an overlay over a character while a buff lasts). Records come from
// a pool and go back to it when removed. Nothing is drawn here; the list of persistent draws and
// whether extra draws are allowed are the state a renderer or a test reads.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

class QvCommandBufferAdditionalRender : public engine::MonoBehaviour {
 public:
  // When in the camera's frame a draw happens.
  enum class CameraEvent : int32_t { AfterForwardOpaque = 0, AfterForwardAlpha = 1 };

  struct AdditionalRender {
    CameraEvent renderTiming = CameraEvent::AfterForwardOpaque;
    engine::Ref<engine::Renderer> renderer;
    std::shared_ptr<engine::Material> material;
    bool renderAllSubMeshes = false;
    bool alwaysRenderEvenNotVisible = false;
  };
  using RecordPtr = std::shared_ptr<AdditionalRender>;

  // The scene's manager, or null.
  static QvCommandBufferAdditionalRender* Current();
  // The scene's manager, made on its own object when the scene has none.
  static QvCommandBufferAdditionalRender* Instance();

  // A record from the pool (or a new one), reset to its defaults.
  RecordPtr RequestOneAdditionalRenderInstance();
  void AddSinglePersistenceAdditionalRender(const RecordPtr& record);
  // Removes the record and returns it to the pool; a warning when it was not in the list.
  void RemoveSinglePersistenceAdditionalRender(const RecordPtr& record);

  bool AllowRender = true;
  const std::vector<RecordPtr>& PersistentRenders() const { return persistent_; }
  size_t PooledCount() const { return pool_.size(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<RecordPtr> persistent_;
  std::vector<RecordPtr> pool_;
};

CLIENT_ENUM(QvCommandBufferAdditionalRender::CameraEvent, AfterForwardOpaque, AfterForwardAlpha);
