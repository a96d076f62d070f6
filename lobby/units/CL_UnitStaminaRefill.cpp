/*
 * Runs a popup page from creation to submission. CreateInstance makes the hidden page, then a
 * caller runs Setup to fill the slots and Show to reveal them. Slot presses come back through
 * UpdateUnitSelection, which changes the Refill value of that unit's entry, and UpdatePanel
 * redraws the food icons, the remaining count and the submit button from the entries. SubmitRefill
 * sends those same entries to the server, rereads the units from the inventory and calls the
 * submit callback on success. It spans many frames, so submitting_ keeps two runs from
 * overlapping.
 */
#include "lobby/units/CL_UnitStaminaRefill.h"

#include <algorithm>

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "core/math/CTransformExtension.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/LobbyCanvasInstance.h"
#include "lobby/units/UnitHappinessFX.h"
#include "net/CGameServer.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitStaminaRefill);

namespace {

using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
using Api = CGameServer::CUnitInventory::CAPI_StaminaRefill;

constexpr const char* kPageState = "Play";
constexpr const char* kPageSpeed = "Speed";
constexpr float kPageClipSeconds = 0.3f;
const engine::Color kOverBudget(1.0f, 0.0f, 0.0f, 1.0f);
// Channels are given on a 0 to 1 scale, so 235 of 255 becomes about 0.92 and 4 of 255 about 0.016.
const engine::Color kInBudget(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f);

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (engine::GameObject* g = go.Get()) g->SetActive(active);
}
void SetActive(const engine::Ref<IUI_Button>& button, bool active) {
  if (IUI_Button* b = button.Get()) b->gameObject()->SetActive(active);
}
void ShowErrorCode(const std::string& code) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(code);
}
// One flag for all CreateInstance coroutines, returned by reference so that MakingMark works on
// the flag itself and not on a copy.
bool& Creating() {
  static bool creating = false;
  return creating;
}
// Looks the unit up anew on each call, so the result follows the inventory as it is now; null when
// there is no player info.
std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> OwnedUnit(const std::string& invId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->UnitInventory()->GetUnitByInvId(invId) : nullptr;
}

}  // namespace

engine::IEnumerator CL_UnitStaminaRefill::CreateInstance() {
  while (Creating()) co_yield nullptr;
  if (IsInstanceExist()) co_return;
  // Make reports its results through these two shared pointers, since a coroutine's outcome can't
  // be returned directly to the one awaiting it.
  auto root = std::make_shared<engine::GameObject*>(nullptr);
  auto made = std::make_shared<CL_UnitStaminaRefill*>(nullptr);
  {
    // The inner block keeps the mark alive across the yield and ends it as soon as Make is done,
    // before the page is touched.
    lobbycanvas::MakingMark mark(Creating());
    co_yield lobbycanvas::Make<CL_UnitStaminaRefill>(kTemplateId, "stamina refill page", root, made);
  }
  CL_UnitStaminaRefill* page = *made;
  engine::GameObject* go = *root;
  // Creation can end without a page, so the end of this coroutine alone doesn't tell a caller that
  // an instance exists.
  if (!page) co_return;
  CTransformExtension::Reset(go->transform());
  page->Show(false, false);
}

void CL_UnitStaminaRefill::Awake() {
  CSingleton<CL_UnitStaminaRefill>::Awake();
  Bind();
}

// Reached from Awake, Show and Setup, whichever runs first; bound_ makes the later calls do
// nothing, so each button gets its handler once. References that are already set are kept.
void CL_UnitStaminaRefill::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!animator) {
    auto* anim = TemplateViews::On<engine::Animator>(root, ".");
    anim->AddParameter(kPageSpeed, engine::AnimatorControllerParameterType::Float);
    anim->AddState(kPageState, kPageClipSeconds);
    // Ties the clip's speed to a parameter; Anim() hands the same two names to the controller that
    // plays it.
    anim->SetStateSpeedParameter(kPageState, kPageSpeed);
    animator = engine::Ref<engine::Animator>(anim);
  }
  auto button = [root](engine::Ref<IUI_Button>& ref, const char* path) {
    if (!ref) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  button(BgExitBtn, "BgExit");
  button(ExitBtn, "Panel/Exit");
  button(SubmitBtn, "Panel/Submit");
  TemplateViews::BindObject(SubmitBtnDisabled, root, "Panel/SubmitDisabled");
  TemplateViews::Bind(PotionToText, root, "Panel/PotionTo");
  TemplateViews::Bind(UnitList, root, "Panel/Units");
  // The template places the slots itself.
  if (CL_UnitStaminaRefill_UnitList* list = UnitList.Get()) list->PositioningMode = CL_UnitStaminaRefill_UnitList::EPositioningMode::StaticItemPosition;
  CollectSlots();
  if (FoodAnimators.empty())
    if (engine::Transform* foods = root->Find("Panel/Foods"))
      for (int32_t i = 0; i < foods->childCount(); ++i) {
        // Icons are stored in child order, which is also the order in which UpdatePanel fills them
        // and SubmitRefill consumes them.
        auto* anim = TemplateViews::On<engine::Animator>(foods->GetChild(i), ".");
        anim->AddState(kFoodHidden, 0.0f);
        anim->AddState(kFoodEnter, 0.3f);
        anim->AddState(kFoodIdle, 0.0f);
        anim->AddState(kFoodConsume, 0.3f);
        // Enter passes into Idle without further code, which is why UpdatePanel treats both states
        // as already shown.
        anim->AddTransition({kFoodEnter, kFoodIdle, {}});
        FoodAnimators.emplace_back(anim);
      }

  // Handlers hold a Ref and look the page up at each press, so a press that arrives after the page
  // is gone does nothing.
  engine::Ref<CL_UnitStaminaRefill> self(this);
  auto on = [this](engine::Ref<IUI_Button>& ref, std::function<void(CL_UnitStaminaRefill&)> action,
                   engine::Ref<CL_UnitStaminaRefill> page) {
    if (IUI_Button* b = ref.Get())
      subscriptions_.emplace_back(ref, b->OnPressed.Add([page, action](IUI_Button*) {
        if (CL_UnitStaminaRefill* p = page.Get()) action(*p);
      }));
  };
  on(ExitBtn, [](CL_UnitStaminaRefill& p) { p.Cancel(); }, self);
  on(BgExitBtn, [](CL_UnitStaminaRefill& p) { p.Cancel(); }, self);
  on(SubmitBtn, [](CL_UnitStaminaRefill& p) {
    // Drops a repeated press before a coroutine is started; SubmitRefill checks the flag again for
    // those who call it directly.
    if (p.Submitting()) return;
    p.StartCoroutine(p.SubmitRefill());
  }, self);
}

void CL_UnitStaminaRefill::OnDestroy() {
  // Each handler is removed with the handle kept beside its button; a button that is already gone
  // is skipped.
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  if (pageChangeHandle_)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePrePageChangeCallback(pageChangeHandle_);
  pageChangeHandle_ = 0;
  CSingleton<CL_UnitStaminaRefill>::OnDestroy();
}

void CL_UnitStaminaRefill::CollectSlots() {
  CL_UnitStaminaRefill_UnitList* list = UnitList.Get();
  // A list that already has items is left alone, so Setup can repeat the call after Bind without
  // doubling the slots.
  if (!list || !list->items.empty()) return;
  engine::Transform* units = list->transform();
  for (int32_t i = 0; i < units->childCount(); ++i)
    if (auto* item = units->GetChild(i)->gameObject()->GetComponent<CL_UnitStaminaRefill_UnitItem>())
      list->items.emplace_back(item);
}

CUI_AnimatorController* CL_UnitStaminaRefill::Anim() {
  // Built on first use and kept. Without an animator the result is null, and callers have to check
  // for that.
  if (!_anim && animator) _anim.emplace(animator.Get(), 0, kPageSpeed, kPageState);
  return _anim ? &*_anim : nullptr;
}

void CL_UnitStaminaRefill::Show(bool show, bool anim) {
  Bind();
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (show) {
    // A nonzero handle means the callback is registered, so showing an open page again doesn't add
    // a second one.
    if (lobby && !pageChangeHandle_) {
      engine::Ref<CL_UnitStaminaRefill> self(this);
      // Any navigation while the page is open only closes it.
      pageChangeHandle_ = lobby->AddPrePageChangeCallback([self](const std::string&, const std::shared_ptr<CSON>&) {
        CL_UnitStaminaRefill* page = self.Get();
        // True lets the navigation go on when the page no longer exists; false holds it back after
        // the page was closed instead.
        if (!page) return true;
        page->Cancel();
        return false;
      });
    }
    gameObject()->SetActive(true);
  } else if (pageChangeHandle_) {
    // Without this removal a hidden page would still catch the next navigation and call Cancel
    // again.
    if (lobby) lobby->RemovePrePageChangeCallback(pageChangeHandle_);
    pageChangeHandle_ = 0;
  }
  // Hiding doesn't deactivate the game object, so the hide clip can still play.
  shown_ = show;
  // The clip runs from shown (0) to hidden (1).
  if (CUI_AnimatorController* controller = Anim()) controller->ShowClip(show, anim);
}

void CL_UnitStaminaRefill::Cancel() {
  // Hides first, so a callback that shows the page again isn't undone by the hide.
  Show(false, true);
  if (_param.OnCancelCallback) _param.OnCancelCallback(this);
}

CL_UnitStaminaRefill::StaminaData* CL_UnitStaminaRefill::Find(const std::string& unitInvId) {
  for (auto& d : _staminaData)
    if (d.UnitInvId == unitInvId) return &d;
  return nullptr;
}

const CL_UnitStaminaRefill::StaminaData* CL_UnitStaminaRefill::Entry(const std::string& unitInvId) const {
  // Find only reads, and the pointer goes out as const again, so the cast changes nothing for the
  // caller.
  return const_cast<CL_UnitStaminaRefill*>(this)->Find(unitInvId);
}

int32_t CL_UnitStaminaRefill::TotalRefill() const {
  int32_t sum = 0;
  for (const auto& d : _staminaData) sum += d.Refill;
  return sum;
}

// Takes the Param by value because the coroutine yields and the caller's object may be gone by the
// time it resumes.
engine::IEnumerator CL_UnitStaminaRefill::Setup(Param param) {
  Bind();
  CollectSlots();
  _param = std::move(param);
  _staminaData.clear();
  // Only a negative count is replaced: -1 turns into what the inventory holds, while 0 stays 0 and
  // allows no selection.
  if (_param.lunchBoxCount < 0)
    _param.lunchBoxCount = CPlayerInfo::CurrentInventory().ItemCount(kLunchBoxItem, EItemType::item, EInventoryType::REGULAR);
  // The inventories follow every server reply, so what they hold now is the player's state.
  co_yield nullptr;

  std::vector<CL_UnitStaminaRefill_UnitItem*> slots;
  if (CL_UnitStaminaRefill_UnitList* list = UnitList.Get()) {
    slots = list->SetItemListCount(kSlotCount);
    list->ResetPosition(false);
  }
  // Empties every slot first, so a unit or handler from an earlier opening can't linger in a slot
  // the loop below skips.
  for (auto* slot : slots) slot->Setup(nullptr, false, nullptr);

  engine::Ref<CL_UnitStaminaRefill> self(this);
  auto handler = [self](std::shared_ptr<Unit> unit, bool selected) {
    if (CL_UnitStaminaRefill* page = self.Get()) page->UpdateUnitSelection(std::move(unit), selected);
  };
  int32_t given = 0;
  // Six ids fill at most the four slots; the loop also stops early if the list has fewer slots.
  const size_t count = std::min<size_t>(kSlotCount, _param.UnitInvIds.size());
  for (size_t i = 0; i < count && i < slots.size(); ++i) {
    const std::string& invId = _param.UnitInvIds[i];
    // An empty id, an id the player does not own and a unit already in an earlier slot leave the
    // slot empty.
    if (invId.empty() || Find(invId)) continue;
    auto unit = OwnedUnit(invId);
    if (!unit) {
      engine::Debug::LogWarning("No owned unit " + invId + " for the stamina refill; its slot stays empty");
      continue;
    }
    StaminaData data;
    data.UnitInvId = invId;
    data.InvUnit = unit;
    data.UIItem = engine::Ref<CL_UnitStaminaRefill_UnitItem>(slots[i]);
    // A missing entry counts as 0 and a negative one is raised to 0.
    data.Refill = i < _param.UnitRefillCount.size() ? std::max(_param.UnitRefillCount[i], 0) : 0;
    bool selected = false;
    // Lunch boxes are handed out in slot order, and a request that doesn't fit is dropped whole.
    // With 3 boxes and requests 2, 2, 1 the second unit gets 0, since 2 + 2 exceeds 3, and the
    // third still gets its 1. The dropped unit is shown unselected.
    if (given + data.Refill > _param.lunchBoxCount) {
      data.Refill = 0;
    } else {
      selected = data.Refill > 0;
      given += data.Refill;
    }
    slots[i]->Setup(unit, selected, handler);
    _staminaData.push_back(std::move(data));
  }
  UpdatePanel();
}

void CL_UnitStaminaRefill::UpdateUnitSelection(std::shared_ptr<Unit> unit, bool selected) {
  if (!unit) return;
  StaminaData* data = Find(unit->InvId());
  if (!data) return;
  CL_UnitStaminaRefill_UnitItem* item = data->UIItem.Get();
  // The checks apply to choosing only; taking a choice back is never refused. Each refusal returns
  // before Refill changes.
  if (selected) {
    if (unit->ExploreMode() == Unit::EExploreMode::On) {
      if (CUI_Utility* ui = CGlobalManager::UIUtility())
        ui->MessageBoxOk(CLocalizationManager::GetString("Lobby.UnitSelect.InExpeditionErrorMessage"));
      return;
    }
    // A stamina of 9999 still passes, 10000 is turned away.
    if (const int32_t stamina = unit->Stamina(); stamina > 9999) {
      engine::Debug::Log("unit.Stamina: " + std::to_string(stamina));
      if (item) {
        item->SetSelected(false);
        if (engine::Animator* icon = item->HappinessIconAnimator.Get()) icon->Play(CL_UnitStaminaRefill_UnitItem::kIconIsMax);
      }
      return;
    }
    // With 2 boxes and two units chosen the total is 2, so a third choice is refused.
    if (const int32_t total = TotalRefill(); total >= _param.lunchBoxCount) {
      engine::Debug::Log("totalusage: " + std::to_string(total) + ", lunchBoxCount: " + std::to_string(_param.lunchBoxCount));
      if (item) item->SetSelected(false);
      ShowErrorCode("ERROR_MATERIAL_NOT_ENOUGH");
      return;
    }
  }
  if (item) item->SetSelected(selected);
  data->Refill = selected ? 1 : 0;
  UpdatePanel();
}

void CL_UnitStaminaRefill::UpdatePanel() {
  int32_t k = 0, sum = 0;
  for (const auto& d : _staminaData) {
    if (d.Refill < 1) continue;
    // k counts chosen units, not slots, so the icons stay packed from the front: choices in the
    // first and third slot light icons 0 and 1.
    if (static_cast<size_t>(k) < FoodAnimators.size())
      if (engine::Animator* food = FoodAnimators[k].Get()) {
        const std::string& state = food->currentStateName();
        // Icons already on display are left alone, otherwise every further choice would restart
        // their entrance.
        if (state != kFoodEnter && state != kFoodIdle) food->Play(kFoodEnter);
      }
    ++k;
    sum += d.Refill;
  }
  for (size_t j = k; j < FoodAnimators.size(); ++j)
    if (engine::Animator* food = FoodAnimators[j].Get()) food->Play(kFoodHidden);
  if (engine::Text* text = PotionToText.Get()) {
    // With 3 boxes and one chosen this reads 2 in the in-budget colour; with none chosen it reads
    // 3 in white.
    text->text(std::to_string(std::max(_param.lunchBoxCount - sum, 0)));
    text->color(sum > _param.lunchBoxCount ? kOverBudget : sum == 0 ? engine::Color::white() : kInBudget);
  }
  const bool valid = sum >= 1 && sum <= _param.lunchBoxCount;
  SetActive(SubmitBtn, valid);
  SetActive(SubmitBtnDisabled, !valid);
}

engine::IEnumerator CL_UnitStaminaRefill::SubmitRefill() {
  if (submitting_) co_return;
  // Set before the first yield, and every later exit has to clear it, or the submit button would
  // stay dead.
  submitting_ = true;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt;
  auto close = [box] {
    // The UI is fetched again at closing time, since many frames may lie between opening the box
    // and dismissing it.
    if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
  };

  Api::StaminaRefillParam refill;
  int32_t total = 0;
  for (const auto& d : _staminaData)
    if (d.Refill >= 1) {
      refill.Units.push_back({d.UnitInvId, d.Refill});
      total += d.Refill;
    }
  CGameServer* server = CGlobalManager::GameServer();
  if (total > _param.lunchBoxCount || refill.Units.empty() || !server) {
    ShowErrorCode(server ? "ERROR_MATERIAL_NOT_ENOUGH" : "ERROR_NETWORK");
    close();
    submitting_ = false;
    co_return;
  }
  // The feeding plays out before the request goes off: three boxes take 3 x 0.22 = 0.66 seconds.
  // The wait also runs for a box that has no icon.
  for (int32_t i = 0; i < total; ++i) {
    if (static_cast<size_t>(i) < FoodAnimators.size())
      if (engine::Animator* food = FoodAnimators[i].Get()) food->Play(kFoodConsume);
    co_yield engine::WaitForSeconds(kConsumeInterval);
  }
  auto request = server->UnitInventory()->API_StaminaRefill();
  co_yield server->StartCoroutine(request->Request(std::move(refill)));

  for (auto& d : _staminaData) {
    if (d.Refill < 1) continue;
    if (CL_UnitStaminaRefill_UnitItem* item = d.UIItem.Get()) {
      // The effect falls back to the slot's own transform when no position was bound.
      UnitHappinessFX::Spawn(item->HappinessPos.Get() ? item->HappinessPos.Get() : item->transform());
      if (engine::Animator* icon = item->HappinessIconAnimator.Get()) icon->Play(CL_UnitStaminaRefill_UnitItem::kIconRefill);
    }
  }
  co_yield engine::WaitForSeconds(kRefillEffectSeconds);
  for (auto& d : _staminaData) {
    if (d.Refill < 1) continue;
    // Fetches the unit again so the slot shows the state after the reply; a unit no longer owned
    // comes back null, and SetUnit then hides its thumbnail.
    d.InvUnit = OwnedUnit(d.UnitInvId);
    if (CL_UnitStaminaRefill_UnitItem* item = d.UIItem.Get()) item->SetUnit(d.InvUnit);
  }
  if (request->isError()) {
    // The page stays open for another try or for closing.
    ShowErrorCode(request->err);
    close();
    submitting_ = false;
    co_return;
  }
  co_yield engine::WaitForSeconds(kAfterRefillSeconds);
  close();
  // Released before the callback, so the callback may start a new Setup or submission. The page
  // doesn't hide itself here; that is up to the callback.
  submitting_ = false;
  if (_param.OnSubmitCallback) _param.OnSubmitCallback(this, true);
}
