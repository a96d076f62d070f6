/*
 * Lends buffs to the owner while a channelled action runs. ChannelLaunch checks the optional tag
 * filter, attaches the children and remembers their records in AttachedBuff; ChannelLaunchEnded
 * takes those records back.
 */
#include "battle/buffs/CB_Buff_OnChannel.h"

#include "battle/core/CB_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CDatabase.h"

void CB_Buff_OnChannel::ChannelLaunch(const NodePtr& actionNode) {
  if (!ChannellerTagFilter.empty()) {
    std::shared_ptr<CSON> channeller =
        actionNode && actionNode->m_param ? actionNode->m_param->GetArray("Channeller") : nullptr;
    // With a filter set, a node that names no channelling actions attaches nothing.
    if (!channeller) return;
    bool tagged = false;
    for (int32_t i = 0; i < channeller->Count() && !tagged; ++i) {
      CSON::ElementPtr e = channeller->Item(i);
      if (!e || e->ElementType() != CSON::Element::EElementType::STRING || e->StringIsNull()) continue;
      auto action = CDatabase::Action().GetData(e->RawString());
      if (!action || !action->m_bakedData) continue;
      for (const std::string& tag : ChannellerTagFilter)
        if (action->m_bakedData->ContainTag(tag)) tagged = true;
    }
    if (!tagged) return;
  }
  BuffList attached;
  AttachWithNode(unitObject(), nullptr, actionNode.get(), &attached);
  // Appended rather than assigned, so records of an earlier launch that has not ended are still
  // removed later.
  AttachedBuff.insert(AttachedBuff.end(), attached.begin(), attached.end());
}

void CB_Buff_OnChannel::ChannelLaunchEnded() {
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  // The member is emptied before any detaching, so a record added meanwhile is kept for the next
  // end.
  const BuffList records = std::move(AttachedBuff);
  AttachedBuff.clear();
  for (const BuffDataPtr& record : records) {
    UnitPtr unit = world ? world->GetUnitObject(record->m_ownerID) : nullptr;
    if (!unit) continue;
    // Iterates a copy, because detaching may change the unit's own list.
    const BuffList snapshot = unit->m_buff;
    for (const BuffDataPtr& r : snapshot)
      if (r->m_buffInstanceID == record->m_buffInstanceID) unit->DetachBuff(r);
  }
  Triggered(true, nullptr, true);
}
