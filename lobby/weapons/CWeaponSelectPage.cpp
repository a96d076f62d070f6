#include "lobby/weapons/CWeaponSelectPage.h"

#include <algorithm>
#include <unordered_set>

#include "core/app/CGlobalManager.h"
#include "core/math/CTransformExtension.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/LobbyCanvasInstance.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CWeaponSelectPage);
CLIENT_REGISTER_COMPONENT(CWeaponSelectPage_WeaponDeckItem);

std::vector<std::string> CWeaponSelectPage::GetValidateWeaponInvIds(const std::string& unitId, int32_t teamIndex,
                                                                    int32_t placeIndex) {
  std::vector<std::string> deck;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return deck;
  auto row = CDatabase::Unit().IsLoaded() ? CDatabase::Unit().GetData(unitId) : nullptr;
  auto param = row ? row->m_param() : nullptr;
  if (!param) return deck;
  const auto& weapons = *info->WeaponInventory();
  std::unordered_set<std::string> used;
  if (auto team = info->TeamFormation()->GetTeam(teamIndex))
    for (size_t i = 0; i < team->Units.size(); ++i)
      if (team->Units[i] && static_cast<int32_t>(i) != placeIndex)
        used.insert(team->Units[i]->WeaponInvIds.begin(), team->Units[i]->WeaponInvIds.end());
  auto defaults = param->GetArray("DefWeapons");
  for (const auto& e : defaults->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::STRING) continue;
    const std::string actionId(e->RawString());
    auto owned = weapons.GetWeaponByActionId(actionId);
    std::erase_if(owned, [](const auto& w) { return !w; });
    if (owned.empty()) continue;
    auto action = CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(actionId) : nullptr;
    const bool unlimited = action && CActionReader::ReadWeaponData(*action).UnlimitedStock;
    const std::string ownDefault = owned.front()->InvId();
    std::string chosen = ownDefault;
    if (!unlimited && used.contains(ownDefault)) {
      std::stable_sort(owned.begin(), owned.end(), [](const auto& a, const auto& b) {
        return static_cast<int32_t>(a->WeaponQuality) > static_cast<int32_t>(b->WeaponQuality);
      });
      for (const auto& w : owned)
        if (!used.contains(w->InvId())) {
          chosen = w->InvId();
          break;
        }
    }
    used.insert(chosen);
    deck.push_back(chosen);
  }
  return deck;
}

std::vector<std::string> CWeaponSelectPage::GetDefaultWeaponInvIds(const std::string& unitId) {
  std::vector<std::string> deck;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  auto row = CDatabase::Unit().IsLoaded() ? CDatabase::Unit().GetData(unitId) : nullptr;
  auto param = row ? row->m_param() : nullptr;
  if (!info || !param) return deck;
  auto defaults = param->GetArray("DefWeapons");
  for (const auto& e : defaults->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::STRING) continue;
    auto owned = info->WeaponInventory()->GetWeaponByActionId(e->RawString());
    deck.push_back(!owned.empty() && owned.front() ? owned.front()->InvId() : std::string());
  }
  return deck;
}

// ---- the page ----

engine::IEnumerator CWeaponSelectPage::CreateInstance() {
  while (Creating()) co_yield nullptr;
  if (IsInstanceExist()) co_return;
  Creating() = true;
  auto root = std::make_shared<engine::GameObject*>(nullptr);
  auto made = std::make_shared<CWeaponSelectPage*>(nullptr);
  co_yield lobbycanvas::Make<CWeaponSelectPage>(kTemplateId, "weapon select page", root, made);
  Creating() = false;
  engine::Ref<CWeaponSelectPage> page(*made);
  if (!page) co_return;
  engine::Ref<engine::GameObject> go(*root);
  co_yield nullptr;
  if (engine::GameObject* g = go.Get()) CTransformExtension::Reset(g->transform());
  if (CWeaponSelectPage* p = page.Get()) p->Show(false, false, false);
}

void CWeaponSelectPage::Awake() {
  CSingleton<CWeaponSelectPage>::Awake();
  Bind();
  if (engine::GameObject* go = gameObject()) go->SetActive(false);
}

void CWeaponSelectPage::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  CSingleton<CWeaponSelectPage>::OnDestroy();
}

void CWeaponSelectPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(Title, root, "Title");
  engine::Ref<CWeaponSelectPage> self(this);
  auto relay = [this, self, root](const std::string& path, std::function<void(CWeaponSelectPage&)> action) {
    if (!root->Find(path)) return;
    IUI_Button* b = TemplateViews::On<CUI_UGUIButton>(root, path);
    subscriptions_.emplace_back(engine::Ref<IUI_Button>(b), b->OnPressed.Add([self, action](IUI_Button*) {
      if (CWeaponSelectPage* page = self.Get()) action(*page);
    }));
  };
  for (int32_t i = 0; i < kDeckSlots; ++i) {
    const std::string slot = "Deck/Slot" + std::to_string(i);
    if (!root->Find(slot)) continue;
    auto* item = TemplateViews::On<CWeaponSelectPage_WeaponDeckItem>(root, slot);
    TemplateViews::Bind(item->Text, root, slot + "/Text");
    TemplateViews::BindObject(item->Selected, root, slot + "/Selected");
    WeaponDeck.emplace_back(item);
    relay(slot, [i](CWeaponSelectPage& p) { p.SelectSlot(i); });
  }
  for (int32_t i = 0; i < kListRows; ++i) {
    const std::string row = "Weapons/Row" + std::to_string(i);
    if (!root->Find(row)) continue;
    WeaponRows.emplace_back(TemplateViews::On<engine::Text>(root, row + "/Text"));
    relay(row, [i](CWeaponSelectPage& p) { p.PickWeapon(i); });
  }
  relay("Buttons/Remove", [](CWeaponSelectPage& p) { p.RemoveFromSlot(); });
  relay("Buttons/DefaultDeck", [](CWeaponSelectPage& p) { p.SetDefaultDeck(); });
  relay("Buttons/ValidDeck", [](CWeaponSelectPage& p) { p.SetValidDeck(); });
}

engine::IEnumerator CWeaponSelectPage::SetUp(SetUpParam param) {
  Bind();
  _param = std::move(param);
  if (_param.ResetPageNumber) _selectedSlot = 0;
  Redraw();
  co_return;
}

void CWeaponSelectPage::Show(bool show, bool, bool) {
  _show = show;
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  if (show) Redraw();
}

void CWeaponSelectPage::SelectSlot(int32_t slot) {
  _selectedSlot = std::clamp(slot, 0, kDeckSlots - 1);
  Redraw();
}

void CWeaponSelectPage::PickWeapon(int32_t listIndex) {
  if (listIndex < 0 || listIndex >= static_cast<int32_t>(_param.Weapons.size())) return;
  if (_param.WeaponDeckEditMode && _param.OnDeckEditCallback) {
    // A copy: the callback sets the page up again, which replaces the set-up.
    const SetUpParam param = _param;
    param.OnDeckEditCallback(param, param.Weapons[static_cast<size_t>(listIndex)], _selectedSlot);
  } else if (_param.OnClickCallback) {
    _param.OnClickCallback(_param.Weapons[static_cast<size_t>(listIndex)]);
  }
}

void CWeaponSelectPage::RemoveFromSlot() {
  if (!_param.WeaponDeckEditMode || !_param.OnDeckEditCallback) return;
  const SetUpParam param = _param;
  param.OnDeckEditCallback(param, std::nullopt, _selectedSlot);
}

void CWeaponSelectPage::SwapSlots(int32_t srcIndex, int32_t targetIndex) {
  if (!_param.WeaponDeckEditMode || !_param.OnDeckSwapCardCallback) return;
  const SetUpParam param = _param;
  param.OnDeckSwapCardCallback(param, srcIndex, targetIndex);
}

void CWeaponSelectPage::SetDefaultDeck() {
  if (!_param.WeaponDeckEditMode || !_param.OnDeckSetCallback || !_param.StatUnitData) return;
  auto ids = GetDefaultWeaponInvIds(_param.StatUnitData->m_id);
  std::erase_if(ids, [](const std::string& id) { return id.empty(); });
  const SetUpParam param = _param;
  param.OnDeckSetCallback(param, ids);
}

void CWeaponSelectPage::SetValidDeck() {
  if (!_param.WeaponDeckEditMode || !_param.OnDeckSetCallback || !_param.StatUnitData) return;
  const SetUpParam param = _param;
  param.OnDeckSetCallback(param, GetValidateWeaponInvIds(param.StatUnitData->m_id, param.WeaponDeckUnitTeam,
                                                         param.WeaponDeckUnitTeamIndex));
}

CWeaponSelectPage_WeaponDeckItem* CWeaponSelectPage::GetDeckItem(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(WeaponDeck.size())) return nullptr;
  return WeaponDeck[static_cast<size_t>(index)].Get();
}

void CWeaponSelectPage::Redraw() {
  auto name = [](const WeaponData& w) {
    return w.ActionData && w.ActionData->m_desc ? w.ActionData->m_desc->m_name() : w.InvId;
  };
  if (engine::Text* t = Title.Get())
    t->text(_param.StatUnitData ? _param.StatUnitData->m_name() : std::string());
  for (size_t i = 0; i < WeaponDeck.size(); ++i) {
    CWeaponSelectPage_WeaponDeckItem* item = WeaponDeck[i].Get();
    if (!item) continue;
    if (engine::Text* t = item->Text.Get())
      t->text(i < _param.WeaponDeck.size() ? name(_param.WeaponDeck[i]) : std::string("-"));
    if (engine::GameObject* g = item->Selected.Get()) g->SetActive(static_cast<int32_t>(i) == _selectedSlot);
  }
  for (size_t i = 0; i < WeaponRows.size(); ++i) {
    engine::Text* t = WeaponRows[i].Get();
    if (!t) continue;
    if (i >= _param.Weapons.size()) {
      t->text("");
      continue;
    }
    const WeaponData& w = _param.Weapons[i];
    t->text(name(w) + "  x" + (w.Count == kUnlimitedCount ? std::string("unlimited") : std::to_string(w.Count)));
  }
}
