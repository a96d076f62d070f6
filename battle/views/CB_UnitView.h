#pragma once
// The field view of one battle unit: a component on the unit's field root, made by the battle
// manager for every spawned unit (and again for every living unit of a resumed battle). Its
// concrete class decides how the unit spends its turn; the view runs the unit's turn, tick and
// any-action hooks (nothing for a dead unit), keeps the unit HUD current, gives the model its
// selection outline and darkening and plays the unit's voices. The battle manager holds it
// through IB_UnitView; the unit object is reached by id in the manager's current world.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "battle/core/IB_UnitView.h"
#include "core/cson/CSON.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CB_UnitObject;
class CB_TurnData;
class CB_ActionNode;
class CB_Skill;
class CB_UnitAsset;
class CB_UnitViewRef;
class CB_DamageInfo;
class CBFI_HUD;

namespace engine {
class GameObject;
class ObjectTemplate;
}  // namespace engine

class CB_UnitView : public engine::MonoBehaviour {
 public:
  using EUnitPhase = IB_UnitView::EUnitPhase;
  using EBehaviourType = IB_UnitView::EBehaviourType;
  using State = IB_UnitView::State;
  enum class EUnitColorMode : int32_t { None = 0, Inactive = 1, Selectable = 2 };
  enum class ESelectionMode : int32_t { None = 0, Target = 1, Highlight = 2, Selectable = 3, CurrentTurn = 4 };

  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using NodePtr = std::shared_ptr<CB_ActionNode>;
  using TurnPtr = std::shared_ptr<CB_TurnData>;
  using SkillPtr = std::shared_ptr<CB_Skill>;
  using ClipPtr = std::shared_ptr<const engine::AudioClip>;
  // Adds the component of a behaviour to a field root.
  using Maker = CB_UnitView* (*)(engine::GameObject& root);

  static constexpr const char* FIELD_ROOT_ID = "_fi_FieldUnitRoot";
  static constexpr const char* UNIT_BUFF_ID = "_Buff_Unit";

  int32_t m_id = 0;
  // The look the model blends towards, and how fast (per second).
  engine::Color charTargetMulColor{1.0f, 1.0f, 1.0f, 1.0f};
  float charTargetIgnoreLightProbePercentage = 0.0f;
  float darkenSpeed = 3.0f;

  // ---- What a concrete view decides ----
  virtual State GetCurrentState() const;
  virtual void ResumeState(const State& state);
  virtual EBehaviourType BehaviourType() const = 0;
  // Makes the unit's model from the template; the base makes none.
  virtual engine::GameObject* SpawnUnitPrefab(const std::shared_ptr<engine::ObjectTemplate>& prefab);
  virtual void OnCreate() = 0;
  virtual void OnSetUp(EBehaviourType behaviourType, const std::shared_ptr<CSON>& param) = 0;
  virtual engine::IEnumerator OnUnitTurnStart(TurnPtr turnData);
  virtual engine::IEnumerator OnUnitPreTurnStart(TurnPtr turnData);
  virtual engine::IEnumerator OnUnitTurnEnd(TurnPtr turnData);
  virtual engine::IEnumerator OnAfterAnyUnitAction(UnitPtr unit, NodePtr actionNode);
  virtual engine::IEnumerator OnTick();
  virtual engine::IEnumerator OnBeforeAnyUnitAction(UnitPtr unit, NodePtr actionNode);
  virtual void OnAfterBeingDamage(const UnitPtr& damager, const CB_DamageInfo& damageInfo);
  virtual engine::IEnumerator OnSingleAction(TurnPtr turnData, NodePtr actionNode, SkillPtr skill);
  virtual engine::IEnumerator OnTurn(TurnPtr turnData);
  virtual bool IsPlayerControlable() const = 0;

  // ---- Making views ----
  // Builds the view of unit id on a new field root and sets it up; null without a battle manager.
  static CB_UnitView* Create(int32_t id, EBehaviourType behaviourType, const std::shared_ptr<CSON>& param);
  // Sets the battle manager's view factory to Create: what the battle scene does before set-up.
  static void InstallViewFactory();
  // The view behind a handle the battle manager holds, and the view of a unit by id (null when
  // the unit has none or its field root is gone).
  static CB_UnitView* Of(const std::shared_ptr<IB_UnitView>& handle);
  static CB_UnitView* OfUnit(int32_t unitId);
  // The component an enemy decision logic adds for its behaviour type (one line beside each
  // class); the types without one get the skipping view.
  static bool RegisterBehaviour(EBehaviourType type, Maker maker);
  // The model template id of a skin: the accessory catalogue's template of that accessory, or
  // nothing. The program that owns the catalogue sets it; unset, skins keep the unit's model.
  static std::function<std::optional<std::string>(const std::string& skinId)>& SkinPrefabLookup();

  void _BaseSetUp(int32_t id, EBehaviourType behaviourType, const std::shared_ptr<CSON>& param);
  void _BaseOnCreate();

  // ---- Hooks the battle runs ----
  engine::IEnumerator _Turn(TurnPtr turnData);
  engine::IEnumerator _BaseSelfTurnStart(TurnPtr turnData);
  engine::IEnumerator _BaseSelfTurnEnd(TurnPtr turnData);
  engine::IEnumerator _BaseOnTick();
  engine::IEnumerator _BaseOnTickEnd();
  engine::IEnumerator _BaseOnBeforeAnyUnitAction(UnitPtr unit, NodePtr actionNode);
  engine::IEnumerator _BaseOnAfterAnyUnitAction(UnitPtr unit, NodePtr actionNode);

  // ---- HUD, look and voices ----
  void UpdateHud();
  void UpdateHud(const UnitPtr& unitObject);
  void SetColor(EUnitColorMode mode);
  EUnitColorMode GetColorMode() const { return _colorMode; }
  void Select(ESelectionMode mode);
  ESelectionMode SelectionMode() const { return _inSelect; }
  void PlayRandomVoiceByID(const std::string& id, bool forceStopCurrentIfStillPlaying);
  void PlayVoice(const ClipPtr& clip);
  ClipPtr GetVoiceById(const std::string& id);

  // ---- Read-only views ----
  UnitPtr unitObject() const;
  CBFI_HUD* hud() const;
  CB_UnitViewRef* reference() const;
  std::shared_ptr<CB_UnitAsset> UnitAsset() const;
  EUnitPhase UnitPhase() const { return _unitPhase; }
  EBehaviourType behaviourTypeCreatedWith() const { return _behaviourType; }
  const std::shared_ptr<CSON>& param() const { return _param; }

 protected:
  void Update() override;
  // True when the unit is gone or its "Health" reads "Dead": its hooks then do nothing.
  bool IsDead() const;

  engine::Ref<CBFI_HUD> _hud;
  engine::Ref<CB_UnitViewRef> _reference;
  EUnitPhase _unitPhase = EUnitPhase::NONE;
  EBehaviourType _behaviourType = EBehaviourType::NONE;
  std::shared_ptr<CSON> _param = std::make_shared<CSON>();
  EUnitColorMode _colorMode = EUnitColorMode::None;
  ESelectionMode _inSelect = ESelectionMode::None;
  bool missingModelLogged_ = false;  // the missing model was reported (once while it lasts)
};

CLIENT_ENUM(CB_UnitView::EUnitColorMode, None, Inactive, Selectable);
CLIENT_ENUM(CB_UnitView::ESelectionMode, None, Target, Highlight, Selectable, CurrentTurn);
