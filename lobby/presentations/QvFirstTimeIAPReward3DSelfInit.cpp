/*
 * Enabling the object starts a coroutine that looks up the unit, waits while the viewer on the
 * same object sets it up, then plays the greeting; disabling stops it.
 */
#include "lobby/presentations/QvFirstTimeIAPReward3DSelfInit.h"

#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "lobby/units/CL_UnitDetail_3DController.h"

CLIENT_REGISTER_COMPONENT(QvFirstTimeIAPReward3DSelfInit);

void QvFirstTimeIAPReward3DSelfInit::OnEnable() { task_ = StartCoroutine(Init()); }

// Hiding the piece during the set-up ends the coroutine at its wait, so the greeting is not asked
// for.
void QvFirstTimeIAPReward3DSelfInit::OnDisable() { StopCoroutine(task_); }

engine::IEnumerator QvFirstTimeIAPReward3DSelfInit::Init() {
  std::shared_ptr<CB_UnitData> data = CDatabase::Unit().GetUnitDataWithLevel(UnitID, nullptr);
  // The viewer shows an empty stage without a unit; here a missing row is a content fault.
  if (!data) engine::Debug::LogError("The first purchase reward has no unit row " + UnitID);
  CL_UnitDetail_3DController* viewer = gameObject()->GetComponent<CL_UnitDetail_3DController>();
  if (!viewer) viewer = gameObject()->AddComponent<CL_UnitDetail_3DController>();
  co_yield viewer->SetUp(data, nullptr);
  viewer->playCVAndReact(kGreetingVoiceId);
}
