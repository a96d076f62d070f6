/*
 * Makes the behaviour object for an action type and keeps it on the action's data. Action classes
 * register a maker in a program-wide table indexed by type. The first m_action() on a row goes
 * through Get, which picks the maker and sets the new object up; later calls return the stored
 * one.
 */
#include "battle/actions/CB_Action.h"

#include <array>
#include <mutex>

// Every action class, so that linking the factory links their registrations.
#include "battle/actions/CB_Action_Hit.h"
#include "battle/actions/CB_Action_Skip.h"
#include "battle/actions/CB_Action_Wait.h"

namespace {

constexpr size_t kTypes = 6;

struct Makers {
  std::mutex mutex;
  std::array<CB_Action::Maker, kTypes> byType{};
};

// Built on first use, because registrations run during static initialization, when a plain global
// of this unit might not be constructed yet.
Makers& Registry() {
  static Makers makers;
  return makers;
}

}  // namespace

bool CB_Action::Register(EB_ActionType actionType, Maker maker) {
  const auto index = static_cast<size_t>(actionType);
  // A negative type turns into a huge size_t, so this one comparison refuses both ends of the
  // range.
  if (index >= kTypes || !maker) return false;
  Makers& r = Registry();
  std::lock_guard lock(r.mutex);
  r.byType[index] = maker;
  return true;
}

std::shared_ptr<CB_Action> CB_Action::GetActionClass(EB_ActionType actionType) {
  EB_ActionType type = actionType;
  switch (actionType) {
    case EB_ActionType::Move:
    case EB_ActionType::Hit:
    case EB_ActionType::Channeling:
    case EB_ActionType::Skip: break;
    default: type = EB_ActionType::Wait; break;
  }
  Makers& r = Registry();
  Maker maker = nullptr;
  {
    // The lock covers only the lookup; the maker runs after it is released.
    std::lock_guard lock(r.mutex);
    maker = r.byType[static_cast<size_t>(type)];
  }
  return maker ? maker() : nullptr;
}

std::shared_ptr<CB_Action> CB_Action::Get(const std::shared_ptr<CB_ActionData>& actionData) {
  if (!actionData) return nullptr;
  std::shared_ptr<CB_Action> action = GetActionClass(actionData->m_actionType);
  if (action) action->BaseSetUp(actionData);
  return action;
}

void CB_Action::BaseSetUp(const std::shared_ptr<CB_ActionData>& actionData) {
  // Stored before SetUp, so that SetUp can already reach the data through actionData().
  _actionData = actionData;
  SetUp();
}

std::shared_ptr<CAreaInfo> CB_Action::GetAreaInfoByIndex(int32_t areaIndex) {
  if (areaIndex == 0) return AreaInfo();
  const std::vector<std::shared_ptr<CAreaInfo>>* extra = ExtraAreaInfo();
  if (!extra) return AreaInfo();
  // With two extra areas, index 2 gives the second, while 3 and -1 give null.
  const int32_t i = areaIndex - 1;
  if (i < 0 || i >= static_cast<int32_t>(extra->size())) return nullptr;
  return (*extra)[static_cast<size_t>(i)];
}

int32_t CB_Action::GetAreaInfoCount() {
  const std::vector<std::shared_ptr<CAreaInfo>>* extra = ExtraAreaInfo();
  return (AreaInfo() ? 1 : 0) + (extra ? static_cast<int32_t>(extra->size()) : 0);
}

std::shared_ptr<CB_Action> CB_ActionData::m_action() {
  if (_action) return _action;
  std::shared_ptr<CB_ActionData> self = weak_from_this().lock();
  // A row outside a shared pointer cannot be referred to by an action (rows of the tables and
  // cards are always shared).
  if (!self) return nullptr;
  _action = CB_Action::Get(self);
  return _action;
}
