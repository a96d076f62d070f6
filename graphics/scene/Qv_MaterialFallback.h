#pragma once
// Draws a renderer with another material, or with its own material under another shader, while
// a condition of the deriving class holds, and puts the original back when it stops holding.
// While a battle sets up, the fallbacks are drawn once by two added line renderers so they are
// part of the scene before they are needed.
#include <memory>
#include <string>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

enum class QvMaterialFallbackMode : int32_t { WholeMaterial = 0, SwitchShaderOnly = 1 };
CLIENT_ENUM(QvMaterialFallbackMode, WholeMaterial, SwitchShaderOnly);

class Qv_MaterialFallback : public engine::MonoBehaviour {
 public:
  using FallbackMode = QvMaterialFallbackMode;

  FallbackMode fallbackMode = FallbackMode::SwitchShaderOnly;
  // The shader by name (empty: none).
  std::string fallbackShader;
  std::shared_ptr<engine::Material> fallbackMaterial;
  // The renderer to switch; the one of the same object when left empty.
  engine::Ref<engine::Renderer> targetRenderer;
  std::string originalShader;
  std::shared_ptr<engine::Material> originalMaterial;
  engine::Ref<engine::LineRenderer> dummyLineRenderer1;
  engine::Ref<engine::LineRenderer> dummyLineRenderer2;
  bool isCurrentlyUsingFallback = false;

  // Fills the renderer and the original material and shader where they are missing.
  void updateCache();
  void Reset() { init(); }

  static constexpr auto Fields() {
    using F = Qv_MaterialFallback;
    return record::FieldList{CLIENT_FIELD(F, fallbackMode), CLIENT_FIELD(F, fallbackShader), CLIENT_FIELD(F, targetRenderer)};
  }

 protected:
  virtual bool shouldFallback() = 0;
  virtual void additionalActionToDoIfFallback() {}
  virtual void additionalActionactionToDoIfRevertOriginal() {}

  void Start() override { init(); }
  void Update() override;

 private:
  void init();
};
