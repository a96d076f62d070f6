#pragma once
// The base of every game mode. It keeps the mode's views and hands them every hook, reads the
// mode's general parameters (what the end of the last wave does, the card seed), puts units on
// the field from unit records (at a named field area, a point area or an offset, with their level
// set, behaviour, facing, extra buffs and drops), keeps small outcome lists of a mode's units, and
// ends the battle, returns to the lobby or loads a stage scene for its modes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "battle/core/CB_Manager_DropBox.h"
#include "core/math/CGridVector.h"
#include "player/EB_Team.h"
#include "battle/core/IB_UnitView.h"
#include "battle/modes/CB_FieldBuff.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"

class CB_FieldBuffView;

class CB_FieldBuff_General : public CB_FieldBuff {
 public:
  // The status key under which modes count the enemies still to come ("Any").
  static constexpr const char* STATUS_ENEMY_UNIT_LEFT = "";

  struct CGeneralFieldBuffInfo {
    // "Result" ends the battle through the battle manager, "Lobby" goes back to the lobby without
    // a result; anything else does nothing.
    std::string LastWaveAction = "Result";
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CGeneralFieldBuffInfo, LastWaveAction)}; }
  };

  // One unit to put on the field, read from a unit object of the level.
  struct UnitInfo {
    struct UnitInfoInner {
      std::string Id;
      IB_UnitView::EBehaviourType Behaviour = IB_UnitView::EBehaviourType::NONE;
      EB_Team Team = EB_Team::Enemy;
      std::string LocationId;
      bool MustSpawn = true;
      bool MustCheckBlock = false;
      bool LoadDefenseSkill = false;
      int32_t Level = 1;
      int32_t SkillLevel = 1;
      int32_t Passive1Level = 1;
      int32_t Passive2Level = 1;
      int32_t ExtraStarLevel = 0;
      int32_t DefenseLevel = 1;
      int32_t LevelBreak = -1;
      std::vector<std::string> AccessoryIds;
      bool Available = true;
      std::vector<CB_Manager_DropBox::DropsItem> Dropped;
      static constexpr auto Fields() {
        using U = UnitInfoInner;
        return record::FieldList{CLIENT_FIELD(U, Id),           CLIENT_FIELD(U, Behaviour),     CLIENT_FIELD(U, Team),
                          CLIENT_FIELD(U, LocationId),   CLIENT_FIELD(U, MustSpawn),     CLIENT_FIELD(U, MustCheckBlock),
                          CLIENT_FIELD(U, LoadDefenseSkill), CLIENT_FIELD(U, Level),     CLIENT_FIELD(U, SkillLevel),
                          CLIENT_FIELD(U, Passive1Level), CLIENT_FIELD(U, Passive2Level), CLIENT_FIELD(U, ExtraStarLevel),
                          CLIENT_FIELD(U, DefenseLevel), CLIENT_FIELD(U, LevelBreak),    CLIENT_FIELD(U, AccessoryIds),
                          CLIENT_FIELD(U, Available),    CLIENT_FIELD(U, Dropped)};
      }
    };
    UnitInfoInner info;
    // Set only when the object has "XOffset"; relative to the area.
    std::optional<CGridVector> Offset;
    // The whole unit object: the unit's own parameters and its behaviour's.
    std::shared_ptr<CSON> Param = std::make_shared<CSON>();

    // Reads the object (which loses its "Drops"); a null object gives the defaults.
    static UnitInfo FromCSON(const std::shared_ptr<CSON>& object);
    // Unit records are only read: writing one logs an error and writes nothing.
    void ToCSON(CSON& object) const;
  };

  // The outcome of one of a mode's units.
  struct CUnitStatus {
    enum class EStatus : int32_t { NOT_SPAWNED = 0, ALIVE = 1, KILLED = 2, ESCAPED = 3 };
    int32_t UnitObjId = 0;
    EStatus Status = EStatus::NOT_SPAWNED;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CUnitStatus, UnitObjId), CLIENT_FIELD(CUnitStatus, Status)};
    }
  };
  struct CUnitStatusSet {
    std::vector<CUnitStatus> units;
    void AddUnit(int32_t unitObjId, CUnitStatus::EStatus status) { units.push_back({unitObjId, status}); }
    // Changes the first entry of the unit, only while it is ALIVE; whether the unit was found.
    bool UpdateUnit(int32_t unitObjId, CUnitStatus::EStatus status);
    const std::vector<CUnitStatus>& GetList() const { return units; }
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CUnitStatusSet, units)}; }
  };

  CGeneralFieldBuffInfo GeneralFieldBuffInfo;
  std::vector<engine::Ref<CB_FieldBuffView>> FieldBuffView;

  void OnSetup() override;
  bool CheckParam(const CSON& param, std::string& error) override;
  void OnUnitSpawn(const UnitPtr& unit) override;
  void OnUnitDead(const UnitPtr& unit) override;
  engine::IEnumerator OnTick() override;
  engine::IEnumerator OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;

  void AddFieldBuffView(CB_FieldBuffView* view);
  void RemoveFieldBuffView(CB_FieldBuffView* view);

  // Outcome helpers: by LastWaveAction, the battle manager's win or loss, or the way back to the
  // lobby queued behind the current step.
  void Win();
  void Lose();
  void EndBy(bool won);
  static engine::IEnumerator WaitLoadLobby();
  // Shows the views of freshly spawned units one after another; a unit that died before it was
  // shown is hidden again. Headless battles have no views and pass at once.
  static engine::IEnumerator WaitSpawnUnitAnim(std::vector<std::shared_ptr<IB_UnitView>> views);
  // Loads a stage scene additively; with skipLoaded, ends at once when it is loaded already.
  engine::IEnumerator LoadSceneAsync(std::string sceneName, bool skipLoaded);

  // The new unit's object id, or -1 when nothing was spawned (logged, the battle unchanged).
  static int32_t SpawnAUnit(const UnitInfo& unitInfo, const UnitPtr& target, bool triggerSpawnEvent);
  static std::optional<CGridVector> getSpawnLoc(const std::string& areaId, const UnitInfo& unitInfo);
  static void GetAssetIdsFromUnit(EDependencyMode mode, const UnitInfo& unitInfo, std::unordered_set<std::string>& ids);
  static void GetDatabaseRowFromUnit(std::unordered_set<CDatabaseRow>& rows, const UnitInfo& unitInfo);
  // A random healthy, targetable unit of the player's side, or none.
  static UnitPtr GetRadomPlayerTarget();

 protected:
  // Runs a hook of every view on a copy of the list, each task to its end.
  engine::IEnumerator ForEachView(std::function<engine::IEnumerator(CB_FieldBuffView&)> hook);
};

CLIENT_ENUM(CB_FieldBuff_General::CUnitStatus::EStatus, NOT_SPAWNED, ALIVE, KILLED, ESCAPED);
