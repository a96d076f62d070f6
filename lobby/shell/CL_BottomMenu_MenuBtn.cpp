/*
 * Runs one menu button: it watches the lock until the unlock flag is owned and turns a press into
 * a page change or a refusal. Start subscribes to the button and waits for the lobby before
 * checking the lock; Update then repeats the check until it latches. OnDown records where the
 * pointer went down, and OnPress uses that to tell a drag from a press, so the two must come in
 * that order.
 */
#include "lobby/shell/CL_BottomMenu_MenuBtn.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/app/CGlobalManager.h"
#include "data/CLockCondition.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/loop/Time.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/tutorial/QvTutorialButtonRef.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_BottomMenu_MenuBtn);

namespace {

bool LobbyReady() { return CLobbyManager::Instance() && CLobbyManager::Instance()->Ready(); }

void MessageOk(const std::string& text) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(text);
}

}  // namespace

std::shared_ptr<CSON> CL_BottomMenu_MenuBtn::BuildParams(const std::vector<ExtraParam>& params) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  for (const ExtraParam& p : params) {
    switch (p.type) {
      case ExtraParamType::STRING:
        cson->SetString(p.key, p.value);
        break;
      case ExtraParamType::INT: {
        int32_t v = 0;
        auto [end, ec] = std::from_chars(p.value.data(), p.value.data() + p.value.size(), v);
        // The number must fill the whole text: "12x" stops at the x and is left out, as are an
        // empty text and 3000000000, which overflows int32_t. The key is then not set from this
        // entry, and the remaining parameters are still read.
        if (ec != std::errc() || end != p.value.data() + p.value.size())
          engine::Debug::LogWarning("[CL_BottomMenu_MenuBtn] " + p.key + ": not a whole number: " + p.value);
        else
          cson->SetInt(p.key, v);
        break;
      }
      case ExtraParamType::FLOAT: {
        char* end = nullptr;
        const float v = std::strtof(p.value.c_str(), &end);
        // An empty text leaves end on its terminator just as a full parse does, so it is tested
        // apart.
        if (p.value.empty() || *end != '\0')
          engine::Debug::LogWarning("[CL_BottomMenu_MenuBtn] " + p.key + ": not a number: " + p.value);
        else
          cson->SetFloat(p.key, v);
        break;
      }
      case ExtraParamType::BOOL: {
        std::string lower;
        for (char c : p.value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "true" || lower == "false")
          cson->SetBoolean(p.key, lower == "true");
        else
          engine::Debug::LogWarning("[CL_BottomMenu_MenuBtn] " + p.key + ": not a boolean: " + p.value);
        break;
      }
    }
  }
  return cson;
}

// Position -61 leaves -1 and wraps to 29; 45 gives 15; -0.5 truncates to 0 and needs no wrap.
int32_t CL_BottomMenu_MenuBtn::LockCheckPhase(float localX) {
  // The remainder keeps the sign of x; a negative phase would never meet the frame count, so a
  // button left of the centre would never see its unlock. Wrap it into 0..29 instead.
  float r = std::fmod(localX, static_cast<float>(kLockCheckFrames));
  int32_t phase = static_cast<int32_t>(r);  // toward zero
  if (phase < 0) phase += kLockCheckFrames;
  return phase;
}

void CL_BottomMenu_MenuBtn::Start() {
  // A tutorial's copy of this button, drawn above the darkened screen, hands its press to the
  // real button (or keeps it, as the step says): it must never open the page itself as well.
  if (auto* ref = gameObject()->GetComponent<QvTutorialButtonRef>(); ref && ref->originalButton) return;
  if (IUI_Button* button = Button.Get()) {
    downSubscription_ = button->OnDown.Add([this](IUI_Button*) { OnDown(); });
    pressSubscription_ = button->OnPressed.Add([this](IUI_Button*) { OnPress(); });
  }
  if (!UnlockFlag.empty()) {
    if (engine::GameObject* locked = LockedGameObject.Get()) locked->SetActive(false);
    // The wait runs on the manager when there is one and so can outlast this button;
    // WaitAndCheckLock holds a Ref and tests it after each frame for that reason.
    if (CLobbyManager* manager = CLobbyManager::Instance())
      manager->StartCoroutine(WaitAndCheckLock());
    else
      StartCoroutine(WaitAndCheckLock());
  }
}

void CL_BottomMenu_MenuBtn::OnDestroy() {
  if (IUI_Button* button = Button.Get()) {
    button->OnDown.Remove(downSubscription_);
    button->OnPressed.Remove(pressSubscription_);
  }
}

engine::IEnumerator CL_BottomMenu_MenuBtn::WaitAndCheckLock() {
  engine::Ref<CL_BottomMenu_MenuBtn> self(this);
  while (self && !LobbyReady()) co_yield nullptr;
  if (self) self->CheckLock();
}

bool CL_BottomMenu_MenuBtn::OwnsUnlockFlag() const {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->Inventory()) return false;
  return player->Inventory()->ItemExist(UnlockFlag, CPlayerInfo::CInventory::EItemType::flag,
                                        CPlayerInfo::CInventory::EInventoryType::REGULAR);
}

void CL_BottomMenu_MenuBtn::CheckLock() {
  if (unlocked || !LobbyReady()) return;
  // Unlocking is one way: once set, unlocked ends further checks. A button that is not Available
  // keeps its lock even if the flag is owned.
  if (Available && OwnsUnlockFlag()) {
    unlocked = true;
    if (engine::GameObject* locked = LockedGameObject.Get()) locked->SetActive(false);
    return;
  }
  if (engine::GameObject* locked = LockedGameObject.Get()) locked->SetActive(true);
}

void CL_BottomMenu_MenuBtn::Update() {
  if (UnlockFlag.empty() || unlocked) return;
  const float x = transform() ? transform()->localPosition().x : 0.0f;
  // A locked button looks in the inventory once in 30 frames; at x 45 that is frame 15, 45, 75.
  // Buttons at different positions can thus fall on different frames.
  if (engine::Time::frameCount() % kLockCheckFrames == LockCheckPhase(x)) CheckLock();
}

void CL_BottomMenu_MenuBtn::OnDown() {
  if (MouseInputPositionLimit) mousePos = engine::InputSystem::mouse().position();
}

CL_BottomMenu_MenuBtn::EPressResult CL_BottomMenu_MenuBtn::OnPress() {
  if (!enabled()) return EPressResult::Disabled;
  if (!Available) {
    MessageOk(CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Error", "NotAvailableFunction"}));
    return EPressResult::NotAvailable;
  }
  // The flag is looked up afresh, so one gained since the last periodic check counts at once.
  if (!UnlockFlag.empty() && !OwnsUnlockFlag()) {
    auto condition = std::make_shared<CSON>();
    condition->SetString("Clear", UnlockFlag);
    condition->SetString("LzId", LockedTextLzId);
    CLockCondition::List unlockList{condition};
    MessageOk(CLockCondition::GetText(nullptr, &unlockList));
    return EPressResult::Locked;
  }
  if (MouseInputPositionLimit) {
    // Only sideways movement counts. At the default fraction 0.02 and a width of 1000 the limit is
    // about 20 pixels: 15 still presses, 30 is a drag.
    const float moved = std::fabs(engine::InputSystem::mouse().position().x - mousePos.x);
    if (moved > MouseInputPositionLimitFraction * static_cast<float>(engine::Screen::width()))
      return EPressResult::Dragged;
  }
  auto* history = CLobbyManager::History();
  // Clearing comes after the refusals above, so a refused press keeps the history. It also comes
  // before the address comparison, so pressing the current page's button reopens it; with
  // ClearHistory off the same press ends as AlreadyThere.
  if (ClearHistory && history) history->Clear();
  const std::string url = CUI_URL::CombineUrl(CLobbyManager::URL, SubUrl);
  if (history && history->CurrentUrl().url == url) return EPressResult::AlreadyThere;
  CUI_URL::Go(url, BuildParams(extraParams));
  return EPressResult::Navigated;
}
