#pragma once
// The victory pose of the result scene: the unit of the match as a model striking its pose, with
// its weapon, a face that follows the result's pages, wind in its hair and its victory voice,
// the scene's camera placed by the pose. The pose template carries the pose's animator, the camera
// placement ("CameraTrs") and the weapon socket ("WeaponTrs").
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "graphics/characters/CB_HierarchyHelper.h"
#include "battle/core/CGlobalManager_BattleScene.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/QualitySettings.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine
class CB_UnitData;
class CB_UnitViewRef;
class CB_UnitViewAsset;
class CBR_BattleResultManager;
class Qv_CharFaceAnimationController;
class SpringManager;

class CBR_VictoryPose : public engine::MonoBehaviour {
 public:
  // The weapon goes on a body part of the unit instead of the socket.
  bool attachToParts = false;
  CB_HierarchyHelper::Part AttachParts = CB_HierarchyHelper::Part::Hand_Right;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBR_VictoryPose, attachToParts), CLIENT_FIELD(CBR_VictoryPose, AttachParts)};
  }

  engine::Transform* CameraTrs() const;
  engine::Transform* WeaponTrs() const;
  // Hangs the scene camera on the pose's camera placement, with its field of view.
  void SetCamera(engine::Camera* camera);
  // Starts the pose animation from its beginning.
  engine::IEnumerator Play();
  engine::Camera* maincamera() const;

 private:
  engine::Ref<engine::Camera> m_maincamera;
};

class CBR_VictoryPoseController : public engine::MonoBehaviour {
 public:
  // The pose a unit without its own takes.
  std::string DefaultVictoryPose = "_prefab_VictoryPose_Default";
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CBR_VictoryPoseController, DefaultVictoryPose)}; }
  engine::Ref<CBR_BattleResultManager> CbrBattleResultManager;

  const std::shared_ptr<CB_UnitData>& UnitData() const { return _unitData; }
  void UnitData(std::shared_ptr<CB_UnitData> data) { _unitData = std::move(data); }
  float VictoryVoiceLength() const { return _victoryVoiceLength; }

  void OnDestroy() override;

  // Spawns and poses the unit of the match and readies the scene; a failed step logs its line with
  // the unit's id and ends the staging.
  engine::IEnumerator SetVictoryPoseAndPlay(CGlobalManager::CBattleResultScene::Param param);
  engine::IEnumerator SetEyeAndWindBlow();
  // The face and mouth of result page 0 or 1.
  engine::IEnumerator SwitchFaceForPage(int32_t page);
  void PlayVictoryCV();
  // Waits until the victory voice is two seconds from its end (at most 100 s).
  engine::IEnumerator WaitForVictoryCV();
  void SetPostVictoryPoseSetting();
  void RestoreGraphicSetting();

  // The wind's strength at time t (0 to 1).
  static float WindFactor(float t);
  static float VictoryCVWait(float voiceLength);
  // The weapon's asset id from the unit's parameters: "WeaponL", else "WeaponR", else "Weapon".
  static std::optional<std::string> WeaponAssetId(const CSON& param);
  // The mouth of result page `page`: the single shape the view asset names for it, or no mouth
  // animation when it names none (or a shape the game's list lacks).
  static void SetPageMouth(Qv_CharFaceAnimationController& face, const CB_UnitViewAsset& asset, int32_t page);

  // What the staging made, for tests and the run's log.
  CB_UnitViewRef* UnitViewRef() const;
  CBR_VictoryPose* Pose() const;
  engine::GameObject* Weapon() const { return m_weapon.Get(); }
  // The own pose's path whose bundle the controller holds, or empty.
  const std::string& OwnPoseFromAbMap() const { return m_ownPoseFromAbMap; }
  bool Staged() const { return m_staged; }
  bool GraphicsChanged() const { return m_graphicsChanged; }

 private:
  engine::IEnumerator WindBlow(engine::Ref<SpringManager> springs, engine::Ref<engine::Transform> root,
                               std::shared_ptr<CB_UnitViewAsset> asset);
  std::shared_ptr<CB_UnitViewAsset> ViewAsset() const;
  void Fail(const std::string& message, const std::string& unitId);
  std::string AssetName() const;

  std::shared_ptr<CB_UnitData> _unitData;
  engine::Ref<CB_UnitViewRef> _unitViewRef;
  engine::Ref<Qv_CharFaceAnimationController> _faceController;
  engine::Ref<CBR_VictoryPose> _victoryPose;
  engine::Ref<engine::GameObject> _victoryPoseGO;
  engine::Ref<engine::GameObject> m_weapon;
  // The unit's own pose as loaded through the bundle map (its bundle is held until the controller
  // goes); empty when the pose came from the asset cache or is the default one.
  std::string m_ownPoseFromAbMap;
  float _victoryVoiceLength = 0.5f;
  // What the close-up changed, to be put back when it ends.
  std::optional<float> m_charTexBiasBefore;
  std::optional<bool> m_charDepthPrePassBefore;
  std::optional<bool> m_msaaBefore;
  std::optional<bool> m_autoDynamicResolutionBefore;
  // The player's 60-fps and bone-count settings before the close-up raised them.
  std::optional<bool> _shouldForce60FpsCacheForQuit;
  std::optional<bool> _shouldForceHighestBoneCountForSkinninfBlendWeightCacheForQuit;
  // The engine's bones per vertex before the close-up asked for every bone.
  std::optional<engine::QualitySettings::SkinWeights> _originalSkinWeights;
  bool m_staged = false;
  bool m_graphicsChanged = false;
};
