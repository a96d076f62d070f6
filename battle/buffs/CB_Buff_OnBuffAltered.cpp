/*
 * Watches buffs being attached to or detached from the owner and reacts to those that fit its
 * settings. Each hook serves one AlteredType, asks Matches about the record, and then attaches the
 * children before counting the trigger.
 */
#include "battle/buffs/CB_Buff_OnBuffAltered.h"

#include "battle/units/CB_UnitObject.h"

void CB_Buff_OnBuffAltered::OnSetup() {
  CB_Buff_General::OnSetup();
  std::shared_ptr<CSON> params = Params();
  buffInfo = BuffInfo{};
  buffInfo.AlteredType = ReadEnum(params.get(), "AlteredType", buffInfo.AlteredType);
  buffInfo.AlteredBuffId = ParamString("AlteredBuffId");
  buffInfo.AlteredBuffTag = ParamString("AlteredBuffTag");
  buffInfo.AlteredBuffClass = ParamString("AlteredBuffClass");
}

bool CB_Buff_OnBuffAltered::Matches(const BuffDataPtr& record) {
  if (!record) return false;
  // An absent or empty setting is no criterion, so with all three unset nothing matches. One
  // fitting criterion is enough; they are not combined.
  const auto given = [](const std::optional<std::string>& s) { return s && !s->empty(); };
  if (given(buffInfo.AlteredBuffClass) && record->m_buffClassName == *buffInfo.AlteredBuffClass) return true;
  if (given(buffInfo.AlteredBuffId) && record->m_param &&
      record->m_param->GetString("Id", "") == *buffInfo.AlteredBuffId)
    return true;
  // Tags are asked of the live buff object, so a record without one can match by class or "Id"
  // only.
  if (given(buffInfo.AlteredBuffTag))
    if (const auto& buff = record->m_buff()) {
      std::unordered_set<std::string> tags;
      buff->GetBuffTag(tags);
      if (tags.count(*buffInfo.AlteredBuffTag)) return true;
    }
  return false;
}

void CB_Buff_OnBuffAltered::OnSelfBuffAttached(const BuffDataPtr& buffdata) {
  if (buffInfo.AlteredType != EAltered::ATTACHED || !Matches(buffdata)) return;
  AttachBuffToTargets(unitObject());
  Triggered(true, nullptr, true);
}

void CB_Buff_OnBuffAltered::OnSelfBuffDetached(const BuffDataPtr& buffdata) {
  if (buffInfo.AlteredType != EAltered::DETACHED || !Matches(buffdata)) return;
  AttachBuffToTargets(unitObject());
  Triggered(true, nullptr, true);
}
