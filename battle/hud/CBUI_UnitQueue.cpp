#include "battle/hud/CBUI_UnitQueue.h"

#include <algorithm>

#include "battle/buffs/CB_Buff.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CBUI_UnitQueue);

void CBUI_UnitQueue::Start() {
  CSingleton<CBUI_UnitQueue>::Start();
  if (_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) {
    manager->AddBattleUIComponent(this);
    _registered = true;
  }
}

void CBUI_UnitQueue::Show(bool show, bool anim) {
  (void)anim;
  _shown = show;
}

void CBUI_UnitQueue::OnUIState(IB_BattleUI::EUIState state, bool anim) {
  using S = IB_BattleUI::EUIState;
  switch (state) {
    case S::PlayerTurn:
    case S::PlayerTurn_CardControl:
    case S::NoUnitTurn:
    case S::EnemyTurn:
    case S::Formation: Show(true, anim); break;
    case S::Setup:
    case S::GameEnd:
    case S::Menu: Show(false, anim); break;
    default: break;
  }
}

float CBUI_UnitQueue::_GetItemPos(int32_t index, int32_t currentIndex) const {
  float x = itemSize * static_cast<float>(std::min(index, itemSizeNarrowIndex)) +
            itemSizeNarrow * static_cast<float>(std::max(index - itemSizeNarrowIndex, 0));
  if (currentIndex != 0 && index >= currentIndex) x += (itemSize - itemSizeNarrow) + itemCurrentFront;
  if (currentIndex != NO_CURRENT && index >= currentIndex + 1) x += (itemSize - itemSizeNarrow) + itemCurrentBack;
  return x;
}

CBUI_UnitQueue::Element& CBUI_UnitQueue::GetUnitQueueElement(int32_t unitObjId) {
  auto [it, made] = QueueElements.try_emplace(unitObjId);
  if (made) {
    it->second.unitid = unitObjId;
    it->second.active = true;
  }
  return it->second;
}

const CBUI_UnitQueue::Element* CBUI_UnitQueue::Find(int32_t unitid) const {
  auto it = QueueElements.find(unitid);
  return it == QueueElements.end() ? nullptr : &it->second;
}

void CBUI_UnitQueue::SetQueueElements(const UnitList& qList) {
  _tids.clear();
  for (const auto& unit : qList)
    if (unit) _tids.push_back(unit->m_id);
  for (auto& [id, element] : QueueElements)
    element.active = std::find(_tids.begin(), _tids.end(), id) != _tids.end();
  for (int32_t id : _tids) GetUnitQueueElement(id).active = true;
}

void CBUI_UnitQueue::Lay(const UnitList& qList, int32_t currentId, int32_t currentIndex) {
  for (size_t i = 0; i < qList.size(); ++i) {
    const auto& unit = qList[i];
    if (!unit) continue;
    Element& element = GetUnitQueueElement(unit->m_id);
    element.x = _GetItemPos(static_cast<int32_t>(i), currentIndex);
    element.sp = static_cast<float>(unit->m_delay.m_fineDelay) / static_cast<float>(FINE_PER_REVOLUTION);
    element.current = unit->m_id == currentId;
    element.enemy = unit->m_team != EB_Team::Player1;
    element.channelling = CB_Buff::GetBuffCount(*unit, "Channel") > 0;
  }
  _decoScale = currentIndex == 0 ? 1.0f : 0.83f;
}

engine::IEnumerator CBUI_UnitQueue::SetWorldQueue(CB_WorldData* worldData) {
  if (!worldData) co_return;
  UnitList queue;
  worldData->GetUnitQueue(queue);
  SetQueueElements(queue);
  Lay(queue, -1, NO_CURRENT);
  co_yield nullptr;
}

void CBUI_UnitQueue::SetTurnQueue(const std::shared_ptr<CB_TurnData>& turnData) {
  if (!turnData || !turnData->m_worldData()) return;
  UnitList queue;
  turnData->m_worldData()->GetUnitQueue(queue);
  SetQueueElements(queue);
  auto current = turnData->m_currentUnit();
  int32_t currentIndex = 0;
  for (size_t i = 0; i < queue.size(); ++i)
    if (current && queue[i] && queue[i]->m_id == current->m_id) currentIndex = static_cast<int32_t>(i);
  Lay(queue, current ? current->m_id : -1, currentIndex);
}

void CBUI_UnitQueue::SetSPUsing(const std::shared_ptr<CB_TurnData>& turnData, const std::shared_ptr<CB_UnitObject>& unit,
                                int32_t sp, int32_t spUsing) {
  (void)sp;
  if (!turnData || !turnData->m_worldData() || !unit) return;
  UnitList queue;
  turnData->m_worldData()->GetUnitQueue(queue);
  UnitList preview;
  for (const auto& u : queue) {
    if (!u) continue;
    if (u->m_id != unit->m_id) {
      preview.push_back(u);
      continue;
    }
    // A snapshot of the acting unit with its delay moved back; the unit itself is untouched.
    auto clone = u->Clone(CB_UnitObject::ECloneMode::ANIMATION);
    clone->m_delay.AtlerDelayToTail(spUsing);
    preview.push_back(clone);
  }
  CB_Manager::ProcessUnitQueue(preview, false);
  SetQueueElements(preview);
  auto current = turnData->m_currentUnit();
  int32_t currentIndex = 0;
  for (size_t i = 0; i < preview.size(); ++i)
    if (current && preview[i]->m_id == current->m_id) currentIndex = static_cast<int32_t>(i);
  Lay(preview, current ? current->m_id : -1, currentIndex);
}

void CBUI_UnitQueue::SetTargetedUnit(bool targeted, int32_t unitid) {
  auto it = QueueElements.find(unitid);
  if (it != QueueElements.end()) it->second.targeted = targeted;
}
