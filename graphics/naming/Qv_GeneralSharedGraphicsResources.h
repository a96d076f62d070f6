#pragma once
// The content records of the graphics set-up: the one shared graphics resources record of the
// built-in resources (the templates, shaders, materials, material lists by case and controller the
// graphics code shares), the saved settings of a character template, and the atlas place of a
// static scene object's texture. Templates, shaders, materials and controllers are named by id.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
struct DataAsset;
}

// Material lists of a template, by case: each list gives the materials of one renderer.
struct QvGenerealPrefabMaterialListDefineWithCaseID {
  struct MaterialList {
    std::vector<std::string> materialList;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(MaterialList, materialList)}; }
  };
  std::string caseID;
  std::vector<MaterialList> arrayOfMaterialList;
  static constexpr auto Fields() {
    using D = QvGenerealPrefabMaterialListDefineWithCaseID;
    return record::FieldList{CLIENT_FIELD(D, caseID), CLIENT_FIELD(D, arrayOfMaterialList)};
  }
};

// The templates every scene must carry, without and with a per-scene setting (read by editing
// tools only).
struct QvMustExistInScenePrefabList {
  std::vector<std::string> mustExistInScenePrefabs_NoPerSceneSetting;
  std::vector<std::string> mustExistInScenePrefabs_HavePerSceneSetting;
  static constexpr auto Fields() {
    using L = QvMustExistInScenePrefabList;
    return record::FieldList{CLIENT_FIELD(L, mustExistInScenePrefabs_NoPerSceneSetting),
                             CLIENT_FIELD(L, mustExistInScenePrefabs_HavePerSceneSetting)};
  }
};

class Qv_GeneralSharedGraphicsResources {
 public:
  // Its id in the built-in resources.
  static constexpr const char* kResourceName = "Qv_GeneralSharedGraphicsResources";

  std::string CircularVertexShadowPrefab, GraphicsSettingDebugger, SceneGraphicsSettingPrefab;
  std::string CharOpaqueStandard, CharAlphaCutoutStadard, CharTransparentStandard;
  std::string EnviromentOpaqueStandard, EnviromentAlphaCutoutStandard, EnviromentAlphaBlendStandard;
  std::string EnviromentOpaqueStandardMat_NoEdge, EnviromentOpaqueStandardMat_WithEdge;
  std::string EnviromentAlphaTestStandardMat, EnviromentAlphaBlendStandardMat;
  std::vector<QvGenerealPrefabMaterialListDefineWithCaseID> AllMaterialListDefineByCaseID;
  std::string SwordDefaultAnimationController;
  QvMustExistInScenePrefabList mustExistInScenePrefabList;
  std::string spawnWeaponParticleEffect;

  // The record of the built-in resources, or none (logged) when they do not hold exactly one.
  static std::shared_ptr<const Qv_GeneralSharedGraphicsResources> ResorucesLoadSelf();
  // Stored as a data asset whose part "resources" holds the record as text.
  static std::shared_ptr<Qv_GeneralSharedGraphicsResources> FromDataAsset(const engine::DataAsset& data);
  // The material lists of a case, or none.
  const QvGenerealPrefabMaterialListDefineWithCaseID* MaterialListOfCase(const std::string& caseID) const;

  static constexpr auto Fields() {
    using R = Qv_GeneralSharedGraphicsResources;
    return record::FieldList{CLIENT_FIELD(R, CircularVertexShadowPrefab),
                             CLIENT_FIELD(R, GraphicsSettingDebugger),
                             CLIENT_FIELD(R, SceneGraphicsSettingPrefab),
                             CLIENT_FIELD(R, CharOpaqueStandard),
                             CLIENT_FIELD(R, CharAlphaCutoutStadard),
                             CLIENT_FIELD(R, CharTransparentStandard),
                             CLIENT_FIELD(R, EnviromentOpaqueStandard),
                             CLIENT_FIELD(R, EnviromentAlphaCutoutStandard),
                             CLIENT_FIELD(R, EnviromentAlphaBlendStandard),
                             CLIENT_FIELD(R, EnviromentOpaqueStandardMat_NoEdge),
                             CLIENT_FIELD(R, EnviromentOpaqueStandardMat_WithEdge),
                             CLIENT_FIELD(R, EnviromentAlphaTestStandardMat),
                             CLIENT_FIELD(R, EnviromentAlphaBlendStandardMat),
                             CLIENT_FIELD(R, AllMaterialListDefineByCaseID),
                             CLIENT_FIELD(R, SwordDefaultAnimationController),
                             CLIENT_FIELD(R, mustExistInScenePrefabList),
                             CLIENT_FIELD(R, spawnWeaponParticleEffect)};
  }
};

// Saved settings of a character template.
struct Qv_CharPrefabSavedSettingScriptableObject {
  std::string animatorController;
  std::string unitViewAsset;
  float circleGroundShadowSize = 0.175f;
  float localLodBias = 0.0f;
  static constexpr auto Fields() {
    using S = Qv_CharPrefabSavedSettingScriptableObject;
    return record::FieldList{CLIENT_FIELD(S, animatorController), CLIENT_FIELD(S, unitViewAsset),
                             CLIENT_FIELD(S, circleGroundShadowSize), CLIENT_FIELD(S, localLodBias)};
  }
};

// Where a static scene object's texture sits in the atlas it was packed into; whoever draws the
// object's texture alone samples it with the inverse place.
class Qv_StaticSceneObjAtlaScaleOffset : public engine::MonoBehaviour {
 public:
  engine::Vector2 scaleInAtla{1.0f, 1.0f};
  engine::Vector2 offsetInAtla;
  // Texture offset -offsetInAtla and scale 1 / scaleInAtla (a scale of 0 on an axis keeps 1 there:
  // such an atlas place covers nothing).
  engine::Vector2 TextureOffset() const { return {-offsetInAtla.x, -offsetInAtla.y}; }
  engine::Vector2 TextureScale() const {
    return {scaleInAtla.x != 0.0f ? 1.0f / scaleInAtla.x : 1.0f, scaleInAtla.y != 0.0f ? 1.0f / scaleInAtla.y : 1.0f};
  }
  static constexpr auto Fields() {
    using A = Qv_StaticSceneObjAtlaScaleOffset;
    return record::FieldList{CLIENT_FIELD(A, scaleInAtla), CLIENT_FIELD(A, offsetInAtla)};
  }
};
