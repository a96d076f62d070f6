/*
 * Lights a highlight while the player owns the TurnOn flag of one of its configurations but not
 * the matching TurnOff flag. Instances list themselves by TurnOn flag in a static map on Awake and
 * leave it on OnDestroy. checkTurnOn decides the state once the lobby is ready, on a press of the
 * trigger button and periodically from Update, and Show applies it. Trigger uses the map to hide
 * the highlights of one flag, pause their periodic checks and show them again later.
 */
#include "lobby/shell/CL_NewFunctionFocus.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"

CLIENT_REGISTER_COMPONENT(CL_NewFunctionFocus);

namespace {

bool OwnsFlag(const std::string& flag) {
  // An empty flag counts as not owned, so a configuration with an empty TurnOff stays lit for as
  // long as TurnOn is owned.
  if (flag.empty()) return false;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->Inventory()) return false;
  return player->Inventory()->ItemExist(flag, CPlayerInfo::CInventory::EItemType::flag,
                                        CPlayerInfo::CInventory::EInventoryType::REGULAR);
}

bool LobbyReady() { return CLobbyManager::Instance() && CLobbyManager::Instance()->Ready(); }

}  // namespace

CL_NewFunctionFocus::FocusMap& CL_NewFunctionFocus::_flagToFocusMap() {
  static FocusMap map;
  static const engine::ResetRegistry::Registration reset{"CL_NewFunctionFocus", [] { map.clear(); }};
  return map;
}

size_t CL_NewFunctionFocus::RegisteredCount(const std::string& flag) {
  auto it = _flagToFocusMap().find(flag);
  return it == _flagToFocusMap().end() ? 0 : it->second.size();
}

IUI_AnimatedElement* CL_NewFunctionFocus::AnimationElement() const {
  engine::GameObject* go = AnimationElementGO.Get();
  if (!go) return nullptr;
  for (const auto& c : go->components())
    if (auto* element = dynamic_cast<IUI_AnimatedElement*>(c.get())) return element;
  return nullptr;
}

void CL_NewFunctionFocus::Awake() {
  // Starts hidden: _show is set so that the first Show(false) applies.
  _show = true;
  Show(false, false);
  Subscrible();
}

void CL_NewFunctionFocus::Start() {
  if (IUI_Button* button = TriggerButton.Get())
    pressSubscription_ = button->OnPressed.Add([this](IUI_Button*) { checkTurnOn(true); });
  StartCoroutine(WaitReady());
}

void CL_NewFunctionFocus::OnDestroy() {
  if (IUI_Button* button = TriggerButton.Get(); button && pressSubscription_) button->OnPressed.Remove(pressSubscription_);
  pressSubscription_ = 0;
  UnSubscrible();
}

engine::IEnumerator CL_NewFunctionFocus::WaitReady() {
  while (!LobbyReady()) co_yield nullptr;
  checkTurnOn(false);
}

void CL_NewFunctionFocus::Subscrible() {
  if (!gameObject()) return;
  // Appends without looking for an earlier entry, so call UnSubscrible first when the flags have
  // changed, or the highlight is listed twice.
  for (const FlagConfig& config : Flags) _flagToFocusMap()[config.TurnOn].push_back(engine::Ref<CL_NewFunctionFocus>(this));
}

void CL_NewFunctionFocus::UnSubscrible() {
  // Searches the whole map instead of the current Flags, which also finds entries made under flags
  // that were changed since.
  for (auto& [flag, list] : _flagToFocusMap())
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& ref) { return ref.Get() == this; }),
               list.end());
}

void CL_NewFunctionFocus::Show(bool show, bool animated) {
  // Repeated checks with the same result stop here and so do not restart the animation.
  if (show == _show) return;
  _show = show;
  IUI_AnimatedElement* element = AnimationElement();
  engine::GameObject* go = AnimationElementGO.Get();
  if (!element) {
    if (go) go->SetActive(show);
    return;
  }
  // The object is activated even for hiding, so that the element can play its way out. It cannot
  // be null here, because the element was found on it.
  go->SetActive(true);
  element->Show(show, animated);
}

void CL_NewFunctionFocus::checkTurnOn(bool animated) {
  if (!LobbyReady()) return;
  for (const FlagConfig& config : Flags)
    if (OwnsFlag(config.TurnOn) && !OwnsFlag(config.TurnOff)) {
      Show(true, animated);
      return;
    }
  Show(false, animated);
}

void CL_NewFunctionFocus::Update() {
  // With 15 and 12 the check runs on frames 12, 27, 42 and so on.
  if (_shouldUpdate && engine::Time::frameCount() % kCheckFrames == kCheckPhase) checkTurnOn(true);
}

void CL_NewFunctionFocus::TriggerFocus(const std::string& flag, float delay) {
  CB_Coroutine::StartNewCoroutine(Trigger(flag, delay));
}

engine::IEnumerator CL_NewFunctionFocus::Trigger(std::string flag, float delay) {
  auto it = _flagToFocusMap().find(flag);
  if (it == _flagToFocusMap().end()) co_return;
  auto& list = it->second;
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& ref) { return !ref; }), list.end());
  // A copy is kept because highlights may join or leave the list during the delay; the references
  // are tested again after it.
  std::vector<engine::Ref<CL_NewFunctionFocus>> focuses = list;
  for (auto& ref : focuses)
    if (CL_NewFunctionFocus* focus = ref.Get()) {
      // Without this, Update could light the highlight again before the delay is over.
      focus->_shouldUpdate = false;
      focus->Show(false, false);
    }
  co_yield engine::WaitForSeconds(delay);
  for (auto& ref : focuses)
    if (CL_NewFunctionFocus* focus = ref.Get()) {
      focus->_shouldUpdate = true;
      // Shows without asking for the flags; the periodic checks, now on again, hide it if no
      // configuration matches.
      focus->Show(true, true);
    }
}
