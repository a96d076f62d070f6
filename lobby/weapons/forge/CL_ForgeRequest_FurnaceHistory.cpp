#include "lobby/weapons/forge/CL_ForgeRequest_FurnaceHistory.h"

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_FurnaceHistory);

void CL_ForgeRequest_FurnaceHistory::Show(bool show, bool) { gameObject()->SetActive(show); }

void CL_ForgeRequest_FurnaceHistory::AddHistory(const CL_ForgeRequest::ForgeCompleteInfo& completed) {
  handed_.push_back(completed);
  int32_t exp = 0;
  for (const auto& e : completed.Exp) exp += e.Exp;
  CLog::Log("The forged weapon " + completed.WeaponInvId + " (" + std::to_string(exp) +
            " forge experience) is not revealed: the weapon reveal plays in the lottery scene only");
}
