#pragma once
// Collects the hits that units report during a battle and sends a compact summary of them to
// the game server: every few ticks and once at the end. A mode that wants it feeds it its custom
// events and ticks, and keeps its state in the mode's own saved state.
#include <memory>
#include <string>
#include <vector>

#include "player/EB_Team.h"
#include "battle/units/CB_Damage.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

class CB_BattleRecorder {
 public:
  static constexpr const char* EVENT_UNIT_BR = "UnitBattleRecord";

  struct CParam {
    bool recordHeal = false;
    // Upload when the world tick is a multiple of it; 0 never by tick, -1 every tick.
    int32_t uploadByTick = 10;
    std::string fieldBuffName;
    int32_t lastTick = 0;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CParam, recordHeal), CLIENT_FIELD(CParam, uploadByTick),
                        CLIENT_FIELD(CParam, fieldBuffName), CLIENT_FIELD(CParam, lastTick)};
    }
  };

  // One hit as a unit reports it.
  struct CUnitDamageRecord {
    std::string unitId;
    EB_Team team = EB_Team::NotSet;
    int32_t unitLevel = 1;
    int32_t unitResist = 0;
    int32_t actionCount = 1;
    std::vector<std::string> unitBuffs;
    std::vector<int32_t> ubs;
    std::string damagerId;
    int32_t damagerLevel = 1;
    std::string damagerStat;
    std::vector<std::string> damagerUnitBuffs;
    std::vector<int32_t> dubs;
    int32_t damage = 0;
    EB_DamageType damageType = EB_DamageType::NONE;
    EB_EffectSource damageSource = EB_EffectSource::BUFF;
    EB_Team damagerTeam = EB_Team::NotSet;
    std::string actionId;
    int32_t tick = 0;
    static constexpr auto Fields() {
      using R = CUnitDamageRecord;
      return record::FieldList{CLIENT_FIELD(R, unitId),       CLIENT_FIELD(R, team),         CLIENT_FIELD(R, unitLevel),
                        CLIENT_FIELD(R, unitResist),   CLIENT_FIELD(R, actionCount),  CLIENT_FIELD(R, unitBuffs),
                        CLIENT_FIELD(R, ubs),          CLIENT_FIELD(R, damagerId),    CLIENT_FIELD(R, damagerLevel),
                        CLIENT_FIELD(R, damagerStat),  CLIENT_FIELD(R, damagerUnitBuffs), CLIENT_FIELD(R, dubs),
                        CLIENT_FIELD(R, damage),       CLIENT_FIELD(R, damageType),   CLIENT_FIELD(R, damageSource),
                        CLIENT_FIELD(R, damagerTeam),  CLIENT_FIELD(R, actionId),     CLIENT_FIELD(R, tick)};
    }
  };

  void SetParam(CParam param) { _param = std::move(param); }
  const CParam& Param() const { return _param; }
  void OnFieldBuffCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param);
  void OnFieldBuffTick();
  std::shared_ptr<CSON> GetState() const;
  void ResumeState(const CSON& state);

  // Builds the payload of the hits kept since the last upload and empties them; the world tick
  // is the one the payload names.
  std::shared_ptr<CSON> MakePayload(int32_t tick);
  // Sends the payload now, without waiting for the answer. The battle's last upload (at its end
  // events) also names how every unit of both sides ended it (`EndStates`), so the server need not
  // guess from the few blows a summary keeps who was left standing.
  void UploadRecord(bool atEnd = false);
  // Each unit of the player's team (a "TeamMember") and of the other side in the live world, in
  // the world's order: "unitId", "team", "unitLevel", "alive" and its hit points "hp"; a unit
  // summoned in the battle also carries "summoned".
  static std::shared_ptr<CSON> EndStates();

  const std::vector<std::shared_ptr<CSON>>& Records() const { return _unitDamageRecords; }
  // The most hits kept between two uploads; a battle that reports more keeps the first ones.
  static constexpr size_t kMaxRecords = 100000;

 private:
  CParam _param;
  std::vector<std::shared_ptr<CSON>> _unitDamageRecords;
};
