#pragma once
// Shows one object template through its own camera: the instance stands under an extract root in
// front of the render camera, which draws it into a render texture that every display image
// shows. Pages use it for animated character pictures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"

template <class T>
class CLoadHelper;

class QvGenericRTRenderer : public engine::MonoBehaviour {
 public:
  struct Data {
    std::string loadGOPrefabID;
    engine::Vector3 position;
    engine::Vector3 scale{1.0f, 1.0f, 1.0f};
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(Data, loadGOPrefabID), CLIENT_FIELD(Data, position), CLIENT_FIELD(Data, scale)};
    }
  };

  int32_t resolutionX = 1024;
  int32_t resolutionY = 1024;
  bool isDrawing3D = false;
  std::vector<engine::Ref<engine::RawImage>> targetDisplayerRawImages;
  engine::Ref<engine::Camera> renderCamera;
  engine::Ref<engine::Transform> extractRoot;
  engine::RenderTexture* renderTexture = nullptr;
  Data data;
  engine::Ref<engine::GameObject> spawnedGO;
  std::shared_ptr<CLoadHelper<engine::ObjectTemplate>> loader;
  engine::Coroutine loading;

  static constexpr auto Fields() {
    using R = QvGenericRTRenderer;
    return record::FieldList{CLIENT_FIELD(R, resolutionX),  CLIENT_FIELD(R, resolutionY),
                             CLIENT_FIELD(R, isDrawing3D),  CLIENT_FIELD(R, targetDisplayerRawImages),
                             CLIENT_FIELD(R, renderCamera), CLIENT_FIELD(R, extractRoot),
                             CLIENT_FIELD(R, data)};
  }

  void loadGOPrefab(Data d);
  void CleanUp();
  void Restart();

  // The depth-buffer bits the render texture was asked with (16 for 3D pictures, else 0): the
  // software device draws every picture with its own depth buffer and keeps this as state.
  int32_t renderTextureDepth() const { return renderTexture ? renderTextureDepth_ : 0; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static engine::IEnumerator loadAndSetUp(engine::Ref<QvGenericRTRenderer> self);
  std::shared_ptr<const engine::ObjectTemplate> loadedTemplate_;
  bool templateArrived_ = false;
  int32_t renderTextureDepth_ = 0;
};

// Drives a renderer with the animated picture of one character picture asset, each time it is
// enabled.
class QvGenericRTRenderer_AutoLive2DLoader : public engine::MonoBehaviour {
 public:
  std::string UnitFullImageAssetId;
  engine::Ref<QvGenericRTRenderer> live2DRenderer;
  static constexpr auto Fields() {
    using L = QvGenericRTRenderer_AutoLive2DLoader;
    return record::FieldList{CLIENT_FIELD(L, UnitFullImageAssetId), CLIENT_FIELD(L, live2DRenderer)};
  }

 protected:
  void OnEnable() override;
};
