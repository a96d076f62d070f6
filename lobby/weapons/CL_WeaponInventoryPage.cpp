/*
 * Shows the player's owned weapons in the shared weapon list, opens one copy in a detail view with
 * a turning 3D model, and breaks copies down into items. Go is the entry point: it picks the
 * detail or the list by the address, and both share _weaponData, the copy now chosen.
 * BuildWeaponList gathers the copies over several frames and fills the list; a click returns
 * through OnWeaponClick to Go. The disintegration buttons choose copies, ask for confirmation and
 * end in Run, which sends the request, rebuilds the list and refreshes the detail. Coroutines here
 * can outlast the page, so they reach it through a Ref after a wait.
 */
#include "lobby/weapons/CL_WeaponInventoryPage.h"

#include "assets/CAssetResolver.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/pages/ScrollListBinding.h"
#include "services/audio/CAudioManager.h"

#include <algorithm>
#include <optional>
#include <map>
#include <set>

#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/app/Screen.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "engine/object/LayerMask.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/EventSystem.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/weapons/WeaponListControls.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Canvas.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/views/CWeaponDescription.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererBounds.h"
#include "battle/units/CB_Weapon.h"
#include "graphics/characters/Qv_WeaponGraphicsController.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "net/CGameServer.h"
#include "net/CGameServer_WeaponInventory.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_WeaponInventoryPage);

namespace {
const char* QualityKey(EWeaponQuality q) { return CL_WeaponInventoryPage_AlternativeItem::QualityKey(q); }
}  // namespace

engine::IEnumerator CL_WeaponInventoryPage::PreSetUp() {
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) co_yield player->WeaponInventory()->Load();
}

void CL_WeaponInventoryPage::PlayClickWeaponSound() const {
  if (ClickWeaponSound.empty()) return;
  // Without a global manager there is no audio manager to ask, and the click stays silent.
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    audio->PlaySFX(CAssetResolver::Get(ClickWeaponSound));
}

// Adds two copy counts where kUnlimitedCount stands for no limit and absorbs whatever is added to
// it. Negative counts are taken as 0, so -3 and 5 give 5. The sum is formed in 64 bits, so two
// large counts are capped at kUnlimitedCount instead of overflowing.
int32_t CL_WeaponInventoryPage::AddCount(int32_t a, int32_t b) {
  if (a >= kUnlimitedCount || b >= kUnlimitedCount) return kUnlimitedCount;
  const int64_t sum = int64_t{std::max(a, 0)} + int64_t{std::max(b, 0)};
  return static_cast<int32_t>(std::min<int64_t>(sum, kUnlimitedCount));
}

// The number of copies worth keeping: the units that could carry the weapon, times the copies one
// deck may hold. A character weapon counts one unit, others up to four, and TeamLimit can lower
// that. With TeamLimit 3 and DeckLimit 2 an ordinary weapon keeps 3 * 2 = 6 copies, a character
// weapon 1 * 2 = 2.
int32_t CL_WeaponInventoryPage::KeptCopies(CB_ActionData& action) {
  const auto limits = CActionReader::ReadWeaponData(action);
  const bool character = action.m_desc && action.m_desc->m_type == CB_ActionDescriptor::EType::CHAR_WEAPON;
  return std::min(character ? 1 : 4, limits.TeamLimit) * limits.DeckLimit;
}

std::pair<std::vector<std::string>, std::vector<std::string>> CL_WeaponInventoryPage::FilterWeaponsForExcessiveAndExcessiveUnused(
    std::vector<CopyUse> copies, int32_t kept) {
  // Puts the copies to keep in front: higher quality first, and within one quality those in use
  // before the idle ones. Quality outranks use, so a copy in use can still end up among the
  // excess. The stable sort keeps the input order for equal copies.
  std::stable_sort(copies.begin(), copies.end(), [](const CopyUse& a, const CopyUse& b) {
    if (a.Quality != b.Quality) return a.Quality > b.Quality;
    return a.Used() && !b.Used();
  });
  std::pair<std::vector<std::string>, std::vector<std::string>> out;
  for (size_t i = 0; i < copies.size(); ++i) {
    const CopyUse& c = copies[i];
    CLog::Debug(CompositeFormat::Format("[{0}] WeaponQuality: {1}, usedInTeam: {2}, usedInSupportTeam: {3}, usedInPvpDefense: {4}",
                                        c.InvId, QualityKey(c.Quality), c.UsedInTeam, c.UsedInSupportTeam, c.UsedInPvpDefense));
    // The first kept copies are passed over and the rest are excess; the second list holds those
    // of the excess that are not in use. With kept 2 and five copies of one quality, one of them
    // in use, the used copy and one idle copy stay, and three ids land in both lists.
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
  // Spaces become no-break spaces, in the names and in the connector alike, so a line break cannot
  // fall inside them. Going byte by byte does not split longer characters in UTF-8, where the byte
  // of a plain space occurs nowhere else.
  for (char c : joined) out += c == ' ' ? std::string("\u00A0") : std::string(1, c);
  return out;
}

// Sends one request for all ids and reports through exactly one of the two callbacks, if it was
// given. The arguments are taken by value because the coroutine still needs them after its wait.
// Without a server the failure callback gets an empty string instead of an error code.
engine::IEnumerator CL_WeaponInventoryPage::Disintegrate(std::vector<std::string> ids, std::function<void()> success,
                                                         std::function<void(const std::string&)> failure) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) {
    CLog::Error("CL_WeaponInventoryPage: no game server to disintegrate with");
    if (failure) failure(std::string());
    co_return;
  }
  // The request reads each id as a number (an id that does not read goes as 0): the server judges.
  auto api = server->WeaponInventory()->API_Disintegrate();
  co_yield api->Request(ids);
  if (api->isError()) {
    // The error code is part of the text key. When the lookup gives nothing, the raw code is
    // shown, so the player still sees a message.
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
}

// Runs the whole sequence after a confirmation: request, rewards, new list, refreshed detail. The
// loading box is dismissed on each way out, including the two where the page has gone during a
// wait.
engine::IEnumerator CL_WeaponInventoryPage::OnDisintegrate(std::vector<std::string> ids,
                                                           std::vector<std::pair<std::string, int32_t>> gains) {
  engine::Ref<CL_WeaponInventoryPage> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Instant) : std::nullopt;
  // The reward page is created before the request, because the success callback does not wait and
  // plays nothing if there is no instance by then.
  if (!CL_GetNewItemPage::IsInstanceExist()) co_yield CL_GetNewItemPage::CreateInstance();
  auto rewards = [gains] {
    std::vector<CL_GetNewItemPage::SingleItemInfo> items;
    for (const auto& [item, quantity] : gains)
      items.push_back({item, quantity, item.rfind("_Item_Bar_Magic", 0) == 0, false, static_cast<int32_t>(EWeaponQuality::POOR)});
    if (CL_GetNewItemPage* page = CL_GetNewItemPage::Instance()) page->Play(std::move(items), [] {});
  };
  // No failure callback is passed, since Disintegrate shows the error itself. The steps below run
  // after a failure too, so the list and the detail are read from the inventory again in both
  // cases.
  co_yield Disintegrate(ids, rewards, nullptr);
  if (!self) {
    if (ui) ui->DismissLoadingBox(box);
    co_return;
  }
  co_yield self->BuildWeaponList();
  if (!self) {
    if (ui) ui->DismissLoadingBox(box);
    co_return;
  }
  const auto* history = CLobbyManager::History();
  const std::string current = history ? history->CurrentUrl().url : std::string();
  const std::string detail = SUB_URL_WEAPON_DETAIL;
  // The detail is refreshed only if the current address still ends with the detail's sub-address.
  // The length is compared first so that the subtraction cannot wrap around for a shorter address.
  if (self->_weaponData && current.size() >= detail.size() && current.compare(current.size() - detail.size(), detail.size(), detail) == 0) {
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    std::vector<CopyUse> left;
    if (player)
      for (const auto& w : player->WeaponInventory()->GetWeaponByActionId(self->_weaponData->ActionData->m_desc->m_id))
        if (w) left.push_back(UsageOf(*w));
    // With the last copy gone there is nothing to show, and the detail is left the same way as by
    // its own button.
    if (left.empty()) {
      self->OnFullScreenBtn();
    } else {
      // The next copy to show is the one of the highest quality, and among equals one that a team
      // or support team uses. The weapon row stays the same; just the copy and its quality change.
      std::stable_sort(left.begin(), left.end(), [](const CopyUse& a, const CopyUse& b) {
        if (a.Quality != b.Quality) return a.Quality > b.Quality;
        return (a.UsedInTeam || a.UsedInSupportTeam) && !(b.UsedInTeam || b.UsedInSupportTeam);
      });
      self->_weaponData = WeaponData{left.front().InvId, self->_weaponData->ActionData, left.front().Quality, 1};
      self->ShowWeaponDetail();
    }
  }
  if (ui) ui->DismissLoadingBox(box);
}

void CL_WeaponInventoryPage::Run(std::vector<std::string> ids, std::vector<std::pair<std::string, int32_t>> gains) {
  StartCoroutine(OnDisintegrate(std::move(ids), std::move(gains)));
}

std::vector<std::pair<std::string, int32_t>> CL_WeaponInventoryPage::GainsOf(CB_ActionData& action, int32_t n) const {
  std::vector<CActionReader::CDisintegratedItem> yield;
  CActionReader::GetDisintegratedItem(yield, action);
  std::vector<std::pair<std::string, int32_t>> gains;
  // The yield of one copy times n: an item given 10 times per copy comes to 30 for three copies.
  for (const auto& item : yield) gains.emplace_back(item.ItemId, item.Quantity * n);
  return gains;
}

// Looks one copy up in the teams, the support teams and the arena defence. Copies are matched by
// inventory id, so another copy of the same weapon does not count as used. Without a player the
// copy comes back with no use looked up.
CL_WeaponInventoryPage::CopyUse CL_WeaponInventoryPage::UsageOf(const CPlayerInfo::CWeaponInventory::Weapon& weapon) {
  CopyUse use{weapon.InvId(), weapon.WeaponQuality};
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) return use;
  auto holds = [&](const std::vector<std::shared_ptr<CPlayerInfo::CTeamFormation::Team>>& teams) {
    for (const auto& team : teams) {
      if (!team) continue;
      for (const auto& unit : team->Units) {
        if (!unit) continue;
        const auto ids = unit->GetWeaponsAsInvId();
        if (std::find(ids.begin(), ids.end(), use.InvId) != ids.end()) return true;
      }
    }
    return false;
  };
  use.UsedInTeam = holds(player->TeamFormation()->GetAllTeam());
  use.UsedInSupportTeam = holds(player->TeamFormation()->GetAllSupportTeam());
  if (CPVPSeasonManager* pvp = CGlobalManager::PVPManager()) use.UsedInPvpDefense = WeaponUsedInPvpDefense(use.InvId, pvp->MyDefense().get());
  return use;
}

bool CL_WeaponInventoryPage::WeaponUsedInPvpDefense(const std::string& invId, const PVP::PVPDefense* defense) {
  if (!defense) return false;
  for (const auto& unit : defense->DefenseHouse.Units)
    for (const auto& card : unit.Cards)
      if (card.Type == PVP::PVPDefenseHouse_UnitCardType::WEAPON && card.InvId == invId) return true;
  return false;
}

void CL_WeaponInventoryPage::Button(const char* path, std::function<void()> action) {
  WeaponListControls::OnPress(transform(), path, std::move(action), subscriptions_);
}

void CL_WeaponInventoryPage::Bind() {
  // The flag makes repeated calls harmless to the button subscriptions, which would otherwise
  // double and run an action twice per press. Several entry points call Bind because the page can
  // be used before Awake has run.
  if (bound_) return;
  bound_ = true;
  if (engine::Transform* content = transform()->Find("Detail/Alternative/Content"))
    if (auto* deck = content->gameObject()->GetComponent<CL_WeaponInventoryPage_AlternativeDeck>()) {
      BindToParentViewport<CL_WeaponInventoryPage_AlternativeItem>(*deck);
      deck->DoNotAddPrefabToPool = true;
      deck->SpacingX = 20.0f;
      deck->SpacingY = 20.0f;
      AlternativeDeck = engine::Ref<CL_WeaponInventoryPage_AlternativeDeck>(deck);
    }
  // Builds an action that shows one message. The id is captured as a bare pointer, so it has to be
  // a string literal or something else that lives as long as the button's subscription.
  auto ok = [](const char* id) {
    return [id] {
      if (CUI_Utility* ui = CGlobalManager::UIUtility())
        ui->MessageBox(CLocalizationManager::GetString(std::string_view(id)), CUI_MessageBox::MessageBoxType::OK,
                       [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                         if (box) box->Dismiss();
                       });
    };
  };
  Button("DisintegrateAllExcessiveBtn", [this] { DisintegrateAllExcessive(); });
  Button("Detail/FullScreenBtn", [this] { OnFullScreenBtn(); });
  Button("Detail/DisintegrateBtn", [this] { OnDisintegrateBtn(); });
  Button("Detail/DisintegrateExcessiveBtn", [this] { OnDisintegrateExcessiveBtn(); });
  Button("Detail/DisintegrateBtnDisabled", ok("WeaponInventory.WeaponDisintegration.Disabled"));
  Button("Detail/DisintegrateExcessiveBtnDisabled", ok("WeaponInventory.WeaponDisintegrationExcessive.Disabled"));
  // The detail starts closed, without a transition, and detailOpen_ is set to match.
  ShowDetailContent(false, false);
}

void CL_WeaponInventoryPage::Awake() { Bind(); }

// The button actions hold this directly, so they have to be released before the page is gone.
void CL_WeaponInventoryPage::OnDestroy() { WeaponListControls::ReleasePresses(subscriptions_); }

std::pair<std::vector<std::string>, std::optional<CL_WeaponInventoryPage::CopyUse>> CL_WeaponInventoryPage::ChooseCopies(
    std::vector<CopyUse> sameQuality, int32_t n) {
  // Idle copies go first, so a copy in use is taken only when n exceeds the number of idle ones.
  std::stable_sort(sameQuality.begin(), sameQuality.end(), [](const CopyUse& a, const CopyUse& b) { return !a.Used() && b.Used(); });
  std::pair<std::vector<std::string>, std::optional<CopyUse>> out;
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(sameQuality.size()); ++i) {
    out.first.push_back(sameQuality[i].InvId);
    // The first used copy taken is returned as the one that decides the warning. For A in use and
    // B and C idle, n = 2 takes B and C with no warning, while n = 3 takes B, C and A and returns
    // A. A count of 0 or less takes nothing.
    if (!out.second && sameQuality[i].Used()) out.second = sameQuality[i];
  }
  return out;
}

std::optional<std::string> CL_WeaponInventoryPage::WarningOf(const CopyUse& use) {
  const std::string base = "WeaponInventory.WeaponDisintegration.Warning.";
  // The combined case has to be tested before the single ones, or it would be reported as a team
  // use alone. Use in the arena defence is named here just when no team holds the copy;
  // ConfirmWithWarnings asks about it separately when both apply.
  if (use.UsedInTeam && use.UsedInSupportTeam) return base + "UsedInTeamAndSupportTeam";
  if (use.UsedInTeam) return base + "UsedInTeam";
  if (use.UsedInSupportTeam) return base + "UsedInSupportTeam";
  if (use.UsedInPvpDefense) return base + "UsedInPvpDefense";
  return std::nullopt;
}

// The counting phrase depends on the weapon's first unit class, whose name completes the text key:
// a bow uses the key ending in "DescClassifierBow". A row without a class, or with one outside
// these four, gives an empty phrase instead of asking for a key built from an unexpected name.
std::string CL_WeaponInventoryPage::ExcessCountPhrase(const CB_ActionData& action, int32_t count) {
  if (!action.m_desc || action.m_desc->m_unitClass.empty()) return {};
  const std::string cls = action.m_desc->m_unitClass[0].str();
  if (cls != "Book" && cls != "Bow" && cls != "Sword" && cls != "Wand") return {};
  return CLocalizationManager::GetFormattedString("WeaponInventory.WeaponDisintegrationExcessive.DescClassifier" + cls, {count});
}

std::vector<std::string> CL_WeaponInventoryPage::TeamNamesHolding(const std::string& invId) {
  std::vector<std::string> names;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) return names;
  for (const auto& team : player->TeamFormation()->GetAllTeam()) {
    if (!team) continue;
    for (const auto& unit : team->Units) {
      if (!unit) continue;
      const auto ids = unit->GetWeaponsAsInvId();
      if (std::find(ids.begin(), ids.end(), invId) != ids.end()) {
        names.push_back(team->TeamName());
        // One holding unit is enough, so a team is named once however many of its units match.
        break;
      }
    }
  }
  return names;
}

// Folds the copies into one entry per quality and counts all of them in total. The grouping
// compares with the last entry alone, which works because the copies are sorted by quality first.
// For two copies of one quality and one of a lower quality, total is 3 and the amounts are 2 and
// 1.
std::vector<CL_WeaponInventoryPage::AlternativeData> CL_WeaponInventoryPage::AlternativeEntries(
    const std::shared_ptr<CB_ActionData>& action, const std::vector<CopyUse>& copies, const std::string& shownInvId,
    int32_t& total) {
  std::vector<CopyUse> sorted = copies;
  std::stable_sort(sorted.begin(), sorted.end(), [](const CopyUse& a, const CopyUse& b) { return a.Quality > b.Quality; });
  std::vector<AlternativeData> out;
  total = 0;
  for (const CopyUse& c : sorted) {
    ++total;
    AlternativeData entry;
    entry.currentWeapon = c.InvId == shownInvId;
    entry.usedInTeam = c.UsedInTeam || c.UsedInSupportTeam;
    entry.weaponData = WeaponData{c.InvId, action, c.Quality, 1};
    if (out.empty() || out.back().weaponData.Quality != c.Quality) {
      entry.amount = 1;
      out.push_back(entry);
      continue;
    }
    AlternativeData& group = out.back();
    ++group.amount;
    // The shown copy stands for its quality, so the highlight is where the player looks.
    if (entry.currentWeapon) {
      // The group's entry is replaced by the shown copy, so the count reached so far is carried
      // over first. Copies that follow go on counting from it.
      entry.amount = group.amount;
      group = entry;
    }
  }
  return out;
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
  // Every weapon the shared list shows now, after its filter and search, once.
  CWeaponSelectPage* list = WeaponSelect();
  const std::vector<WeaponData> none;
  // The list holds an entry per copy, so seen limits the work to one pass per weapon. The copies
  // are then read from the inventory by weapon id, so all qualities count even if the filter shows
  // some of them.
  for (const WeaponData& s : list ? list->GetCurrentDisplayingWeaponData() : none) {
    if (!s.ActionData || !s.ActionData->m_desc) continue;
    const std::string& actionId = s.ActionData->m_desc->m_id;
    if (std::find(seen.begin(), seen.end(), actionId) != seen.end()) continue;
    seen.push_back(actionId);
    std::vector<CopyUse> copies;
    for (const auto& w : player->WeaponInventory()->GetWeaponByActionId(actionId))
      if (w) copies.push_back(UsageOf(*w));
    auto [more, free] = FilterWeaponsForExcessiveAndExcessiveUnused(copies, KeptCopies(*s.ActionData));
    excess.insert(excess.end(), more.begin(), more.end());
    std::vector<CActionReader::CDisintegratedItem> yield;
    CActionReader::GetDisintegratedItem(yield, *s.ActionData);
    // The yield is added once per idle excess copy, and equal items are merged across weapons. Two
    // copies that give 5 of an item and one of another weapon that gives 10 of it make a single
    // line of 20.
    for (size_t n = 0; n < free.size(); ++n)
      for (const auto& item : yield) {
        auto it = std::find_if(gains.begin(), gains.end(), [&](const auto& g) { return g.first == item.ItemId; });
        if (it == gains.end()) gains.emplace_back(item.ItemId, item.Quantity);
        else it->second += item.Quantity;
      }
    unused.insert(unused.end(), free.begin(), free.end());
  }
  // Two different refusals: nothing exceeds the kept number, or there is an excess but each copy
  // of it is in use.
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
              [self, copiesToTake = unused, gains](CUI_CostBox* box, CUI_CostBox::Result result, int32_t) {
                // The box is dismissed whatever the answer. The chosen ids and the gains were
                // captured when the box opened, so a later change of the list's filter does not
                // alter what was confirmed. No use warning follows, as copies in use were left
                // out.
                if (box) box->Dismiss();
                if (result != CUI_CostBox::Result::YES || !self) return;
                self->Run(copiesToTake, gains);
              },
              1, CLocalizationManager::GetString("WeaponInventory.WeaponDisintegrationAllExcessive.Title"), false, lines);
}

engine::IEnumerator CL_WeaponInventoryPage::SetUp() {
  Bind();
  // The page may still be inactive here: the sound loads on the lobby manager.
  if (!ClickWeaponSound.empty())
    if (CLobbyManager* manager = CLobbyManager::Instance())
      manager->StartCoroutine(CAssetResolver::Preload({ClickWeaponSound.id}, "the weapon inventory's click"));
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) co_yield player->WeaponInventory()->Load();
}

// Gives the shared list only while it is set up for the inventory. Null means either that there is
// no list or that another page uses it, so callers that go through here do not disturb that page.
CWeaponSelectPage* CL_WeaponInventoryPage::WeaponSelect() {
  CWeaponSelectPage* page = CWeaponSelectPage::IsInstanceExist() ? CWeaponSelectPage::Instance() : nullptr;
  return page && page->IsWeaponInventory() ? page : nullptr;
}

// Gathers one entry per valid owned copy, in the order of the weapon table. The result goes into a
// shared vector because a coroutine has no return value for its caller to read.
engine::IEnumerator CL_WeaponInventoryPage::CollectWeapons(std::shared_ptr<engine::FrameBudget> budget,
                                                           std::shared_ptr<std::vector<WeaponData>> out) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) co_return;
  const auto& rows = CDatabase::Action().GetAllData();
  budget->Restart();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i] || !rows[i]->m_desc) continue;
    auto copies = player->WeaponInventory()->GetWeaponByActionId(rows[i]->m_desc->m_id);
    if (copies.empty()) continue;
    // This is not the number owned: each copy has its own entry, with a count of 1, or
    // kUnlimitedCount for a weapon of unlimited stock.
    const int32_t count = CActionReader::ReadWeaponData(*rows[i]).UnlimitedStock ? kUnlimitedCount : 1;
    // The budget is looked at on rows whose index is a multiple of five and that have copies. Once
    // it is spent the work pauses for a frame, and the budget starts afresh.
    if (i % 5 == 0 && budget->Spent()) {
      co_yield nullptr;
      budget->Restart();
    }
    for (const auto& w : copies)
      if (w && w->Valid()) out->push_back(WeaponData{w->InvId(), rows[i], w->WeaponQuality, count});
  }
}

engine::IEnumerator CL_WeaponInventoryPage::BuildWeaponList() {
  Bind();
  // Each build takes a new number. A build that finds a higher number after a wait has been
  // overtaken by a later one and gives up, so an old result cannot replace a newer list.
  const int32_t generation = ++buildGeneration_;
  engine::Ref<CL_WeaponInventoryPage> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  // Dismissal asks for the utility again, since the one found at the start may be gone after the
  // waits.
  auto dismiss = [&box] {
    if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
  };
  auto weapons = std::make_shared<std::vector<WeaponData>>();
  co_yield CollectWeapons(std::make_shared<engine::FrameBudget>(kBuildSlice), weapons);
  CWeaponSelectPage::SetUpParam param;
  param.Weapons = *weapons;
  param.OnClickCallback = [self](const WeaponData& weapon) {
    if (CL_WeaponInventoryPage* page = self.Get()) page->OnWeaponClick(weapon);
  };
  param.ShowUnitData = false;
  param.IsWeaponInventory = true;
  // The waits and the creation are needed just for the first use; later builds reuse the existing
  // list.
  if (!CWeaponSelectPage::IsInstanceExist()) {
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CWeaponSelectPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
  }
  CL_WeaponInventoryPage* page = self.Get();
  CWeaponSelectPage* list = CWeaponSelectPage::IsInstanceExist() ? CWeaponSelectPage::Instance() : nullptr;
  // After the waits the page may be destroyed, a newer build may have begun, or the list may not
  // exist. The loading box is dismissed here as well, or it would stay on the screen.
  if (!page || page->buildGeneration_ != generation || !list) {
    if (!list) CLog::Warn("The weapon list could not be made; the inventory shows no weapons");
    dismiss();
    co_return;
  }
  page->weapons_ = *weapons;
  list->transform()->position(page->transform()->position());
  co_yield list->SetUp(std::move(param));
  co_yield nullptr;
  // Both pointers are fetched anew, because setting up the list took further frames in which
  // either object may have gone.
  page = self.Get();
  list = CWeaponSelectPage::IsInstanceExist() ? CWeaponSelectPage::Instance() : nullptr;
  // A player who left the page meanwhile does not get the list over the page now shown.
  if (page && list && page->buildGeneration_ == generation && page->gameObject()->activeInHierarchy() && list->IsWeaponInventory())
    list->Show(true, page->_PageCson && page->_PageCson->GetBoolean("Animated", false), page->_doNotResetFilterOnce);
  dismiss();
  // The owned weapons against the inventory's slots are the resources bar's to show.
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get())
      if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) bar->UpdateResourcesBarCount();
}

// The copy is stored before the address changes, because Go opens the detail from _weaponData.
// _doNotResetFilterOnce outlasts the detail: Go returns early there and clears the flag when the
// list is shown again, so the player finds the filter as it was.
void CL_WeaponInventoryPage::OnWeaponClick(const WeaponData& weapon, bool animated) {
  _weaponData = weapon;
  _doNotResetFilterOnce = true;
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", animated);
  GoToSubPage(SUB_URL_WEAPON_DETAIL, cson);
  PlayClickWeaponSound();
}

// Answers from the flag, not from the object's activity, as a closing transition may still be
// playing.
bool CL_WeaponInventoryPage::DetailShown() const { return detailOpen_; }

void CL_WeaponInventoryPage::SetCanvasToElevate(int32_t orderInLayer) {
  for (const auto& ref : canvasToElevate)
    if (engine::Canvas* canvas = ref.Get()) canvas->sortingOrder(orderInLayer);
}

void CL_WeaponInventoryPage::ShowDetailContent(bool show, bool anim) {
  engine::Transform* detail = transform()->Find("Detail");
  if (!detail) return;
  detailOpen_ = show;
  if (CUI_Transition* t = detail->gameObject()->GetComponent<CUI_Transition>()) {
    // The object has to be active before its transition can play. On closing, the object is not
    // switched off here but left to the transition.
    if (show) detail->gameObject()->SetActive(true);
    t->Show(show, anim);
  } else {
    detail->gameObject()->SetActive(show);
  }
}

void CL_WeaponInventoryPage::MoveBlock(float z) {
  // Sets the whole position, so x and y become 0. ShowWeaponDetail moves the block to -100 and
  // CloseWeaponDetail to 100.
  if (engine::Transform* block = transform()->Find("Block")) block->localPosition(engine::Vector3(0, 0, z));
}

// Fills and opens the detail for the copy in _weaponData, and does nothing if that is empty or has
// no row. It may run again while the detail is open, as after a disintegration that leaves other
// copies.
void CL_WeaponInventoryPage::ShowWeaponDetail() {
  Bind();
  if (!_weaponData || !_weaponData->ActionData || !_weaponData->ActionData->m_desc) return;
  // The list's filter panel closes behind the detail, its choices kept.
  if (CWeaponSelectPage* list = WeaponSelect()) list->FilterActive(false);
  CB_ActionData& action = *_weaponData->ActionData;
  engine::Transform* detail = transform()->Find("Detail");
  if (!detail) return;
  engine::GameObject* root = detail->gameObject();
  asWindow_ = false;
  FillDescription(root);
  ShowInventoryOptions(true);
  SetAlternativeDeck();
  SetDisintegration();
  MoveBlock(-100.0f);
  ShowDetailContent(true, true);
  (void)root;
  // The close-up model draws its see-through parts over a depth pass of their own, with its
  // textures filtered sharply at the slant; both are put back when the detail closes.
  if (Qv_CharGraphicsManager* graphics = Qv_CharGraphicsManager::Current()) graphics->forceUse2PassZPrePassTransparent = true;
  // Saved only if nothing is saved yet. A second call while the detail is open would otherwise
  // store ForceEnable as the original, and closing would not bring the player's setting back.
  if (!originalAnisotropicFiltering) originalAnisotropicFiltering = engine::QualitySettings::anisotropicFiltering();
  engine::QualitySettings::anisotropicFiltering(engine::QualitySettings::AnisotropicFiltering::ForceEnable);
  // Preferably run on the lobby manager, so that the load does not depend on this page staying
  // active.
  if (CLobbyManager* manager = CLobbyManager::Instance()) manager->StartCoroutine(spawnWeaponGO(action.m_desc->m_id));
  else StartCoroutine(spawnWeaponGO(action.m_desc->m_id));
}

const std::vector<std::string>& CL_WeaponInventoryPage::allWeaponPosID() {
  static const std::vector<std::string> keys{"WeaponL", "WeaponR", "Weapon"};
  return keys;
}

std::optional<std::string> CL_WeaponInventoryPage::WeaponModelId(CB_ActionData& action) {
  const auto& param = action.m_param();
  const std::string id = action.m_desc ? action.m_desc->m_id : std::string();
  if (!param) return std::nullopt;
  // The keys are tried in the order WeaponL, WeaponR, Weapon, and the first that names an asset
  // wins. A weapon with both a left and a right model therefore shows the left one. A key that is
  // present but empty is logged and skipped.
  for (const std::string& key : allWeaponPosID()) {
    if (param->IndexOfKey(key) < 0) continue;
    std::string asset = param->GetString(key, "");
    if (asset.empty()) {
      CLog::Error("No weaponPos found from actionID = " + id);
      continue;
    }
    return asset;
  }
  return std::nullopt;
}

engine::IEnumerator CL_WeaponInventoryPage::LoadWeaponPrefab(std::shared_ptr<Showcase> showcase, std::string actionId) {
  auto row = CDatabase::Action().GetData(actionId);
  if (!row) co_return;
  const auto asset = WeaponModelId(*row);
  if (!asset) co_return;
  // Only one load runs: a newer one makes the older one's result ignored.
  if (showcase->stop) *showcase->stop = true;
  // Each load owns its own flag, while the showcase holds the latest one. A newer load sets the
  // older flag through the showcase, and the older coroutine sees it in its local copy.
  auto stop = std::make_shared<bool>(false);
  showcase->stop = stop;
  // Both results are shared with the callback, so they stay valid however the callback and this
  // coroutine are ordered. If the load ends without delivering, loaded stays empty and the error
  // below is logged.
  auto done = std::make_shared<bool>(false);
  auto loaded = std::make_shared<std::shared_ptr<engine::ObjectTemplate>>();
  CPerSceneCacheQueueHelper<engine::ObjectTemplate> request(*asset, [done, loaded](std::shared_ptr<engine::ObjectTemplate> t) {
    *loaded = std::move(t);
    *done = true;
  });
  request.Load();
  while (!*done && !request.IsLoadEnded()) co_yield nullptr;
  if (*stop) co_return;
  showcase->loadedWeaponGORefForInstaniate = *loaded;
  if (!showcase->loadedWeaponGORefForInstaniate) CLog::Error("can't load weapon prefab -> actionID = " + actionId);
}

engine::IEnumerator CL_WeaponInventoryPage::SpawnWeaponModel(std::shared_ptr<Showcase> showcase, engine::Ref<engine::Transform> weapon3D,
                                                             std::string actionId) {
  engine::Transform* holder = weapon3D.Get();
  if (!holder) co_return;
  // Clears what an earlier weapon left, so two models do not stand in the showcase together.
  for (int32_t i = holder->childCount() - 1; i >= 0; --i) engine::Object::Destroy(holder->GetChild(i)->gameObject());
  auto node = [](const char* name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->transform()->localPosition(engine::Vector3());
    go->transform()->localScale(engine::Vector3(1, 1, 1));
    go->transform()->localEulerAngles(engine::Vector3());
    return go;
  };
  // Three nested nodes split the placement: the top one sets the depth, WeaponRoot carries the
  // turning, and WeaponLocalRotate the tilt. The tilt lies inside the turning node, so it turns
  // along with the model.
  engine::GameObject* top = node("topScaleCameraSpaceZTransform", holder);
  top->transform()->localPosition(engine::Vector3(0, 0, -800));
  engine::GameObject* root = node("WeaponRoot", top->transform());
  root->transform()->localEulerAngles(engine::Vector3(0, 180, 0));
  engine::GameObject* rotate = node("WeaponLocalRotate", root->transform());
  rotate->transform()->localEulerAngles(engine::Vector3(30, 0, 0));
  engine::Ref<engine::GameObject> rootRef(root), rotateRef(rotate);
  // Emptied before the load, so a load that fails cannot show the previous weapon's model.
  showcase->loadedWeaponGORefForInstaniate.reset();
  co_yield LoadWeaponPrefab(showcase, actionId);
  // A newer call may have destroyed these nodes during the load by clearing the holder, so both
  // are checked before the model is attached.
  if (!rootRef || !rotateRef || !showcase->loadedWeaponGORefForInstaniate) co_return;
  engine::GameObject* model = showcase->loadedWeaponGORefForInstaniate->Instantiate(rotateRef->transform());
  if (!model) co_return;
  model->transform()->localPosition(engine::Vector3());
  model->transform()->localEulerAngles(engine::Vector3());
  model->transform()->localScale(engine::Vector3(1, 1, 1));
  CB_Weapon* weapon = model->GetComponentInChildren<CB_Weapon>(true);
  engine::Renderer* renderer = weapon ? static_cast<engine::Renderer*>(weapon->MeshRenderer.Get()) : nullptr;
  // A weapon without a renderer of its own may still have a skinned one, which is searched among
  // inactive children too.
  if (!renderer && weapon) renderer = weapon->gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  // Lines of the model (strings, trails) widen with it: the fit's factor, or the fixed one of a
  // model that is not a plain mesh.
  float lineFactor = 2000.0f;
  // A renderer other than a plain mesh gets a fixed place, scale and tilt and is not measured.
  if (renderer && !dynamic_cast<engine::MeshRenderer*>(renderer)) {
    model->transform()->localPosition(engine::Vector3(0, -160, 0));
    model->transform()->localScale(engine::Vector3(2500, 2500, 2500));
    rotateRef->transform()->localEulerAngles(engine::Vector3(255, 0, 0));
  } else {
    // A mesh model's height fills the showcase: its world box, taken at unit scale, sets the
    // factor, and the offset centres the box on the turning node. Narrow screens shrink it.
    const float aspect = engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()) : 16.0f / 9.0f;
    // Screens narrower than 16:9 shrink the model in proportion: 4:3 gives 0.75. Wider screens
    // stay at 1, so the model does not grow there.
    const float narrow = std::min(1.0f, aspect / (16.0f / 9.0f));
    const std::optional<engine::Bounds> box = renderer ? engine::RendererWorldBounds(*renderer) : std::nullopt;
    if (box && box->size.y > 0.0f) {
      // Half the showcase measure of 2000 divided by the box's height: a height of 0.5 gives a
      // factor of 2000, which makes the model 1000 high. The box has to be read before the scale
      // is set below, or the factor would include it.
      const float f = 2000.0f / (2.0f * box->size.y);
      lineFactor = f;
      // Moves the model by the scaled distance between its pivot and the middle of its box. With a
      // factor of 2000 and a middle 0.1 above the pivot, that is -200.
      model->transform()->localPosition(engine::Vector3(0, f * (model->transform()->position().y - box->center.y), 0));
      model->transform()->localScale(engine::Vector3(f * narrow, f * narrow, f * narrow));
    } else {
      CLog::Warn("The weapon model of " + actionId + " has no box to fit by; it keeps its own size");
      model->transform()->localScale(engine::Vector3(narrow, narrow, narrow));
      lineFactor = 1.0f;
    }
  }
  // The model draws over the page's other layers, its outline at the showcase's thickness.
  if (renderer) {
    renderer->sortingOrder(30000);
    std::vector<std::shared_ptr<engine::Material>> own = renderer->materials();
    if (!own.empty() && own.front()) {
      // The first material gets a fixed outline thickness, with the keyword for a uniform one
      // turned off. The property is checked first, as not every shader has to have it.
      own.front()->DisableKeyword("uniformEdgeThickness_ON");
      if (own.front()->HasProperty(_EdgeThickness_ShaderPropertyID())) own.front()->SetFloat(_EdgeThickness_ShaderPropertyID(), 4000.0f);
    }
    // The further materials (glows, overlays) draw after everything else of the view.
    for (size_t i = 1; i < own.size(); ++i)
      if (own[i]) own[i]->renderQueue(5000);
  }
  for (engine::LineRenderer* line : model->GetComponentsInChildren<engine::LineRenderer>(true)) line->widthMultiplier *= lineFactor;
  // Handed to the showcase only now, so TurnWeaponModel does not turn a node whose model is still
  // loading.
  showcase->weaponRoot = rootRef;
  const int32_t ui = engine::LayerMask::NameToLayer("UI");
  // A layer is not passed down to children, so the whole tree is walked from the root. The
  // explicit stack replaces recursion, and the order of the visits does not matter.
  std::vector<engine::Transform*> stack{rootRef->transform()};
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    t->gameObject()->layer(ui);
    for (int32_t i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
  }
  // The showcase is lit by the page's spot light alone, not by the scene's probes.
  if (auto* graphics = rootRef->GetComponentInChildren<Qv_WeaponGraphicsController>(true)) graphics->ignoreLightProbePercentage = 1.0f;
}

// Gives the light's vertical stretch for a screen size. At 16:9 or wider it is 1.25; at 4:3 it is
// 1.25 * 1.333, about 1.67, so the light covers the relatively taller view. A size of 0 returns
// 1.25 instead of dividing by it.
float CL_WeaponInventoryPage::SpotLightStretch(float width, float height) {
  if (width <= 0.0f || height <= 0.0f) return 1.25f;
  return 1.25f * std::max(1.0f, (16.0f / 9.0f) / (width / height));
}

void CL_WeaponInventoryPage::Update() {
  // The screen's shape changes rarely, so the search for the light and its update run on one frame
  // in five.
  if (engine::Time::frameCount() % 5 != 0) return;
  if (engine::Transform* light = transform()->Find("Detail/SpotLight"))
    light->localScale(engine::Vector3(1.0f, SpotLightStretch(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())), 1.0f));
}

int32_t CL_WeaponInventoryPage::_EdgeThickness_ShaderPropertyID() {
  // The name is turned into an id once and kept for later calls.
  static const int32_t id = engine::Material::PropertyToID("_EdgeThickness");
  return id;
}

// Turns the root about its own upright axis, since the new rotation is multiplied on the right.
// Scaling by deltaTime makes the pace independent of the frame rate: a rotateSpeed of 0.3 turns 30
// degrees a second.
void CL_WeaponInventoryPage::TurnWeaponModel(Showcase& showcase) {
  if (engine::GameObject* root = showcase.weaponRoot.Get())
    root->transform()->localRotation(root->transform()->localRotation() *
                                     engine::Quaternion::Euler(engine::Vector3(0, showcase.rotateSpeed * engine::Time::deltaTime() * 100.0f, 0)));
}

void CL_WeaponInventoryPage::DestroyWeaponModel(Showcase& showcase) {
  if (engine::GameObject* root = showcase.weaponRoot.Get()) engine::Object::Destroy(root);
  // The ref is emptied at once, so the root is not turned again while its destruction is pending.
  showcase.weaponRoot = engine::Ref<engine::GameObject>();
}

// This method and spawnWeaponGO pass the page's own showcase_ to the functions that do the work,
// which keep their state in the showcase they are given.
engine::IEnumerator CL_WeaponInventoryPage::loadWeaponPrefab(std::string actionId) { return LoadWeaponPrefab(showcase_, std::move(actionId)); }

engine::IEnumerator CL_WeaponInventoryPage::spawnWeaponGO(std::string actionId) {
  return SpawnWeaponModel(showcase_, engine::Ref<engine::Transform>(transform()->Find("Detail/Weapon3D")), std::move(actionId));
}

void CL_WeaponInventoryPage::LateUpdate() { TurnWeaponModel(*showcase_); }

// Needs _weaponData with a row and its descriptor; ShowWeaponDetail and ShowWeaponAsWindow check
// that before calling.
void CL_WeaponInventoryPage::FillDescription(engine::GameObject* root) {
  CB_ActionData& action = *_weaponData->ActionData;
  engine::Transform* card = root->transform()->Find("Description");
  if (auto* description = card ? card->gameObject()->GetComponent<CWeaponDescription>() : nullptr)
    description->SetWeapon(_weaponData->ActionData, _weaponData->Quality);
  else {
    WeaponPageRows::SetText(root, "Description/Name", action.m_name());
    WeaponPageRows::SetText(root, "Description/Text", action.m_description());
  }
  // A weapon without a name of its own reads by its id.
  if (action.m_name().empty()) WeaponPageRows::SetText(root, "Description/Name", action.m_desc->m_id);
  WeaponPageRows::SetText(root, "Description/Quality",
                          CLocalizationManager::GetString(std::vector<std::string>{"WeaponInventory", "Quality", QualityKey(_weaponData->Quality)}));
}

void CL_WeaponInventoryPage::ShowInventoryOptions(bool show) {
  engine::Transform* detail = transform()->Find("Detail");
  if (!detail) return;
  for (const char* path : {"TotalAltAmount", "PanelBackground", "Alternative", "DisintegrationDeco", "DisintegrateBtn", "DisintegrateExcessiveBtn"})
    WeaponPageRows::SetActive(detail->gameObject(), path, show);
  // The description card stands where its rectangle of the shown or the hidden options is.
  engine::Transform* card = detail->Find("Description");
  engine::Transform* at = detail->Find(show ? "DescShowRect" : "DescHideRect");
  if (!card || !at) return;
  auto* cardRect = dynamic_cast<engine::RectTransform*>(card);
  auto* atRect = dynamic_cast<engine::RectTransform*>(at);
  if (cardRect && atRect) cardRect->anchoredPosition(atRect->anchoredPosition());
  else card->localPosition(at->localPosition());
}

// Shows a weapon outside the page's address flow. asWindow_ records that, so OnFullScreenBtn
// closes the detail in place and does not step back in a history that has no entry for it.
void CL_WeaponInventoryPage::ShowWeaponAsWindow(engine::MonoBehaviour* caller, const WeaponData& weaponData, bool showInventoryOptions) {
  Bind();
  if (!weaponData.ActionData || !weaponData.ActionData->m_desc) {
    CLog::Warn("A weapon window was asked for without a weapon row; nothing is shown");
    return;
  }
  engine::Transform* detail = transform()->Find("Detail");
  if (!detail) return;
  _weaponData = weaponData;
  asWindow_ = true;
  auto spawn = spawnWeaponGO(weaponData.ActionData->m_desc->m_id);
  // The caller runs the load if there is one, because this page is activated only further down and
  // may be inactive until then.
  if (caller) caller->StartCoroutine(std::move(spawn));
  else StartCoroutine(std::move(spawn));
  engine::GameObject* root = detail->gameObject();
  FillDescription(root);
  if (engine::Canvas* background = Background.Get()) background->sortingOrder(1);
  ShowInventoryOptions(showInventoryOptions);
  if (engine::Transform* all = transform()->Find("DisintegrateAllExcessiveBtn")) all->gameObject()->SetActive(showInventoryOptions);
  if (showInventoryOptions) {
    SetAlternativeDeck();
    SetDisintegration();
  } else {
    // SetDisintegration is not called in this case, so the notices for a weapon that cannot be
    // disintegrated are hidden here.
    for (const char* path : {"DisintegrateBtnDisabled", "DisintegrateExcessiveBtnDisabled"}) WeaponPageRows::SetActive(root, path, false);
  }
  gameObject()->SetActive(true);
  SetCanvasToElevate(1);
  ShowDetailContent(true, true);
}

// Undoes what opening the detail changed: the chosen copy, the model, the block, the transparency
// pass and the texture filtering. Go also calls it whenever it shows the list, so it has to work
// when no detail is open.
void CL_WeaponInventoryPage::CloseWeaponDetail() {
  asWindow_ = false;
  _weaponData.reset();
  DestroyWeaponModel(*showcase_);
  MoveBlock(100.0f);
  ShowDetailContent(false, true);
  if (Qv_CharGraphicsManager* graphics = Qv_CharGraphicsManager::Current()) graphics->forceUse2PassZPrePassTransparent = false;
  // Only a detail saved a filtering setting; a close without one leaves it as it is.
  if (originalAnisotropicFiltering) engine::QualitySettings::anisotropicFiltering(*originalAnisotropicFiltering);
  originalAnisotropicFiltering.reset();
}

void CL_WeaponInventoryPage::SetAlternativeDeck() {
  if (!_weaponData) return;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  std::vector<CopyUse> copies;
  if (player)
    for (const auto& w : player->WeaponInventory()->GetWeaponByActionId(_weaponData->ActionData->m_desc->m_id))
      if (w) copies.push_back(UsageOf(*w));
  CL_WeaponInventoryPage_AlternativeDeck* deck = AlternativeDeck.Get();
  engine::ScrollRect* strip = deck ? deck->ScrollView.Get() : nullptr;
  // Without copies the strip is hidden and the old entries are dropped, so no entry of a previous
  // weapon can be chosen.
  if (copies.empty()) {
    alternatives_.clear();
    if (strip) strip->gameObject()->SetActive(false);
    return;
  }
  int32_t total = 0;
  alternatives_ = AlternativeEntries(_weaponData->ActionData, copies, _weaponData->InvId, total);
  if (engine::Transform* line = transform()->Find("Detail/TotalAltAmount"))
    WeaponPageRows::SetText(line->gameObject(), ".",
                            CLocalizationManager::GetFormattedString("Lobby.TeamFormation.WeaponInventory.TotalAmount", {total}));
  engine::Ref<CL_WeaponInventoryPage> self(this);
  std::vector<std::shared_ptr<AlternativeData>> models;
  for (AlternativeData& entry : alternatives_) {
    // The callback is set before the entry is copied for the deck, so the copy carries it. It
    // holds a Ref because the deck's entries may be pressed after the page is gone.
    entry.callback = [self](const WeaponData& weapon) {
      if (CL_WeaponInventoryPage* page = self.Get()) page->OnAlternativeWeaponClick(weapon);
    };
    models.push_back(std::make_shared<AlternativeData>(entry));
  }
  if (strip) strip->gameObject()->SetActive(true);
  if (!deck) return;
  deck->SetData(models);
  deck->ResetToTopLeft();
}

void CL_WeaponInventoryPage::OnAlternativeWeaponClick(const WeaponData& weapon) {
  // Every tap is heard, the shown copy's own entry too.
  PlayClickWeaponSound();
  if (!_weaponData || weapon.InvId == _weaponData->InvId) return;
  // Back first, so that the history holds one detail at a time.
  if (CLobbyManager* manager = CLobbyManager::Instance()) manager->UrlBack();
  // Set after the step back: if that brings up the list at once, Go calls CloseWeaponDetail, which
  // clears _weaponData and would wipe the new choice. Go likewise clears the filter flag, so that
  // is set here too.
  _weaponData = weapon;
  _doNotResetFilterOnce = true;
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", false);
  GoToSubPage(SUB_URL_WEAPON_DETAIL, cson);
}

void CL_WeaponInventoryPage::SetDisintegration() {
  if (!_weaponData) return;
  const bool disintegrable = CActionReader::ReadWeaponData(*_weaponData->ActionData).Disintegrable;
  // Each button has a twin that is visible while the weapon cannot be disintegrated. The real
  // button is disabled then, and the twin answers a press with the explanation bound in Bind.
  for (const char* path : {"Detail/DisintegrateBtn", "Detail/DisintegrateExcessiveBtn"})
    if (engine::Transform* t = transform()->Find(path))
      if (auto* button = t->gameObject()->GetComponent<CUI_UGUIButton>()) button->SetEnable(disintegrable);
  for (const char* path : {"Detail/DisintegrateBtnDisabled", "Detail/DisintegrateExcessiveBtnDisabled"})
    if (engine::Transform* t = transform()->Find(path)) t->gameObject()->SetActive(!disintegrable);
}

void CL_WeaponInventoryPage::OnFullScreenBtn() {
  CLobbyManager* manager = CLobbyManager::Instance();
  // A detail opened by address goes back through the history, and Go then closes it. A window, or
  // a page without a lobby manager, is closed directly.
  if (manager && DetailShown() && !asWindow_) manager->UrlBack();
  else CloseWeaponDetail();
}

// Runs the request at once when no chosen copy is in use, and asks first otherwise. One copy
// speaks for the whole choice: ids may hold several, but the text names the use of deciding.
void CL_WeaponInventoryPage::ConfirmWithWarnings(std::vector<std::string> ids, std::optional<CopyUse> deciding,
                                                 std::vector<std::pair<std::string, int32_t>> gains) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const std::optional<std::string> warning = deciding ? WarningOf(*deciding) : std::nullopt;
  if (!warning || !ui) return Run(std::move(ids), std::move(gains));
  engine::Ref<CL_WeaponInventoryPage> self(this);
  // A copy held by a team and by the arena defence takes two questions. YES to the team warning
  // opens the second box, and a further YES there starts the request. A copy in the arena defence
  // alone gets one box, because its warning already is that one.
  const bool alsoPvp = deciding->UsedInPvpDefense && (deciding->UsedInTeam || deciding->UsedInSupportTeam);
  auto pvpBox = [self, ids, gains, ui] {
    ui->MessageBox(CLocalizationManager::GetString("WeaponInventory.WeaponDisintegration.Warning.UsedInPvpDefense"),
                   CUI_MessageBox::MessageBoxType::YES_NO, [self, ids, gains](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                     CLog::Debug("result3: " + std::string(result == CUI_MessageBox::Result::YES ? "YES" : "NO"));
                     if (box) box->Dismiss();
                     if (result == CUI_MessageBox::Result::YES && self) self->Run(ids, gains);
                   });
  };
  std::string text;
  // The texts for a team, and for a team together with a support team, take the team names as an
  // argument. The other warnings are plain texts.
  if (deciding->UsedInTeam) {
    const std::string names = JoinTeamNames(TeamNamesHolding(deciding->InvId),
                                            CLocalizationManager::GetString("WeaponInventory.WeaponDisintegration.Warning.TeamNameConnector"));
    text = CLocalizationManager::GetFormattedString(*warning, {names});
  } else {
    text = CLocalizationManager::GetString(std::string_view(*warning));
  }
  ui->MessageBox(text, CUI_MessageBox::MessageBoxType::YES_NO,
                 [self, ids, gains, alsoPvp, pvpBox](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   CLog::Debug("result2: " + std::string(result == CUI_MessageBox::Result::YES ? "YES" : "NO"));
                   if (box) box->Dismiss();
                   if (result != CUI_MessageBox::Result::YES || !self) return;
                   if (alsoPvp) pvpBox();
                   else self->Run(ids, gains);
                 });
}

void CL_WeaponInventoryPage::OnDisintegrateBtn() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!_weaponData || !player || !ui) return;
  CB_ActionData& action = *_weaponData->ActionData;
  std::vector<CopyUse> same;
  // Only copies of the shown quality are offered, so the player does not give up a better or worse
  // copy than the one on view.
  for (const auto& w : player->WeaponInventory()->GetWeaponByActionId(action.m_desc->m_id))
    if (w && w->WeaponQuality == _weaponData->Quality) same.push_back(UsageOf(*w));
  const std::string name = action.m_name().empty() ? action.m_desc->m_id : action.m_name();
  const std::string title = CLocalizationManager::GetString("WeaponInventory.WeaponDisintegration.Title");
  engine::Ref<CL_WeaponInventoryPage> self(this);
  // With several equal copies the box lets the player pick an amount, and the copies are chosen
  // after the answer, idle ones first. The shown copy is therefore not necessarily the one that
  // goes.
  if (same.size() > 1) {
    ui->CostBox(CLocalizationManager::GetFormattedString("WeaponInventory.WeaponDisintegration.DescWithAmount", {name}), {},
                [self, same](CUI_CostBox* box, CUI_CostBox::Result result, int32_t amount) {
                  CLog::Debug("result: " + std::string(result == CUI_CostBox::Result::YES ? "YES" : "NO") + ", amount: " + std::to_string(amount));
                  if (box) box->Dismiss();
                  // _weaponData is checked again because the detail may have been closed while the
                  // box was open, and the gains are worked out from its row.
                  if (result != CUI_CostBox::Result::YES || !self || !self->_weaponData) return;
                  auto [ids, deciding] = ChooseCopies(same, amount);
                  self->ConfirmWithWarnings(ids, deciding, self->GainsOf(*self->_weaponData->ActionData, amount));
                },
                static_cast<int32_t>(same.size()), title, false);
    return;
  }
  const auto gains = GainsOf(action, 1);
  std::vector<CUI_CostBox::ItemConsume> lines;
  for (const auto& [item, quantity] : gains) {
    auto held = CPlayerInfo::CurrentInventory().GetAItemByItemId(item, CPlayerInfo::CInventory::EItemType::item,
                                                                CPlayerInfo::CInventory::EInventoryType::REGULAR);
    lines.push_back(CUI_CostBox::ItemConsume::FromInvItem(held.get(), quantity, item));
  }
  auto owned = player->WeaponInventory()->GetWeaponByInvId(_weaponData->InvId, false);
  if (!owned) return;
  const CopyUse shown = UsageOf(*owned);
  ui->CostBox(CLocalizationManager::GetFormattedString("WeaponInventory.WeaponDisintegration.Desc", {name}), {},
              [self, shown, gains](CUI_CostBox* box, CUI_CostBox::Result result, int32_t amount) {
                CLog::Debug("result: " + std::string(result == CUI_CostBox::Result::YES ? "YES" : "NO") + ", amount: " + std::to_string(amount));
                if (box) box->Dismiss();
                if (result != CUI_CostBox::Result::YES || !self) return;
                // The copy and the gains were captured when the box opened, so this answer does
                // not depend on _weaponData.
                self->ConfirmWithWarnings({shown.InvId}, shown, gains);
              },
              1, title, false, lines);
}

void CL_WeaponInventoryPage::OnDisintegrateExcessiveBtn() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!_weaponData || !player || !ui) return;
  CB_ActionData& action = *_weaponData->ActionData;
  std::vector<CopyUse> copies;
  for (const auto& w : player->WeaponInventory()->GetWeaponByActionId(action.m_desc->m_id))
    if (w) copies.push_back(UsageOf(*w));
  // With 10 copies and 8 to keep, the last two in order are excess. If one of them is in use, a
  // single copy is offered, and the gains and the text are worked out for that one.
  auto [excess, unused] = FilterWeaponsForExcessiveAndExcessiveUnused(copies, KeptCopies(action));
  auto ok = [ui](const char* id) {
    ui->MessageBox(CLocalizationManager::GetString(std::string_view(id)), CUI_MessageBox::MessageBoxType::OK,
                   [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                     if (box) box->Dismiss();
                   });
  };
  if (excess.empty()) return ok("WeaponInventory.WeaponDisintegrationExcessive.NoExcessive");
  if (unused.empty()) return ok("WeaponInventory.WeaponDisintegrationExcessive.ExcessiveInUse");
  const int32_t n = static_cast<int32_t>(unused.size());
  const auto gains = GainsOf(action, n);
  std::vector<CUI_CostBox::ItemConsume> lines;
  for (const auto& [item, quantity] : gains) {
    auto held = CPlayerInfo::CurrentInventory().GetAItemByItemId(item, CPlayerInfo::CInventory::EItemType::item,
                                                                CPlayerInfo::CInventory::EInventoryType::REGULAR);
    lines.push_back(CUI_CostBox::ItemConsume::FromInvItem(held.get(), quantity, item));
  }
  const std::string name = action.m_name().empty() ? action.m_desc->m_id : action.m_name();
  engine::Ref<CL_WeaponInventoryPage> self(this);
  ui->CostBox(CLocalizationManager::GetFormattedString("WeaponInventory.WeaponDisintegrationExcessive.Desc", {ExcessCountPhrase(action, n), name}),
              {},
              [self, copiesToTake = unused, gains](CUI_CostBox* box, CUI_CostBox::Result result, int32_t) {
                if (box) box->Dismiss();
                if (result != CUI_CostBox::Result::YES || !self) return;
                // Goes straight to Run, since copies in use have already been left out.
                self->Run(copiesToTake, gains);
              },
              1, CLocalizationManager::GetString("WeaponInventory.WeaponDisintegrationExcessive.Title"), false, lines);
}

engine::IEnumerator CL_WeaponInventoryPage::WaitForCameraBlur(float time) {
  // One frame passes before the timed wait, so the blur starts no earlier than the frame after the
  // page is shown.
  co_yield nullptr;
  co_yield engine::WaitForSeconds(time);
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
}

void CL_WeaponInventoryPage::StopBlurWait() { WeaponListControls::StopBlurWait(WaitForCameraBlurCor, blurWaitOn_); }

void CL_WeaponInventoryPage::Show(bool show, bool animated) {
  // A wait still running would otherwise blur the camera after the page has been left.
  if (!show) StopBlurWait();
  gameObject()->SetActive(show);
  if (show)
    if (CLobbyManager* manager = CLobbyManager::Instance())
      if (CL_TopMenu* top = manager->TopMenu.Get()) top->ShowInstructionBtn(true, "Weapon", "Storge");
  // The shared list comes and goes with the page, unless another page has taken it over.
  if (CWeaponSelectPage* list = WeaponSelect()) list->Show(show, animated, _doNotResetFilterOnce);
}

void CL_WeaponInventoryPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, std::move(cson));
  const bool animated = _PageCson->GetBoolean("Animated", false);
  Show(true, animated);
  CLobbyManager* manager = CLobbyManager::Instance();
  CL_TopMenu* top = manager ? manager->TopMenu.Get() : nullptr;
  // The bar shows the owned weapons against the inventory's slots.
  if (CL_ResourcesBar* bar = top ? top->ResourcesBar.Get() : nullptr) {
    bar->ClearAllResources();
    bar->AddResources(CL_ResourcesBar::RESOURCES_WEAPON_COUNT);
    bar->UpdateResourcesBarCount();
  }
  CL_BottomMenu* bottom = manager ? manager->BottomMenu.Get() : nullptr;
  // The arena defence tells which copies it holds; the page does not wait for it.
  if (CPVPSeasonManager* pvp = CGlobalManager::PVPManager(); pvp && manager) manager->StartCoroutine(pvp->LoadDefense());
  // The first part of the address decides between the detail and the list. The detail branch
  // returns early and so leaves _doNotResetFilterOnce and the built list as they are.
  if (CUI_URL::UrlSeparateFirst(url).first == SUB_URL_WEAPON_DETAIL) {
    // An address that names the detail without a chosen copy opens the copy its "InvId" names.
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    // A copy chosen by a click takes precedence over the "InvId" in the address. If the id leads
    // to no copy or row, _weaponData stays empty and the list is shown.
    if (!_weaponData && player) {
      const std::string invId = _PageCson->GetString("InvId", "");
      if (auto w = player->WeaponInventory()->GetWeaponByInvId(invId, true))
        if (auto row = CDatabase::Action().GetData(w->ActionId); row && row->m_desc)
          _weaponData = WeaponData{w->InvId(), row, w->WeaponQuality, 1};
    }
    if (_weaponData) {
      if (bottom) bottom->ShowMenuButton(false, true);
      if (top) top->Show(false, true);
      ShowWeaponDetail();
      SetCanvasToElevate(1);
      return;
    }
    CLog::Warn("The weapon detail was asked for without a weapon; the list shows instead");
  }
  if (bottom) bottom->ShowMenuButton(true, true);
  if (top) {
    top->Show(true, true);
    top->SetTitle(std::vector<std::string>{"Lobby", "Weapon", "Inventory"});
  }
  // A wait from an earlier visit is ended before BlurBehind may start another with the same
  // variables.
  StopBlurWait();
  WeaponListControls::BlurBehind(!animated || _PageCson->GetBoolean("CL_WeaponInventoryPage_Setuped", false), manager,
                                 WaitForCameraBlurCor, blurWaitOn_);
  // A return to the same visit shows the list built for it, with the filter it had when the
  // player left it for a detail; a new visit starts without a search and builds the list, over
  // frames on the lobby, so leaving the page does not cut it short.
  // A list another page has taken over meanwhile is built again for this one.
  const bool built = _PageCson->GetBoolean("CL_WeaponInventoryPage_Setuped", false) && WeaponSelect();
  if (!built) {
    // Marked before the build begins, so coming back while it is still running does not by itself
    // count as a new visit.
    _PageCson->SetBoolean("CL_WeaponInventoryPage_Setuped", true);
    if (CWeaponSelectPage::IsInstanceExist())
      if (CWeaponSelectPage* list = CWeaponSelectPage::Instance()) list->ClearSearchInput();
    if (manager) manager->StartCoroutine(BuildWeaponList());
    else StartCoroutine(BuildWeaponList());
  } else if (CWeaponSelectPage* list = WeaponSelect()) {
    list->Show(true, animated, _doNotResetFilterOnce);
  }
  // Cleared after the list has been shown, so the kept filter applies to this one return.
  _doNotResetFilterOnce = false;
  // Also covers arriving from the detail: its model is destroyed and its settings are put back
  // before the canvases return to their base order.
  CloseWeaponDetail();
  SetCanvasToElevate(0);
}
