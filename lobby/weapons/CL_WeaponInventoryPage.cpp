#include "lobby/weapons/CL_WeaponInventoryPage.h"

#include <algorithm>
#include <map>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "lobby/shell/CL_TopMenu.h"
#include "net/CGameServer.h"
#include "net/CGameServer_WeaponInventory.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "services/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_WeaponInventoryPage);

namespace {
const char* QualityKey(EWeaponQuality q) {
  switch (q) {
    case EWeaponQuality::POOR: return "Poor";
    case EWeaponQuality::NORMAL: return "Normal";
    case EWeaponQuality::GOOD: return "Good";
    case EWeaponQuality::GREAT: return "Great";
    case EWeaponQuality::PREFECT: return "Perfect";
    default: return "None";
  }
}
}  // namespace

engine::IEnumerator CL_WeaponInventoryPage::PreSetUp() {
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) co_yield player->WeaponInventory()->Load();
}

int32_t CL_WeaponInventoryPage::AddCount(int32_t a, int32_t b) {
  if (a >= kUnlimitedCount || b >= kUnlimitedCount) return kUnlimitedCount;
  const int64_t sum = int64_t{std::max(a, 0)} + int64_t{std::max(b, 0)};
  return static_cast<int32_t>(std::min<int64_t>(sum, kUnlimitedCount));
}

std::string CL_WeaponInventoryPage::CountText(int32_t count) {
  return count >= kUnlimitedCount ? std::string("x\u221E") : "x" + std::to_string(count);
}

std::vector<CL_WeaponInventoryPage::Stack> CL_WeaponInventoryPage::StackWeapons(
    const std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>>& weapons) {
  std::vector<Stack> out;
  std::map<std::pair<std::string, int32_t>, size_t> index;
  for (const auto& w : weapons) {
    if (!w) continue;
    auto row = CDatabase::Action().GetData(w->ActionId);
    if (!row || !row->m_desc) {
      CLog::Warn("The weapon " + w->InvId() + " names the action " + w->ActionId + " without a row; it is not listed");
      continue;
    }
    const int32_t copies = CActionReader::ReadWeaponData(*row).UnlimitedStock ? kUnlimitedCount : 1;
    const auto key = std::make_pair(w->ActionId, static_cast<int32_t>(w->WeaponQuality));
    auto [it, added] = index.emplace(key, out.size());
    if (added) out.push_back(Stack{w->ActionId, row, w->WeaponQuality, 0, {}});
    Stack& s = out[it->second];
    s.Count = AddCount(s.Count, copies);
    s.InvIds.push_back(w->InvId());
  }
  std::map<std::string, size_t> tableOrder;
  const auto& all = CDatabase::Action().GetAllData();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] && all[i]->m_desc) tableOrder.emplace(all[i]->m_desc->m_id, i);
  auto orderOf = [&](const std::string& id) {
    auto found = tableOrder.find(id);
    return found == tableOrder.end() ? all.size() : found->second;
  };
  std::stable_sort(out.begin(), out.end(), [&](const Stack& a, const Stack& b) {
    if (a.ActionData->m_desc->m_rarity != b.ActionData->m_desc->m_rarity)
      return a.ActionData->m_desc->m_rarity > b.ActionData->m_desc->m_rarity;
    if (a.Quality != b.Quality) return a.Quality > b.Quality;
    return orderOf(a.ActionId) < orderOf(b.ActionId);
  });
  return out;
}

int32_t CL_WeaponInventoryPage::KeptCopies(CB_ActionData& action) {
  const auto limits = CActionReader::ReadWeaponData(action);
  const bool character = action.m_desc && action.m_desc->m_type == CB_ActionDescriptor::EType::CHAR_WEAPON;
  return std::min(character ? 1 : 4, limits.TeamLimit) * limits.DeckLimit;
}

std::pair<std::vector<std::string>, std::vector<std::string>> CL_WeaponInventoryPage::FilterWeaponsForExcessiveAndExcessiveUnused(
    std::vector<CopyUse> copies, int32_t kept) {
  std::stable_sort(copies.begin(), copies.end(), [](const CopyUse& a, const CopyUse& b) {
    if (a.Quality != b.Quality) return a.Quality > b.Quality;
    return a.Used() && !b.Used();
  });
  std::pair<std::vector<std::string>, std::vector<std::string>> out;
  for (size_t i = 0; i < copies.size(); ++i) {
    const CopyUse& c = copies[i];
    CLog::Debug(CompositeFormat::Format("[{0}] WeaponQuality: {1}, usedInTeam: {2}, usedInSupportTeam: {3}, usedInPvpDefense: {4}",
                                        c.InvId, QualityKey(c.Quality), c.UsedInTeam, c.UsedInSupportTeam, c.UsedInPvpDefense));
    if (static_cast<int64_t>(i) < kept) continue;
    out.first.push_back(c.InvId);
    if (!c.Used()) out.second.push_back(c.InvId);
  }
  return out;
}

std::string CL_WeaponInventoryPage::JoinTeamNames(const std::vector<std::string>& names, const std::string& connector) {
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) joined += (i ? connector : std::string()) + names[i];
  std::string out;
  for (char c : joined) out += c == ' ' ? std::string("\u00A0") : std::string(1, c);
  return out;
}

bool CL_WeaponInventoryPage::SendableIds(const std::vector<std::string>& ids) {
  for (const auto& id : ids) {
    const bool decimal = !id.empty() && id.size() <= 9 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!decimal) {
      CLog::Warn("The weapon inventory id \"" + id + "\" is no decimal number: nothing is disintegrated");
      return false;
    }
  }
  return !ids.empty();
}

engine::IEnumerator CL_WeaponInventoryPage::Disintegrate(std::vector<std::string> ids, std::function<void()> success,
                                                         std::function<void(const std::string&)> failure) {
  if (!SendableIds(ids)) co_return;
  engine::Ref<CL_WeaponInventoryPage> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Instant) : std::nullopt;
  auto api = CGlobalManager::GameServer()->WeaponInventory()->API_Disintegrate();
  co_yield api->Request(ids);
  if (api->isError()) {
    std::string text = CLocalizationManager::GetString(std::vector<std::string>{"_ErrorCode", api->err});
    if (text.empty()) text = "Disintegrate Error:" + api->err;
    if (ui)
      ui->MessageBox(text, CUI_MessageBox::MessageBoxType::OK, [](CUI_MessageBox* box, CUI_MessageBox::Result) {
        if (box) box->Dismiss();
      });
    if (failure) failure(api->err);
  } else if (success) {
    success();
  }
  if (self) self->BuildWeaponList();
  if (ui) ui->DismissLoadingBox(box);
}

CL_WeaponInventoryPage::CopyUse CL_WeaponInventoryPage::UsageOf(const CPlayerInfo::CWeaponInventory::Weapon& weapon) {
  CopyUse use{weapon.InvId(), weapon.WeaponQuality};
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) return use;
  auto holds = [&](const std::vector<std::shared_ptr<CPlayerInfo::CTeamFormation::Team>>& teams) {
    for (const auto& team : teams) {
      if (!team) continue;
      for (const auto& unit : team->Units)
        if (unit && std::find(unit->WeaponInvIds.begin(), unit->WeaponInvIds.end(), use.InvId) != unit->WeaponInvIds.end())
          return true;
    }
    return false;
  };
  use.UsedInTeam = holds(player->TeamFormation()->GetAllTeam());
  use.UsedInSupportTeam = holds(player->TeamFormation()->GetAllSupportTeam());
  return use;
}

void CL_WeaponInventoryPage::Awake() {
  if (engine::Transform* t = transform()->Find("DisintegrateAllExcessiveBtn")) {
    auto* button = t->gameObject()->GetComponent<CUI_UGUIButton>();
    if (!button) button = t->gameObject()->AddComponent<CUI_UGUIButton>();
    allExcessSub_ = button->OnPressed.Add([this](IUI_Button*) { DisintegrateAllExcessive(); });
  }
}

void CL_WeaponInventoryPage::OnDestroy() {
  if (engine::Transform* t = transform()->Find("DisintegrateAllExcessiveBtn"))
    if (auto* button = t->gameObject()->GetComponent<CUI_UGUIButton>()) button->OnPressed.Remove(allExcessSub_);
}

void CL_WeaponInventoryPage::DisintegrateAllExcessive() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!player || !ui) return;
  auto ok = [ui](const char* id) {
    ui->MessageBox(CLocalizationManager::GetString(std::string_view(id)), CUI_MessageBox::MessageBoxType::OK,
                   [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                     if (box) box->Dismiss();
                   });
  };
  std::vector<std::string> excess, unused;
  std::vector<std::pair<std::string, int32_t>> gains;
  std::vector<std::string> seen;
  for (const Stack& s : stacks_) {
    if (std::find(seen.begin(), seen.end(), s.ActionId) != seen.end()) continue;
    seen.push_back(s.ActionId);
    std::vector<CopyUse> copies;
    for (const auto& w : player->WeaponInventory()->GetWeaponByActionId(s.ActionId))
      if (w) copies.push_back(UsageOf(*w));
    auto [more, free] = FilterWeaponsForExcessiveAndExcessiveUnused(copies, KeptCopies(*s.ActionData));
    excess.insert(excess.end(), more.begin(), more.end());
    std::vector<CActionReader::CDisintegratedItem> yield;
    CActionReader::GetDisintegratedItem(yield, *s.ActionData);
    for (size_t n = 0; n < free.size(); ++n)
      for (const auto& item : yield) {
        auto it = std::find_if(gains.begin(), gains.end(), [&](const auto& g) { return g.first == item.ItemId; });
        if (it == gains.end()) gains.emplace_back(item.ItemId, item.Quantity);
        else it->second += item.Quantity;
      }
    unused.insert(unused.end(), free.begin(), free.end());
  }
  if (excess.empty()) return ok("WeaponInventory.WeaponDisintegrationAllExcessive.NoExcessive");
  if (unused.empty()) return ok("WeaponInventory.WeaponDisintegrationAllExcessive.ExcessiveInUse");
  std::vector<CUI_CostBox::ItemConsume> lines;
  for (const auto& [item, quantity] : gains) {
    auto held = CPlayerInfo::CurrentInventory().GetAItemByItemId(item, CPlayerInfo::CInventory::EItemType::item,
                                                                CPlayerInfo::CInventory::EInventoryType::REGULAR);
    lines.push_back(CUI_CostBox::ItemConsume::FromInvItem(held.get(), quantity, item));
  }
  engine::Ref<CL_WeaponInventoryPage> self(this);
  ui->CostBox(CLocalizationManager::GetFormattedString("WeaponInventory.WeaponDisintegrationAllExcessive.Desc",
                                                       {static_cast<int32_t>(unused.size())}),
              {},
              [self, unused](CUI_CostBox* box, CUI_CostBox::Result result, int32_t) {
                if (box) box->Dismiss();
                if (result != CUI_CostBox::Result::YES || !self) return;
                self->StartCoroutine(self->Disintegrate(unused, nullptr, nullptr));
              },
              1, CLocalizationManager::GetString("WeaponInventory.WeaponDisintegrationAllExcessive.Title"), false, lines);
}

engine::IEnumerator CL_WeaponInventoryPage::SetUp() {
  cards_.Bind(transform(), "List/Card");
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) co_yield player->WeaponInventory()->Load();
}

void CL_WeaponInventoryPage::BuildWeaponList() {
  cards_.Bind(transform(), "List/Card");
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const auto weapons = player ? player->WeaponInventory()->GetAllWeapons(true) : std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>>{};
  stacks_ = StackWeapons(weapons);
  const int32_t shown = std::min<int32_t>(static_cast<int32_t>(stacks_.size()), kShownCards);
  const auto cards = cards_.Fill(shown, kCardsPerLine, engine::Vector2(400.0f, -300.0f));
  for (size_t i = 0; i < cards.size(); ++i) {
    const Stack& s = stacks_[i];
    WeaponPageRows::SetText(cards[i], "Name", s.ActionData->m_name().empty() ? s.ActionId : s.ActionData->m_name());
    WeaponPageRows::SetText(cards[i], "Quality",
                            CLocalizationManager::GetString(std::vector<std::string>{"WeaponInventory", "Quality", QualityKey(s.Quality)}));
    WeaponPageRows::SetText(cards[i], "Count", CountText(s.Count));
  }
  if (engine::Transform* none = transform()->Find("NoWeapon")) none->gameObject()->SetActive(stacks_.empty());
  if (engine::Transform* count = transform()->Find("Capacity"))
    WeaponPageRows::SetText(count->gameObject(), ".",
                            std::to_string(weapons.size()) + " / " +
                                std::to_string(player ? player->WeaponInventory()->GetWeaponSlot() : CPlayerInfo::CWeaponInventory::kBaseWeaponSlot));
}

void CL_WeaponInventoryPage::Show(bool show, bool) {
  gameObject()->SetActive(show);
  if (show)
    if (CLobbyManager* manager = CLobbyManager::Instance())
      if (CL_TopMenu* top = manager->TopMenu.Get()) top->ShowInstructionBtn(true, "Weapon", "Inventory");
}

void CL_WeaponInventoryPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, std::move(cson));
  Show(true, _PageCson->GetBoolean("Animated", false));
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby", "Weapon", "Inventory"});
  BuildWeaponList();
}
