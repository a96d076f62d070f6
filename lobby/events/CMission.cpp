/*
 * Turns the name of a mission kind into a new mission by searching a fixed table whose rows pair a
 * kind's own TYPE text with a function that makes it. The mission comes back blank: the caller has
 * to call SetUp with the definition before using it.
 */
#include "lobby/events/CMission.h"

#include "core/cson/CSON.h"
#include "lobby/events/missions/CMission_BranchLevel.h"
#include "lobby/events/missions/CMission_CharLevel.h"
#include "lobby/events/missions/CMission_ClearStageCount.h"
#include "lobby/events/missions/CMission_ForgeCollect.h"
#include "lobby/events/missions/CMission_ForgeLevel.h"
#include "lobby/events/missions/CMission_Item.h"
#include "lobby/events/missions/CMission_Login.h"
#include "lobby/events/missions/CMission_None.h"
#include "lobby/events/missions/CMission_StageStarCount.h"
#include "lobby/events/missions/CMission_UnitCount.h"
#include "lobby/events/missions/CMission_UserLevel.h"
#include "lobby/events/missions/CMission_WeaponCount.h"

namespace {

// Gives every kind a function of the same signature returning the base pointer, so that the table
// can hold its address.
template <typename T>
std::shared_ptr<CMission> Make() {
  return std::make_shared<T>();
}

struct Kind {
  const char* type;
  std::shared_ptr<CMission> (*make)();
};
// A kind without a row here cannot be made by name. Names must differ, as the search stops at the
// first match.
constexpr Kind kKinds[] = {
    {CMission_BranchLevel::TYPE, Make<CMission_BranchLevel>}, {CMission_ClearStageCount::TYPE, Make<CMission_ClearStageCount>},
    {CMission_CharLevel::TYPE, Make<CMission_CharLevel>},     {CMission_ForgeCollect::TYPE, Make<CMission_ForgeCollect>}, {CMission_ForgeLevel::TYPE, Make<CMission_ForgeLevel>},   {CMission_Item::TYPE, Make<CMission_Item>},
    {CMission_Login::TYPE, Make<CMission_Login>},             {CMission_None::TYPE, Make<CMission_None>},
    {CMission_StageStarCount::TYPE, Make<CMission_StageStarCount>}, {CMission_UnitCount::TYPE, Make<CMission_UnitCount>},
    {CMission_UserLevel::TYPE, Make<CMission_UserLevel>},     {CMission_WeaponCount::TYPE, Make<CMission_WeaponCount>},
};

}  // namespace

std::shared_ptr<CMission> CMission::GetMission(std::string_view type) {
  // The whole text is compared, so "item" does not find "Item".
  for (const Kind& kind : kKinds)
    if (type == kind.type) return kind.make();
  return nullptr;
}
