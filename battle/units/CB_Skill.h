#pragma once
// One chargeable skill of a battle unit: its action, how much charge it holds and needs, and how
// a replaced unit record merges it. Every write through Charge keeps 0 <= charge <= MaxCharge;
// reading from data and resuming a saved skill store the charge as given. The unit object keeps
// its skills in a list in insertion order and makes them through the steps below.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "core/math/CMath.h"
#include "data/CActionReader.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "player/CPlayerInfo.h"

class CB_Skill : public ICSONReadiable {
 public:
  enum class ESkillReplaceType : int32_t { None = 0, ReplaceSameSkillName = 1, AddSkill = 2 };

  // The saved form of a skill; the replace type is not kept.
  struct State {
    int32_t _charge = 0;
    int32_t MaxCharge = 0;
    int32_t FullCoolDown = 0;
    std::string Actionid;
    std::shared_ptr<CSON> Param;
    std::string SkillName;
    EWeaponQuality Quality = EWeaponQuality::POOR;

    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(State, _charge).Number(1),      CLIENT_FIELD(State, MaxCharge).Number(2),
                        CLIENT_FIELD(State, FullCoolDown).Number(3), CLIENT_FIELD(State, Actionid).Number(4),
                        CLIENT_FIELD(State, Param).Number(5),        CLIENT_FIELD(State, SkillName).Number(6),
                        CLIENT_FIELD(State, Quality).Number(7)};
    }
  };

  int32_t MaxCharge = -1;  // -1: not set
  int32_t FullCoolDown = 0;
  std::string Actionid;
  ESkillReplaceType SkillReplaceType = ESkillReplaceType::None;
  std::string SkillName;
  EWeaponQuality Quality = EWeaponQuality::NORMAL;
  // The whole entry the skill was read from.
  std::shared_ptr<CSON> Param = std::make_shared<CSON>();

  int32_t Charge() const { return _charge; }
  // Stored clamped: below 0 as 0, above MaxCharge as MaxCharge.
  void Charge(int32_t value);
  bool ChargeComplete() const { return _charge >= FullCoolDown; }
  // Spends a full cooldown of charge, through the clamp.
  void SkillUsed() { Charge(_charge - FullCoolDown); }
  std::shared_ptr<CB_Skill> Clone() const;
  // The charges, action, name, quality and a deep copy of the parameters.
  State GetCurrentState() const;
  // The same fields from the record, the charge unclamped; Param becomes the record's object itself.
  void ResumeState(const State& state);

  // "CurrentCharge" (default 0, unclamped), "CoolDown" (default 0), "MaxCharge" (default the
  // cooldown just read), "Quality" by name (default NORMAL); Param becomes a copy of the entry.
  // A negative cooldown or an unknown quality name is logged and the default serves.
  void FromCSON(CSON& cson) override;
  // A copy of Param, then "CurrentCharge", "MaxCharge", "CoolDown" and "Quality" by name.
  void ToCSON(CSON& cson) override;

  // ---- what the unit object's skill operations are made of ----

  // The skill an entry of a parameter array describes: its action id, replace type and name by
  // the member declaration, then FromCSON. Null (logged with the unit id) when the entry is not
  // an object or names no action row.
  static std::shared_ptr<CB_Skill> Read(CSON& entry, const std::string& unitId);
  // AddSkill (param): the skill a unit gains from a parameter entry, with its action id, charges
  // and name from the entry and quality NORMAL; MaxCharge below 0 takes the cooldown, then the
  // charge is set through the clamp. Under "CurrentChargeMode" "RANDOM" the charge moves by a
  // normal draw of deviation "CurrentChargeModeSigma" (default 0.5) limited to [-1, 1], from the
  // given generator (the battle's seeded one; the shared one when null). Null when none reads.
  static std::shared_ptr<CB_Skill> FromParam(CSON& param, const std::string& unitId, CMath::Random* random);
  // AddSkill (values): a skill of these values with a copy of the parameters.
  static std::shared_ptr<CB_Skill> FromValues(const std::string& actionId, EWeaponQuality quality, int32_t coolDown,
                                              int32_t maxCharge, int32_t currentCharge, const CSON* param);
  // The random charge rule for a draw r: toward MaxCharge for r > 0, toward 0 for r < 0, in
  // single precision with the whole part kept; unchanged for 0 (or a draw that is not a number).
  static int32_t RandomCharge(int32_t charge, int32_t maxCharge, float r);
  // A unit record's "Skill" array merged into a skill list: ReplaceSameSkillName takes the new
  // action, charges and quality into the first skill of that name (its charge clamped again),
  // AddSkill appends a new skill, None is ignored. No "Skill" array leaves the list as it is.
  static void MergeSkills(std::vector<std::shared_ptr<CB_Skill>>& skills, CSON& newUnitParam, const std::string& unitId,
                          CMath::Random* random);
  // Whether the unit's player may not use the skill. skillLocked is the unit's status
  // "SkillLocked"; playerSkillLockedBy the battle level's parameter "PlayerSkillLockedBy"
  // (default "OWNER"), none without a battle.
  static bool Locked(bool skillLocked, CPlayerInfo::EOwnership ownership, bool isOwnerGuildMember,
                     const std::optional<std::string>& playerSkillLockedBy);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_Skill, Actionid).Key("ActionId"),
                      CLIENT_FIELD(CB_Skill, SkillReplaceType).Key("SkillReplaceType"),
                      CLIENT_FIELD(CB_Skill, SkillName).Key("SkillName")};
  }

 private:
  int32_t _charge = 0;
};

CLIENT_ENUM(CB_Skill::ESkillReplaceType, None, ReplaceSameSkillName, AddSkill);
