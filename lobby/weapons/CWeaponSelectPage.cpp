/*
 * Runs the lobby page that lists weapons in pages of cards and, in deck edit mode, lets a unit's
 * deck be changed by dragging. SetUp stores the opener's SetUpParam, and DoFilter turns its
 * weapons into the stacked, filtered and searched list that SetPageNumber deals out to the cards.
 * Cards and slots pass their pointer events to the page and to the deck in use, which keeps the
 * one drag in progress and the target under the pointer. A drop changes no deck here: it calls the
 * opener's callbacks, which may set the page up again. Bind has to run before anything is drawn.
 */
#include "lobby/weapons/CWeaponSelectPage.h"
#include "services/audio/CAudioManager.h"
#include "engine/object/RectTransform.h"
#include "assets/CAssetResolver.h"

#include "engine/app/Screen.h"
#include "engine/ui/SortingOverride.h"
#include "ui/views/CB_WeaponView.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <unordered_set>

#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/input/CBUI_CardTextLookUp.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/math/CTransformExtension.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/views/CWeaponDescription.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/LobbyCanvasInstance.h"
#include "lobby/weapons/CWeaponSelectPage_WeaponFilter.h"
#include "net/CGameServer.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CWeaponSelectPage);
CLIENT_REGISTER_COMPONENT(CWeaponSelectPage_WeaponDeckItem);
CLIENT_REGISTER_COMPONENT(CWeaponSelectPage_WeaponDeckItem_VFX);
CLIENT_REGISTER_COMPONENT(CWeaponSelectPage_WeaponItem);
CLIENT_REGISTER_COMPONENT(CWeaponSelectPage_WeaponDiscardArea);
CLIENT_REGISTER_COMPONENT(CWeaponSelectPage_WeaponDeck);
CLIENT_REGISTER_COMPONENT(CWeaponSelectPage_WeaponDeckRoot);

namespace {

using WeaponSelectFilter = CWeaponSelectPage_WeaponFilter;

// Null stands both for a table that is not loaded yet and for an id the lookup gives nothing for,
// so callers have to handle a null row.
std::shared_ptr<CB_ActionData> WeaponSelectActionRow(const std::string& actionId) {
  return CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(actionId) : nullptr;
}

// A null row counts as limited. Callers that must tell an unknown action from a limited one test
// the row first, as GetValidateWeaponInvIds does.
bool WeaponSelectUnlimited(const std::shared_ptr<CB_ActionData>& row) {
  return row && CActionReader::ReadWeaponData(*row).UnlimitedStock;
}

// The effect a weapon's damage is read from: the action's "Effect" object, or the first of a list.
std::shared_ptr<CSON> WeaponSelectEffectOf(CSON& param) {
  // No "Effect" key gives null, which the damage sort reads as damage 0.
  if (!param.ContainsKey("Effect")) return nullptr;
  std::shared_ptr<CSON> effect = param.GetObject("Effect");
  // An object with its own "DamageType" is the effect itself. An empty one is returned too, and
  // this test has to come first because front() below needs at least one element.
  if (!effect || effect->Count() == 0 || effect->ContainsKey("DamageType")) return effect;
  // Without a "DamageType" the object is taken as a list: {"a": {...}, "b": {...}} yields the
  // object under "a". If the first entry is no object, the outer object is returned unchanged.
  const auto& first = effect->Elements().front();
  if (first && first->ElementType() == CSON::Element::EElementType::OBJECT && first->RawObject()) return first->Object();
  return effect;
}

// A weapon without an action or descriptor ranks as rarity 0, so the value can serve as a sort key
// without a check by the caller.
int32_t WeaponSelectRarity(const CWeaponSelectPage_WeaponData& w) {
  return w.ActionData && w.ActionData->m_desc ? w.ActionData->m_desc->m_rarity : 0;
}
int32_t WeaponSelectSp(const CWeaponSelectPage_WeaponData& w) { return w.ActionData ? w.ActionData->m_SP : 0; }

// Folds the ASCII letters alone. Bytes of multi-byte UTF-8 characters lie outside A to Z and pass
// through unchanged, so a search in other scripts has to match exactly.
std::string WeaponSelectLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Sets the scale at once and from the given base, not from the present scale. Two presses in a row
// therefore both end at 1.2 times the base instead of growing to 1.44.
void WeaponSelectScale(engine::Transform* t, float factor, engine::Vector3 base) {
  if (t) t->localScale(engine::Vector3{base.x * factor, base.y * factor, base.z * factor});
}

// A held card's wrap goes to the pointer, a little nearer the viewer than its own card. Only an
// inner wrap moves: a card that is its own wrap stays where it is laid out, so that it keeps
// taking presses there.
void WeaponSelectFollowPointer(engine::Transform* wrap, engine::Transform* card, float zOffset) {
  if (!wrap || !card || wrap == card) return;
  const engine::Vector2 at = engine::InputSystem::mouse().position();
  engine::Vector3 world{at.x, at.y, 0.0f};
  // Through the UI camera when there is one; an overlay canvas's world is the screen's pixels.
  if (CBUI_Camera* ui = CBUI_Camera::Instance())
    if (engine::Camera* camera = ui->mainCamera.Get()) world = camera->ScreenToWorldPoint(world);
  // The depth comes from the card and not from the pointer, so the offset stays the same wherever
  // the card is dragged.
  wrap->position(engine::Vector3{world.x, world.y, card->position().z - zOffset});
}

// A card's picture from its weapon and quality; an empty card shows none.
void WeaponSelectShowCard(CB_WeaponView* view, const std::optional<CWeaponSelectPage_WeaponData>& data) {
  if (!view) return;
  if (data && data->ActionData) {
    view->GeneralSet(data->ActionData, data->Quality);
    return;
  }
  // Cards are reused from page to page, so the icon of the weapon shown before has to be cleared
  // here.
  view->SetWeaponIcon(nullptr, false);
}

// The lift a held card's wrap gets: over every panel of its canvas while it is held.
void WeaponSelectLift(engine::Transform* wrap, bool move) {
  if (!wrap) return;
  engine::GameObject* go = wrap->gameObject();
  auto* lift = go->GetComponent<engine::SortingOverride>();
  // Added only when there is none, so a second press without a release between them does not stack
  // two overrides on one wrap.
  if (move && !lift) go->AddComponent<engine::SortingOverride>()->sortingOrder(1);
  // Removed at once and not at the end of the frame, so that a press following directly finds no
  // old lift and adds its own.
  if (!move && lift) engine::Object::DestroyImmediate(lift);
}

// Brings an inner wrap back to the middle of its card in 0.15 seconds. A wrap that is the card
// itself is left alone, since zero would pull it out of its place in the layout.
void WeaponSelectSettle(engine::Transform* wrap, engine::Transform* card) {
  if (wrap && wrap != card) engine::DOLocalMove(wrap, engine::Vector3{}, 0.15f);
}

// Runs a task on the lobby manager, or on the global manager when there is no lobby, so the page
// does not carry the coroutine itself. With neither present the task is dropped.
void WeaponSelectStart(engine::IEnumerator task) {
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    lobby->StartCoroutine(std::move(task));
    return;
  }
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(std::move(task));
}

}  // namespace

// ---- the deck rules ----

std::vector<std::string> CWeaponSelectPage::GetDefaultWeaponInvIds(const std::string& unitId) {
  std::vector<std::string> deck;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  auto row = CDatabase::Unit().IsLoaded() ? CDatabase::Unit().GetData(unitId) : nullptr;
  auto param = row ? row->m_param() : nullptr;
  // Without player data or a unit row with parameters the default deck is empty, and callers treat
  // that as nothing to fall back on.
  if (!info || !param) return deck;
  auto defaults = param->GetArray("DefWeapons");
  for (const auto& e : defaults->Elements()) {
    // Entries that are not strings are skipped and leave no gap, unlike weapons that are not
    // owned.
    if (!e || e->ElementType() != CSON::Element::EElementType::STRING) continue;
    auto owned = info->WeaponInventory()->GetWeaponByActionId(e->RawString());
    // A default weapon the player does not own leaves an empty id in its place. This keeps the
    // index of every later entry, which GetValidateWeaponInvIds needs to find the default for a
    // given slot; callers drop the empty ids at the end.
    deck.push_back(!owned.empty() && owned.front() ? owned.front()->InvId() : std::string());
  }
  // "DefWeapons" lists the deck from its last slot to its first; the server reads it the same way.
  std::reverse(deck.begin(), deck.end());
  return deck;
}

// Rebuilds the unit's stored deck from weapons that are still free. The pool starts as all owned
// weapons, loses what the team's other places carry, and then serves the slots in order: the
// stored weapon if it is free, else the free copy of the same action with the best quality, else
// the default for that slot. For example, with stored {w1, w2}, w1 carried by a teammate and w3 a
// free copy of w1's action, the result is {w3, w2}.
std::vector<std::string> CWeaponSelectPage::GetValidateWeaponInvIds(const std::string& unitId, int32_t teamIndex,
                                                                    int32_t placeIndex) {
  using WeaponPtr = std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>;
  const std::vector<std::string> defaults = GetDefaultWeaponInvIds(unitId);
  auto withoutEmpty = [](std::vector<std::string> ids) {
    std::erase_if(ids, [](const std::string& id) { return id.empty(); });
    return ids;
  };
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return {};
  const auto& weapons = *info->WeaponInventory();
  std::vector<WeaponPtr> pool = weapons.GetAllWeapons(true);
  std::erase_if(pool, [](const WeaponPtr& w) { return !w; });
  auto team = info->TeamFormation()->GetTeam(teamIndex);
  // With no such team there are no teammates to compare with, so the plain default deck is
  // returned without its gaps.
  if (!team) return withoutEmpty(defaults);
  // Removes one weapon from the pool and tells whether it was there. False means another place or
  // an earlier slot has already claimed it.
  auto takeOut = [&pool](const std::string& invId) {
    auto it = std::find_if(pool.begin(), pool.end(), [&](const WeaponPtr& w) { return w->InvId() == invId; });
    if (it == pool.end()) return false;
    pool.erase(it);
    return true;
  };
  for (size_t i = 0; i < team->Units.size(); ++i) {
    const auto& place = team->Units[i];
    // The unit's own place is passed over; otherwise its present deck would be taken out of the
    // pool and each of its weapons would look used by someone else.
    if (!place || static_cast<int32_t>(i) == placeIndex || place->UnitInvId.empty()) continue;
    for (const auto& id : place->WeaponInvIds) {
      auto owned = weapons.GetWeaponByInvId(id, true);
      auto row = owned ? WeaponSelectActionRow(owned->ActionId) : nullptr;
      // Weapons with unlimited stock stay in the pool however many teammates carry them. A weapon
      // whose action row cannot be found is treated as limited and taken out.
      if (!row || !WeaponSelectUnlimited(row)) takeOut(id);
    }
  }
  // The unit's stored deck; a unit that never had one carries its default deck.
  auto unit = info->UnitInventory()->GetUnitByUnitId(unitId, true);
  std::vector<std::string> stored = unit ? unit->WeaponInvIds : std::vector<std::string>{};
  if (stored.empty()) stored = defaults;
  std::vector<std::string> result(stored.size());
  // The default deck may be shorter than the stored one; slots beyond its end get an empty id,
  // which is dropped on return.
  auto defaultAt = [&defaults](size_t i) { return i < defaults.size() ? defaults[i] : std::string(); };
  for (size_t i = 0; i < stored.size(); ++i) {
    const std::string& w = stored[i];
    result[i] = w;
    auto owned = weapons.GetWeaponByInvId(w, true);
    auto row = owned ? WeaponSelectActionRow(owned->ActionId) : nullptr;
    // A weapon no longer owned, one without an action row and one with unlimited stock all give
    // way to the slot's default. The default is written without touching the pool.
    if (!row || WeaponSelectUnlimited(row)) {
      result[i] = defaultAt(i);
      continue;
    }
    // Taking the weapon out also deals with duplicates: with stored {w1, w1} the first slot claims
    // w1, and the second finds it gone and looks for another copy.
    if (takeOut(w)) continue;
    std::vector<WeaponPtr> byQuality = pool;
    // Sorted from high quality to low, so the first match below is the best free copy. The sort
    // works on a copy and is stable, so equal qualities keep the pool's order.
    std::stable_sort(byQuality.begin(), byQuality.end(), [](const WeaponPtr& a, const WeaponPtr& b) {
      return static_cast<int32_t>(a->WeaponQuality) > static_cast<int32_t>(b->WeaponQuality);
    });
    auto it = std::find_if(byQuality.begin(), byQuality.end(), [&](const WeaponPtr& p) { return p->ActionId == owned->ActionId; });
    if (it == byQuality.end()) {
      result[i] = defaultAt(i);
      continue;
    }
    result[i] = (*it)->InvId();
    // The replacement leaves the pool as well, so a later slot cannot be given the same copy.
    if (!WeaponSelectUnlimited(WeaponSelectActionRow((*it)->ActionId))) takeOut(result[i]);
  }
  // Empty ids go only now, because up to here the index ties each result to its stored and default
  // entry. The deck closes up: {"a", "", "b"} becomes {"a", "b"}.
  return withoutEmpty(result);
}

// Merges entries with the same action id into one card, in the order in which the ids first
// appear. The card carries the summed count and the quality and inventory id of its best copy in
// stock: two copies of quality 1 and three of quality 2 become one card with count 5, quality 2
// and the id of the second entry. Entries without a descriptor share one key and so fall together.
std::vector<CWeaponSelectPage::WeaponData> CWeaponSelectPage::StackWeaponData(const std::vector<WeaponData>& origin) {
  std::vector<WeaponData> merged;
  std::unordered_map<std::string, size_t> at;
  for (const auto& w : origin) {
    const std::string id = w.ActionData && w.ActionData->m_desc ? w.ActionData->m_desc->m_id : std::string();
    auto it = at.find(id);
    if (it == at.end()) {
      at.emplace(id, merged.size());
      merged.push_back(w.Clone());
      continue;
    }
    WeaponData& m = merged[it->second];
    // Read before the count is updated below. While the merged card has no stock, the next entry
    // replaces its quality and id even if that entry is of lower quality; after that only a better
    // entry with stock does.
    if (m.Count == 0 || (static_cast<int32_t>(w.Quality) > static_cast<int32_t>(m.Quality) && w.Count > 0)) {
      m.Quality = w.Quality;
      m.InvId = w.InvId;
    }
    // Saturating: anything with the unlimited count stays unlimited.
    const int64_t sum = static_cast<int64_t>(m.Count) + std::max(0, w.Count);
    // The sum is held in 64 bits, so two large counts cannot overflow before the comparison. A
    // negative count adds nothing unless it is the unlimited marker, which is tested on its own.
    m.Count = m.Count == kUnlimitedCount || w.Count == kUnlimitedCount || sum >= kUnlimitedCount
                  ? kUnlimitedCount
                  : static_cast<int32_t>(sum);
  }
  return merged;
}

// An ordinary count is written after an x, so 3 gives "x3". The unlimited marker gets a fixed
// text, because its number would mean nothing to the player.
std::string CWeaponSelectPage::CountText(int32_t count) {
  return count == kUnlimitedCount ? std::string("x\xE2\x88\x9E") : "x" + std::to_string(count);
}

std::shared_ptr<CB_UnitObject> CWeaponSelectPage::StatUnitObject() const {
  if (!_param.StatUnitData) return nullptr;
  // The unit object is built on first need and kept for as long as the same unit record is set.
  // The comparison is by pointer, so changes made inside that record do not cause a rebuild.
  if (_statUnitOf != _param.StatUnitData) {
    _statUnitOf = _param.StatUnitData;
    _statUnitObject = std::make_shared<CB_UnitObject>(_param.StatUnitData);
  }
  return _statUnitObject;
}

// Drops what the filter excludes and then sorts the rest. Different criteria must all hold, while
// the values switched on within one criterion are alternatives; a criterion with nothing switched
// on lets everything through. It works from its arguments alone, and FilterUse tells which
// criteria the calling list supports.
std::vector<CWeaponSelectPage::WeaponData> CWeaponSelectPage::FilterAndSort(const WeaponSelectFilter& filter,
                                                                          const std::vector<WeaponData>& list, const FilterUse& use) {
  using Status = WeaponSelectFilter::OnOffStatus;
  using Ordering = WeaponSelectFilter::Ordering;
  const WeaponSelectFilter* f = &filter;
  auto chosen = [](const auto& dic) {
    std::vector<typename std::decay_t<decltype(dic)>::key_type> keys;
    for (const auto& [k, v] : dic)
      if (v == Status::On) keys.push_back(k);
    return keys;
  };
  const auto rarities = chosen(f->RarityDic);
  const auto sps = chosen(f->SpDic);
  const auto qualities = chosen(f->QualityDic);
  const auto types = chosen(f->WeaponTypeDic);
  const bool charPersonal = f->CharPersonal() == Status::On;
  // The personal weapon switch belongs to the rarity criterion as one more alternative. Rarity 5
  // and the switch together keep every rarity 5 weapon and every CHAR_WEAPON; the switch alone
  // keeps only the CHAR_WEAPON entries.
  const bool allRarities = rarities.empty() && !charPersonal;
  auto contains = [](const auto& v, auto x) { return std::find(v.begin(), v.end(), x) != v.end(); };
  std::vector<WeaponData> out;
  for (const auto& w : list) {
    // Everything after this line, including the owner test in GetFilteredWeaponData, reads
    // ActionData and m_desc without a check and relies on this one.
    if (!w.ActionData || !w.ActionData->m_desc) continue;
    const auto& desc = *w.ActionData->m_desc;
    const bool isChar = desc.m_type == CB_ActionDescriptor::EType::CHAR_WEAPON;
    if (!allRarities && !contains(rarities, desc.m_rarity) && !(charPersonal && isChar)) continue;
    if (!sps.empty() && !contains(sps, WeaponSelectSp(w))) continue;
    if (use.Quality && !qualities.empty() && !contains(qualities, static_cast<int32_t>(w.Quality))) continue;
    if (use.WeaponType && !types.empty()) {
      // Only the first unit class counts. A weapon listing several classes is found under the
      // first one and not under the others.
      const std::string first = desc.m_unitClass.empty() ? std::string() : std::string(*desc.m_unitClass.begin());
      bool match = false;
      for (auto t : types) match = match || first == WeaponSelectFilter::kWeaponTypeNames[static_cast<int32_t>(t)];
      if (!match) continue;
    }
    out.push_back(w);
  }
  // The sorts run one after another and are stable, so the last one applied leads and earlier ones
  // only settle ties: damage before SP before rarity. With rarity descending and SP ascending, the
  // (rarity, SP) pairs (5,2), (3,1), (5,1) first become (5,2), (5,1), (3,1) and then (5,1), (3,1),
  // (5,2).
  auto sortBy = [&out](Ordering ordering, auto key) {
    if (ordering == Ordering::None) return;
    std::stable_sort(out.begin(), out.end(), [&](const WeaponData& a, const WeaponData& b) {
      return ordering == Ordering::Ascending ? key(a) < key(b) : key(a) > key(b);
    });
  };
  sortBy(f->RarityOrdering(), WeaponSelectRarity);
  sortBy(f->SpSpendOrdering(), WeaponSelectSp);
  if (f->DamageOrdering() != Ordering::None) {
    // The unit is asked for only when damage is being sorted, so other filters never pay for
    // building it.
    auto unit = use.DamageUnit ? use.DamageUnit() : nullptr;
    auto damageOf = [&unit](const WeaponData& w) -> int32_t {
      auto source = WeaponSelectEffectOf(*w.ActionData->m_param());
      if (!source) return 0;
      auto effect = CActionReader::ReadActionEffectInfo(*source, w.Quality);
      if (!effect) return 0;
      // With a unit the key is the damage that unit would deal; without one it is the effect's
      // base stat. Weapons whose effect cannot be read count as 0 and so come first in ascending
      // order.
      return unit ? unit->GetDamage(*effect).damage : effect->BaseStat();
    };
    std::vector<std::pair<int32_t, WeaponData>> keyed;
    keyed.reserve(out.size());
    // Damage is worked out once per weapon and stored beside it, not inside the comparison, which
    // would repeat it many times. std::move here is only a cast: the weapon is moved inside
    // emplace_back, after damageOf has read it.
    for (auto& w : out) keyed.emplace_back(damageOf(w), std::move(w));
    const bool ascending = f->DamageOrdering() == Ordering::Ascending;
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
      return ascending ? a.first < b.first : a.first > b.first;
    });
    out.clear();
    for (auto& [k, w] : keyed) out.push_back(std::move(w));
  }
  return out;
}

std::vector<CWeaponSelectPage::WeaponData> CWeaponSelectPage::GetFilteredWeaponData(const std::vector<WeaponData>& list) const {
  WeaponSelectFilter* f = _filter.Get();
  // Without a filter panel the list comes back as it is, and the owner rule below is not applied
  // either.
  if (!f) return list;
  FilterUse use;
  // The weapon type criterion is offered for the inventory alone; a unit's list ignores it even if
  // types are switched on.
  use.WeaponType = _isWeaponInventory;
  use.DamageUnit = [this] { return StatUnitObject(); };
  std::vector<WeaponData> out = FilterAndSort(*f, list, use);
  if (_param.ShowUnitData && !_isWeaponInventory && _param.StatUnitData) {
    const std::string unitId = _param.StatUnitData->m_id;
    // A CHAR_WEAPON belongs to the unit named in its "OwnerUnitId". In a unit's list those of
    // other units are removed, and so is one that names no owner, while other weapon types stay.
    std::erase_if(out, [&unitId](const WeaponData& w) {
      if (w.ActionData->m_desc->m_type != CB_ActionDescriptor::EType::CHAR_WEAPON) return false;
      return w.ActionData->m_param()->GetString("OwnerUnitId", "") != unitId;
    });
  }
  return out;
}

// ---- the page ----

engine::IEnumerator CWeaponSelectPage::CreateInstance() {
  while (Creating()) co_yield nullptr;
  // The wait above lets a creation already under way finish, so a second caller finds that page
  // here and does not make another.
  if (IsInstanceExist()) co_return;
  // The two results live on the heap and are shared with the maker, so they stay valid across the
  // yields in between.
  auto root = std::make_shared<engine::GameObject*>(nullptr);
  auto made = std::make_shared<CWeaponSelectPage*>(nullptr);
  {
    // The mark lasts for this scope only; callers waiting on Creating() can go on once the making
    // is done.
    lobbycanvas::MakingMark mark(Creating());
    co_yield lobbycanvas::Make<CWeaponSelectPage>(kTemplateId, "weapon select page", root, made);
  }
  // Held as references that can go empty, since the page may be destroyed during the yield below.
  // Each later use asks again.
  engine::Ref<CWeaponSelectPage> page(*made);
  if (!page) co_return;
  engine::Ref<engine::GameObject> go(*root);
  co_yield nullptr;
  if (engine::GameObject* g = go.Get()) CTransformExtension::Reset(g->transform());
  if (CWeaponSelectPage* p = page.Get()) p->Show(false, false, false);
}

void CWeaponSelectPage::Awake() {
  CSingleton<CWeaponSelectPage>::Awake();
  // Binding comes before the page switches itself off, so its views are known even though it has
  // not been shown yet.
  Bind();
  if (engine::GameObject* go = gameObject()) go->SetActive(false);
}

void CWeaponSelectPage::OnDestroy() {
  // The buttons may be gone before the page, so each one is asked for again before its handler is
  // removed.
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  if (engine::InputField* input = _searchInput.Get(); input && searchSub_ >= 0) input->onValueChanged.Remove(searchSub_);
  CSingleton<CWeaponSelectPage>::OnDestroy();
}

void CWeaponSelectPage::Bind() {
  // Awake and SetUp both call this. A second run would subscribe every button twice and add the
  // slots and cards to their lists again.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(_title, root, "Title");
  TemplateViews::Bind(_pageNumberText, root, "Paging/PageNumber");
  TemplateViews::Bind(_noResult, root, "NoResult");
  TemplateViews::BindObject(_leftArrow, root, "Paging/LeftArrow");
  TemplateViews::BindObject(_rightArrow, root, "Paging/RightArrow");
  TemplateViews::BindObject(_holderLayer, root, "Weapons");
  TemplateViews::BindObject(_deckRoot, root, "Deck");
  TemplateViews::BindObject(_deckButtons, root, "Buttons");
  {
    auto* deck = dynamic_cast<engine::RectTransform*>(root->Find("Deck"));
    auto* grid = dynamic_cast<engine::RectTransform*>(root->Find("Weapons"));
    // The distance from the grid up to the deck's place, used by PlaceGrid. With the deck at y 300
    // and the grid at y -100 it is 400, and the inventory's grid then stands at -100 + 400 = 300.
    if (deck && grid) gridRise_ = deck->anchoredPosition().y - grid->anchoredPosition().y;
    // The original positions are stored so that PlaceGrid can always count from them. Shifting
    // from the current position would move the grid further on every SetUp.
    for (const char* path : {"Weapons", "Paging", "NoResult"})
      if (auto* rt = dynamic_cast<engine::RectTransform*>(root->Find(path)))
        gridPlaces_.emplace_back(engine::Ref<engine::Transform>(rt), rt->anchoredPosition());
  }
  if (root->Find("SearchInput")) {
    _searchInput = engine::Ref<engine::InputField>(TemplateViews::On<engine::InputField>(root, "SearchInput"));
    // Handlers hold the page by a reference that can go empty, not by a bare pointer, so a call
    // that arrives after the page is gone does nothing.
    engine::Ref<CWeaponSelectPage> self(this);
    searchSub_ = _searchInput->onValueChanged.Add([self](const std::string& text) {
      if (CWeaponSelectPage* p = self.Get()) p->SearchKeyword(text);
    });
  }
  if (WeaponSelectFilter* filter = WeaponSelectFilter::AttachTo(root)) {
    _filter = engine::Ref<WeaponSelectFilter>(filter);
    engine::Ref<CWeaponSelectPage> self(this);
    _filter->OnFilterChanged = [self] {
      if (CWeaponSelectPage* p = self.Get()) p->DoFilter();
    };
    _filter->OnDefaultPressed = [self] {
      if (CWeaponSelectPage* p = self.Get()) p->ApplyDefaultFilter();
    };
    _filter->OnFinishPressed = [self] {
      if (CWeaponSelectPage* p = self.Get()) p->FilterActive(false);
    };
  }
  if (engine::Transform* popup = root->Find("WeaponDescription/Popup")) {
    _description = engine::Ref<CWeaponDescription>(popup->gameObject()->GetComponent<CWeaponDescription>());
    _descriptionLookUp = engine::Ref<CBUI_CardTextLookUp>(popup->gameObject()->GetComponentInChildren<CBUI_CardTextLookUp>(true));
    popup->gameObject()->SetActive(false);
  }
  if (engine::Transform* deckArea = root->Find("Deck"))
    _deckRootView = engine::Ref<CWeaponSelectPage_WeaponDeckRoot>(deckArea->gameObject()->GetComponent<CWeaponSelectPage_WeaponDeckRoot>());
  if (CWeaponSelectPage_WeaponDeckRoot* area = _deckRootView.Get()) _deck = area->WeaponDeckDefault;
  if (root->Find("DiscardArea")) {
    auto* area = TemplateViews::On<CWeaponSelectPage_WeaponDiscardArea>(root, "DiscardArea");
    area->WeaponDeck = _deck;
    area->AreaImage = engine::Ref<engine::Image>(root->Find("DiscardArea")->gameObject()->GetComponent<engine::Image>());
    _discard = engine::Ref<CWeaponSelectPage_WeaponDiscardArea>(area);
    // Deck and discard area point at each other: the area reports to the deck that it is a drop
    // target, and the deck switches the area's highlight off when a drag ends.
    if (_deck) _deck->DiscardArea = _discard;
  }
  engine::Ref<CWeaponSelectPage> self(this);
  // Adds the button component and subscribes an action, with the handle kept for OnDestroy. A path
  // missing from the template is skipped, so a layout may leave buttons out.
  auto relay = [this, self, root](const std::string& path, std::function<void(CWeaponSelectPage&)> action) {
    if (!root->Find(path)) return;
    IUI_Button* b = TemplateViews::On<CUI_UGUIButton>(root, path);
    subscriptions_.emplace_back(engine::Ref<IUI_Button>(b), b->OnPressed.Add([self, action](IUI_Button*) {
      if (CWeaponSelectPage* page = self.Get()) action(*page);
    }));
  };
  std::vector<CWeaponSelectPage_WeaponDeck*> layouts;
  if (CWeaponSelectPage_WeaponDeckRoot* area = _deckRootView.Get()) layouts = area->Layouts();
  // Each layout holds its own slots, "Deck/<layout>/Slot<i>".
  std::vector<std::pair<CWeaponSelectPage_WeaponDeck*, std::string>> slots;
  for (CWeaponSelectPage_WeaponDeck* layout : layouts)
    for (int32_t i = 0; i < kDeckSlots; ++i) slots.emplace_back(layout, "Deck/" + layout->gameObject()->name() + "/Slot" + std::to_string(i));
  for (const auto& [layout, slot] : slots) {
    if (!root->Find(slot)) continue;
    auto* item = TemplateViews::On<CWeaponSelectPage_WeaponDeckItem>(root, slot);
    // The card sits in an inner wrap that moves with a drag; the slot itself keeps the presses.
    const std::string card = root->Find(slot + "/Wrap") ? slot + "/Wrap" : slot;
    TemplateViews::Bind(item->Text, root, card + "/Text");
    TemplateViews::BindObject(item->Selected, root, slot + "/Selected");
    TemplateViews::BindObject(item->HighLight, root, slot + "/HighLight");
    if (root->Find(slot + "/ShockWave")) {
      auto* vfx = TemplateViews::On<CWeaponSelectPage_WeaponDeckItem_VFX>(root, slot + "/ShockWave");
      vfx->shockWaveImage = engine::Ref<engine::Image>(root->Find(slot + "/ShockWave")->gameObject()->GetComponent<engine::Image>());
      // The wave has to start out hidden, whatever the template shows, until a card is installed
      // or swapped.
      vfx->ResetImage();
      item->vfx = engine::Ref<CWeaponSelectPage_WeaponDeckItem_VFX>(vfx);
    }
    item->WeaponViewWrap = engine::Ref<engine::Transform>(root->Find(card));
    TemplateViews::Bind(item->WeaponView, root, card);
    // A slot's index is its position in this list, so the order of the names Slot0, Slot1 and so
    // on is also the order of the deck.
    layout->Slots.emplace_back(item);
  }
  for (int32_t i = 0; i < PAGE_ITEM_COUNT; ++i) {
    const std::string path = "Weapons/Item" + std::to_string(i);
    if (!root->Find(path)) continue;
    auto* item = TemplateViews::On<CWeaponSelectPage_WeaponItem>(root, path);
    // Templates without an inner wrap use the card as its own wrap. Such a card does not follow
    // the pointer when it is held.
    const std::string card = root->Find(path + "/Wrap") ? path + "/Wrap" : path;
    TemplateViews::Bind(item->WeaponName, root, card + "/Name");
    TemplateViews::Bind(item->WeaponCount, root, card + "/Count");
    TemplateViews::BindObject(item->Inactive, root, card + "/Inactive");
    TemplateViews::BindObject(item->WeaponWrap, root, card);
    TemplateViews::Bind(item->WeaponView, root, card);
    _items.emplace_back(item);
  }
  relay("Paging/LeftArrow", [](CWeaponSelectPage& p) { p.PreviousPage(); });
  relay("Paging/RightArrow", [](CWeaponSelectPage& p) { p.NextPage(); });
  relay("FilterBtn", [](CWeaponSelectPage& p) { p.FilterActive(!p._isFilterOpen); });
  relay("Buttons/Remove", [](CWeaponSelectPage& p) { p.RemoveFromSlot(); });
  relay("Buttons/ResetButton", [](CWeaponSelectPage& p) { p.SetDefaultDeck(); });
  relay("Buttons/LoadButton", [](CWeaponSelectPage& p) { p.SetValidDeck(); });
  // Saving waits for the server, so it is started through WeaponSelectStart on a manager instead
  // of on the page.
  relay("Buttons/SaveButton", [](CWeaponSelectPage&) {
    if (CWeaponSelectPage* page = CWeaponSelectPage::Instance()) WeaponSelectStart(page->SaveDeck());
  });
  if (_noResult) _noResult->gameObject()->SetActive(false);
}

// Takes over a new set of parameters and draws the page from them. The inventory flag and the
// filter's setup come before DoFilter, which depends on both, and the panel is closed at the end.
// There is no yield inside, so all of it happens in one step.
engine::IEnumerator CWeaponSelectPage::SetUp(SetUpParam param) {
  Bind();
  _isWeaponInventory = param.IsWeaponInventory;
  if (WeaponSelectFilter* f = _filter.Get()) f->Setup(_isWeaponInventory);
  _param = std::move(param);
  _weaponsOrigin = _param.Weapons;
  // Without a reset the player keeps the page number and slot, as after a deck edit. A number
  // beyond the end of a shorter list is brought back in range by SetPageNumber.
  if (_param.ResetPageNumber) {
    _pageNumber = 0;
    _selectedSlot = 0;
  }
  DrawDeckRoot();
  PlaceGrid();
  DoFilter();
  SetTitle();
  if (WeaponSelectFilter* f = _filter.Get()) f->Show(false, false);
  if (CWeaponSelectPage_WeaponDiscardArea* area = _discard.Get()) area->SetHighLight(false);
  co_return;
}

void CWeaponSelectPage::PlaceGrid() {
  // The inventory shows no deck: its grid stands where the deck would, not under an empty band.
  const float rise = _isWeaponInventory ? gridRise_ : 0.0f;
  for (auto& [ref, place] : gridPlaces_)
    if (auto* rt = dynamic_cast<engine::RectTransform*>(ref.Get()))
      rt->anchoredPosition(engine::Vector2(place.x, place.y + rise));
}

void CWeaponSelectPage::DrawDeckRoot() {
  // Two conditions hide the deck in different ways: outside edit mode, and in the inventory, all
  // its parts are off, while an open filter panel hides only the deck area itself.
  const bool deckShown = _param.WeaponDeckEditMode && !_isWeaponInventory;
  if (CWeaponSelectPage_WeaponDeckRoot* area = _deckRootView.Get())
    area->Show(deckShown && !_isFilterOpen, false);
  else if (engine::GameObject* g = _deckRoot.Get())
    g->SetActive(deckShown && !_isFilterOpen);
  // The remove, reset, load and save buttons have no place in an arena deck, which is edited by
  // dragging only.
  if (engine::GameObject* g = _deckButtons.Get()) g->SetActive(deckShown && !_param.IsArenaPVPMode);
  if (engine::GameObject* g = _discard ? _discard->gameObject() : nullptr) g->SetActive(deckShown);
  if (!deckShown) return;
  if (CWeaponSelectPage_WeaponDeckRoot* area = _deckRootView.Get()) {
    // SetUnit chooses the layout, so it has to come before CurrentWeaponDeck is read. It also
    // fills the slots again from the present parameters.
    area->SetUnit(this);
    _deck = engine::Ref<CWeaponSelectPage_WeaponDeck>(area->CurrentWeaponDeck());
    // The discard area serves the layout in use.
    if (CWeaponSelectPage_WeaponDiscardArea* discard = _discard.Get()) discard->WeaponDeck = _deck;
    // Every layout gets the area, not just the current one, so a later change of layout finds it
    // in place.
    for (CWeaponSelectPage_WeaponDeck* layout : area->Layouts()) layout->DiscardArea = _discard;
  }
  for (int32_t i = 0; i < static_cast<int32_t>(_deck ? _deck->Slots.size() : 0); ++i)
    if (auto* slot = _deck->Slots[static_cast<size_t>(i)].Get())
      if (engine::GameObject* g = slot->Selected.Get()) g->SetActive(i == _selectedSlot);
}

void CWeaponSelectPage::SetUnitImage(const std::string& assetId) {
  if (CWeaponSelectPage_WeaponDeckRoot* area = _deckRootView.Get()) area->SetUnitImage(assetId);
}

void CWeaponSelectPage_WeaponDeckRoot::SetUnit(CWeaponSelectPage* page) {
  if (!page) return;
  const CWeaponSelectPage::SetUpParam& param = page->Param();
  // The portrait is made transparent until the new picture has loaded, so the previous unit's face
  // is not shown beside the new unit's deck.
  if (engine::Image* portrait = PlayerImage.Get()) portrait->color(engine::Color{1, 1, 1, 0});
  // A missing unit counts as rarity 0 and so gets the bronze frame, like every rarity below 4.
  // Rarity 4 gets silver and 5 gold.
  const int32_t rarity = param.StatUnitData ? param.StatUnitData->m_rarity : 0;
  if (engine::GameObject* g = GoldParts.Get()) g->SetActive(rarity == 5);
  if (engine::GameObject* g = SilverParts.Get()) g->SetActive(rarity == 4);
  if (engine::GameObject* g = BronzeParts.Get()) g->SetActive(rarity < 4);
  if (engine::Image* back = IconBackground.Get()) back->color(rarity == 4 ? SilverColor : rarity == 5 ? GoldColor : BrozenColor);
  auto asset = param.StatUnitData ? param.StatUnitData->UnitAsset() : nullptr;
  SetUnitImage(asset ? asset->CircleThumbId : std::string());
  // All layouts go off first and the chosen one comes on below, so at most one is visible.
  for (CWeaponSelectPage_WeaponDeck* layout : Layouts()) layout->gameObject()->SetActive(false);
  if (param.IsArenaPVPMode) {
    if (engine::GameObject* g = DeckButtonList.Get()) g->SetActive(false);
    // The arena layout depends on the unit's "MaxActionCount", taken as 1 when the unit or the
    // value is missing.
    const int32_t actions = param.StatUnitData && param.StatUnitData->m_param ? param.StatUnitData->m_param->GetInt("MaxActionCount", 1) : 1;
    current_ = engine::Ref<CWeaponSelectPage_WeaponDeck>(ArenaLayout(actions));
  } else {
    if (engine::GameObject* g = DeckButtonList.Get()) g->SetActive(true);
    current_ = WeaponDeckDefault;
  }
  if (CWeaponSelectPage_WeaponDeck* deck = current_.Get()) {
    deck->gameObject()->SetActive(true);
    deck->SetUnit(page);
  }
}

CWeaponSelectPage_WeaponDeck* CWeaponSelectPage_WeaponDeckRoot::ArenaLayout(int32_t maxActionCount) const {
  if (maxActionCount == 2) return WeaponDeckPvp2.Get();
  if (maxActionCount == 3) return WeaponDeckPvp3.Get();
  // Any count other than 2 or 3 falls back to the layout for one action.
  return WeaponDeckPvp1.Get();
}

CWeaponSelectPage_WeaponDeck* CWeaponSelectPage_WeaponDeckRoot::CurrentWeaponDeck() const {
  return current_ ? current_.Get() : WeaponDeckDefault.Get();
}

std::vector<CWeaponSelectPage_WeaponDeck*> CWeaponSelectPage_WeaponDeckRoot::Layouts() const {
  std::vector<CWeaponSelectPage_WeaponDeck*> out;
  // Layouts the template does not contain are left out, so callers need no null check on the
  // entries.
  for (const auto* ref : {&WeaponDeckDefault, &WeaponDeckPvp1, &WeaponDeckPvp2, &WeaponDeckPvp3})
    if (CWeaponSelectPage_WeaponDeck* d = ref->Get()) out.push_back(d);
  return out;
}

void CWeaponSelectPage_WeaponDeckRoot::Show(bool show, bool anim) {
  if (CUI_Transition* t = transition.Get())
    t->Show(show, anim);
  else if (engine::GameObject* go = gameObject())
    go->SetActive(show);
}

void CWeaponSelectPage_WeaponDeckRoot::SetUnitImage(const std::string& assetId) {
  // The previous load is released before the next begins, so a slow earlier picture is not left to
  // replace the newer one and its asset is given back.
  if (portraitLoader_) portraitLoader_->Unload();
  portraitLoader_.reset();
  engine::Image* image = PlayerImage.Get();
  if (!image || assetId.empty()) return;
  engine::Ref<engine::Image> target(image);
  portraitLoader_ = std::make_shared<CLoadHelper<engine::SpriteAsset>>(assetId, [target](std::shared_ptr<engine::SpriteAsset> sprite) {
    engine::Image* img = target.Get();
    if (!img || !sprite || !sprite->sprite()) return;
    img->sprite(sprite->sprite());
    // White makes the picture visible again after SetUnit had made it transparent. If loading
    // brings no sprite, the portrait stays hidden.
    img->color(engine::Color::white());
  });
  portraitLoader_->Load();
}

void CWeaponSelectPage_WeaponDeckRoot::OnDestroy() {
  if (portraitLoader_) portraitLoader_->Unload();
  portraitLoader_.reset();
}

void CWeaponSelectPage::Show(bool show, bool anim, bool doNotResetFilter) {
  // The filter panel is closed on every show and hide. The flag has to fall before DrawDeckRoot,
  // which keeps the deck hidden while it is set.
  _isFilterOpen = false;
  if (WeaponSelectFilter* f = _filter.Get()) f->Show(false, false);
  _show = show;
  if (!Transition) Transition = engine::Ref<CUI_Transition>(gameObject() ? gameObject()->GetComponent<CUI_Transition>() : nullptr);
  engine::GameObject* go = gameObject();
  // The object is switched on before its transition is asked to show it.
  if (show && go) go->SetActive(true);
  // The transition fades the page and lets it go inactive once it is out of sight; a page
  // without one appears and goes at once.
  if (CUI_Transition* t = Transition.Get())
    t->Show(show, anim);
  else if (!show && go)
    go->SetActive(false);
  if (!show) return;
  DrawDeckRoot();
  SetTitle();
  // A plain show starts from the default filter, while doNotResetFilter keeps the player's choices
  // and only builds the list again.
  if (doNotResetFilter)
    DoFilter();
  else
    ApplyDefaultFilter();
}

void CWeaponSelectPage::SetTitle() {
  // Before the first SetUp there is nothing to name, so the titles stay as they are.
  // CreateInstance does not get this far, because it hides the new page.
  if (!_param.StatUnitData && !_param.IsWeaponInventory && _param.Weapons.empty()) return;
  const char* id = _isWeaponInventory ? "Lobby.Weapon.Inventory" : "WeaponSelect.WeaponSelectCap";
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{id});
  // The inventory's name is the top menu's alone; a unit's list names the unit.
  if (engine::Text* t = _title.Get())
    t->text(_param.StatUnitData ? _param.StatUnitData->m_name()
            : _isWeaponInventory ? std::string()
                                 : CLocalizationManager::GetString(std::string_view(id)));
}

// Opening only swaps the deck for the panel; the list is built again and the filter saved when it
// closes. The flag is set first, so a redraw of the deck during the change already sees the new
// state.
void CWeaponSelectPage::FilterActive(bool active) {
  _isFilterOpen = active;
  ShowFilter(active, true);
  if (!active) {
    if (WeaponSelectFilter* f = _filter.Get()) f->SaveFilter();
    DoFilter();
  }
}

void CWeaponSelectPage::ShowFilter(bool active, bool anim) {
  if (!_isWeaponInventory) {
    // The deck gives its room to the panel and returns when the panel closes, but only in edit
    // mode. The inventory never shows a deck, so it skips this.
    if (CWeaponSelectPage_WeaponDeckRoot* area = _deckRootView.Get())
      area->Show(!active && _param.WeaponDeckEditMode, anim);
    else if (engine::GameObject* g = _deckRoot.Get())
      g->SetActive(!active && _param.WeaponDeckEditMode);
  }
  if (WeaponSelectFilter* f = _filter.Get()) f->Show(active, anim);
}

void CWeaponSelectPage::ApplyDefaultFilter() {
  if (WeaponSelectFilter* f = _filter.Get()) f->ResetToDefaultFilter();
  DoFilter();
}

void CWeaponSelectPage::SearchKeyword(const std::string& keyword) {
  _searchKeyword = keyword;
  DoFilter();
}

void CWeaponSelectPage::ClearSearchInput() {
  // The stored keyword is cleared here as well as the field, so the list is complete again whether
  // or not setting the text calls the search handler.
  _searchKeyword.clear();
  if (engine::InputField* input = _searchInput.Get()) input->text("");
  DoFilter();
}

void CWeaponSelectPage::DoFilter() {
  WeaponSelectFilter* f = _filter.Get();
  // Stacking happens before filtering, so the filter and the sorts see the merged card with its
  // best quality and not the single copies. Without a filter panel the list is always stacked.
  const bool stack = !f || f->NeedStack() == WeaponSelectFilter::OnOffStatus::On;
  std::vector<WeaponData> list = GetFilteredWeaponData(stack ? StackWeaponData(_weaponsOrigin) : _weaponsOrigin);
  if (!_searchKeyword.empty()) {
    const std::string key = WeaponSelectLower(_searchKeyword);
    // A weapon stays if the keyword occurs anywhere in its name or its description, regardless of
    // ASCII case.
    std::erase_if(list, [&key](WeaponData& w) {
      if (!w.ActionData) return true;
      return WeaponSelectLower(w.ActionData->m_name()).find(key) == std::string::npos &&
             WeaponSelectLower(w.ActionData->m_description()).find(key) == std::string::npos;
    });
  }
  _weapons = std::move(list);
  // The page number is kept and only clamped, so a changed filter leaves the player on the same
  // page where it still exists.
  SetPageNumber(_pageNumber);
}

void CWeaponSelectPage::SetPageNumber(int32_t n) {
  const int32_t count = static_cast<int32_t>(_weapons.size());
  // Pages count from 0. PAGE_ITEM_COUNT weapons give (n - 1) / n = 0, so a full first page is also
  // the last; one weapon more gives 1. The max covers the empty list, whose count - 1 is negative.
  const int32_t last = std::max(0, (count - 1) / PAGE_ITEM_COUNT);
  _pageNumber = std::clamp(n, 0, last);
  if (engine::Text* t = _pageNumberText.Get()) t->text(std::to_string(_pageNumber + 1));
  if (engine::GameObject* g = _leftArrow.Get()) g->SetActive(_pageNumber > 0);
  if (engine::GameObject* g = _rightArrow.Get()) g->SetActive(_pageNumber < last);
  for (int32_t i = 0; i < static_cast<int32_t>(_items.size()); ++i) {
    CWeaponSelectPage_WeaponItem* item = _items[static_cast<size_t>(i)].Get();
    if (!item) continue;
    const int32_t at = _pageNumber * PAGE_ITEM_COUNT + i;
    // Cards past the end of the list are set up with nothing, which hides them; skipping them
    // would leave the weapons of the previous page in view.
    item->SetUp(this, at < count ? std::optional<WeaponData>(_weapons[static_cast<size_t>(at)]) : std::nullopt);
  }
  if (engine::Text* t = _noResult.Get()) t->gameObject()->SetActive(_weapons.empty());
  if (engine::GameObject* g = _holderLayer.Get()) g->SetActive(!_weapons.empty());
}

CWeaponSelectPage_WeaponItem* CWeaponSelectPage::GetListItem(int32_t index) const {
  // The index counts the cards on the visible page, not the weapons of the whole list. A card that
  // exists may still hold no weapon.
  if (index < 0 || index >= static_cast<int32_t>(_items.size())) return nullptr;
  return _items[static_cast<size_t>(index)].Get();
}

CWeaponSelectPage_WeaponDeckItem* CWeaponSelectPage::GetDeckItem(int32_t index) const {
  return _deck ? _deck->GetDeckItem(index) : nullptr;
}

// Sends the deck in the present parameters to the server and reports the outcome in a message box.
// The deck is read before the request goes out, so edits made while it is under way are not part
// of it.
engine::IEnumerator CWeaponSelectPage::SaveDeck() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  const std::string unitId = _param.StatUnitData ? _param.StatUnitData->m_id : std::string();
  auto unit = info ? info->UnitInventory()->GetUnitByUnitId(unitId, true) : nullptr;
  // Without an owned unit the entry goes without one: the server's refusal is what the player sees.
  CGameServer::CUnitInventory::CAPI_SetWeaponInvIds::WeaponInvParam param{
      unit ? std::optional<std::string>(unit->InvId()) : std::nullopt, {}};
  for (const auto& w : _param.WeaponDeck) param.weaponInvIds.push_back(w.InvId);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) {
    CLog::Error("CWeaponSelectPage: no game server to save the deck with");
    co_return;
  }
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Instant) : std::nullopt;
  auto api = server->UnitInventory()->API_SetWeaponInvIds();
  std::vector<CGameServer::CUnitInventory::CAPI_SetWeaponInvIds::WeaponInvParam> params{std::move(param)};
  auto request = api->Request(std::move(params));
  co_yield request;
  // The UI is fetched again because it may have changed or gone during the wait. From here on only
  // locals and globals are used, so the rest does not depend on the page still being there.
  if ((ui = CGlobalManager::UIUtility())) {
    ui->DismissLoadingBox(box);
    std::string text;
    if (api->isError()) {
      const std::vector<std::string> ids{"_ErrorCode", api->err};
      text = CLocalizationManager::GetString(ids);
      // An error code without a localized text is shown as it came from the server, so the box is
      // not left blank.
      if (text.empty()) text = api->err;
    } else {
      const std::string_view id = "WeaponSelect.WeaponDeckSaveDone";
      text = CLocalizationManager::GetString(id);
    }
    ui->MessageBox(text, CUI_MessageBox::MessageBoxType::OK, [](CUI_MessageBox* b, CUI_MessageBox::Result) {
      if (b) b->Dismiss();
    });
  }
}

// ---- the press form ----

void CWeaponSelectPage::SelectSlot(int32_t slot) {
  // The slot is held within 0 and kDeckSlots - 1, so RemoveFromSlot has an index in that range to
  // hand on. The redraw moves the selection mark.
  _selectedSlot = std::clamp(slot, 0, kDeckSlots - 1);
  DrawDeckRoot();
}

void CWeaponSelectPage::RemoveFromSlot() {
  if (!_param.WeaponDeckEditMode || !_param.OnDeckEditCallback) return;
  // The call goes through a copy because the callback may set the page up again. That replaces
  // _param, including the function being run and the record passed to it.
  const SetUpParam param = _param;
  // An empty weapon together with a slot index asks the opener to clear that slot. A drop on the
  // discard area sends the same request.
  param.OnDeckEditCallback(param, std::nullopt, _selectedSlot);
}

void CWeaponSelectPage::SetDefaultDeck() {
  if (!_param.WeaponDeckEditMode || !_param.OnDeckSetCallback || !_param.StatUnitData) return;
  auto ids = GetDefaultWeaponInvIds(_param.StatUnitData->m_id);
  // Defaults the player does not own are left out, so the deck handed over may be shorter than the
  // unit's default list.
  std::erase_if(ids, [](const std::string& id) { return id.empty(); });
  const SetUpParam param = _param;
  param.OnDeckSetCallback(param, ids);
}

void CWeaponSelectPage::SetValidDeck() {
  if (!_param.WeaponDeckEditMode || !_param.OnDeckSetCallback || !_param.StatUnitData) return;
  const SetUpParam param = _param;
  // The team and the place within it tell the check which teammates' weapons are taken and which
  // place is the unit's own.
  param.OnDeckSetCallback(param, GetValidateWeaponInvIds(param.StatUnitData->m_id, param.WeaponDeckUnitTeam,
                                                         param.WeaponDeckUnitTeamIndex));
}

// ---- the list cards' handlers ----

CWeaponDescription* CWeaponSelectPage::WeaponDescription() const { return _description.Get(); }

// The popup's object stays active after it has shrunk away, so the followed card is what tells
// whether it is shown.
bool CWeaponSelectPage::WeaponDescriptionShown() const { return _descriptionFollow.Get() != nullptr; }

// Opens the popup at a card, or closes it when there is no card or no weapon. Opening remembers
// the card, which LateUpdate then follows, and the place where it stood, against which LateUpdate
// measures how far it has been dragged.
void CWeaponSelectPage::ShowWeaponDescription(engine::Transform* follow, const std::optional<WeaponData>& data) {
  CWeaponDescription* popup = _description.Get();
  if (!popup) return;
  engine::Transform* t = popup->transform();
  if (follow && data && data->ActionData) {
    _descriptionFollow = engine::Ref<engine::Transform>(follow);
    popup->SetWeapon(data->ActionData, data->Quality);
    popup->gameObject()->SetActive(true);
    const engine::Vector3 at = follow->position();
    t->position(engine::Vector3{at.x, at.y, t->position().z});
    _descriptionOpenedAt = engine::Vector3{at.x, at.y, 0.0f};
    // Starts slightly small and grows to full size in a tenth of a second. Setting the scale also
    // undoes the zero a previous close left behind.
    t->localScale(engine::Vector3{0.95f, 0.95f, 0.95f});
    engine::DOScale(t, 1.0f, 0.1f);
    return;
  }
  _descriptionFollow = {};
  engine::DOScale(t, 0.0f, 0.1f);
}

CBUI_CardTextLookUp* CWeaponSelectPage::WeaponDescriptionLookUp() const { return _descriptionLookUp.Get(); }

void CWeaponSelectPage::LateUpdate() {
  if (_isWeaponInventory) return;
  engine::Transform* followed = _descriptionFollow.Get();
  CWeaponDescription* popup = _description.Get();
  if (!followed || !popup) return;
  engine::Transform* t = popup->transform();
  // The screen's middle and lower-left corner in the world: through the UI camera when there is
  // one; an overlay canvas's world is the screen's pixels.
  engine::Vector3 middle{static_cast<float>(engine::Screen::width()) * 0.5f, static_cast<float>(engine::Screen::height()) * 0.5f, 0.0f};
  engine::Vector3 corner{};
  if (CBUI_Camera* ui = CBUI_Camera::Instance())
    if (engine::Camera* camera = ui->mainCamera.Get()) {
      middle = camera->ScreenToWorldPoint(middle);
      corner = camera->ScreenToWorldPoint(corner);
    }
  engine::Vector2 size = WeaponDescriptionSize;
  // With no width configured, the popup is measured by its corners in the world, so the value is
  // in the same units as the positions below.
  if (size.x <= 0.0f)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) {
      std::array<engine::Vector3, 4> c{};
      rect->GetWorldCorners(c);
      size.x = std::abs(c[2].x - c[0].x);
    }
  const engine::Vector3 at = followed->position();
  // Measured from the screen's middle, as the edge test needs.
  const float left = corner.x - middle.x;
  float x = at.x - middle.x - WeaponDescriptionOffset.x;
  float y = at.y - middle.y;
  // How far the popup's outer edge passes the edge of the screen, with both measured from the
  // middle. With a half screen of 960, a width of 600 and x at -700 it is 700 + 300 - 960 = 40; a
  // result of 0 or less means the popup fits.
  const float overshoot = std::abs(x) + size.x * 0.5f - std::abs(left);
  if (overshoot > 0.0f) {
    x += overshoot;
    y += at.y - middle.y < 0.0f ? WeaponDescriptionOffset.y : -WeaponDescriptionOffset.y;
  }
  t->position(engine::Vector3{x + middle.x, y + middle.y, t->position().z});
  const float dx = at.x - _descriptionOpenedAt.x, dy = at.y - _descriptionOpenedAt.y;
  // Once the card has been moved more than 150 units from where the popup opened, the press counts
  // as a drag, and the popup and its tooltips go away so as not to cover the targets.
  if (std::sqrt(dx * dx + dy * dy) > 150.0f) {
    ShowWeaponDescription(nullptr, std::nullopt);
    ShowWeaponDescriptionTooltips(false);
  }
}

void CWeaponSelectPage::ShowWeaponDescriptionTooltips(bool show) {
  CBUI_CardTextLookUp* lookUp = _descriptionLookUp.Get();
  if (!lookUp) return;
  if (!show) {
    // Stops a wait still in progress as well; otherwise the tooltips would appear after the card
    // had already been let go.
    if (_tooltipTask) StopCoroutine(_tooltipTask);
    _tooltipTask = {};
    lookUp->HideAllTooltips();
    return;
  }
  // One wait at a time: a further call while one is running does not start the 0.4 seconds again.
  if (!_tooltipTask || _tooltipTask.IsDone()) _tooltipTask = StartCoroutine(TooltipsAfterHold());
}

engine::IEnumerator CWeaponSelectPage::TooltipsAfterHold() {
  // A short press only opens the popup; the keywords explain themselves once the card is held.
  co_yield engine::WaitForSeconds(0.4f);
  if (CBUI_CardTextLookUp* lookUp = _descriptionLookUp.Get()) lookUp->ShowAllTooltips();
  _tooltipTask = {};
}

void CWeaponSelectPage::WeaponItem_OnMouseDown(CWeaponSelectPage_WeaponItem* item) {
  if (!item || !item->Data() || _isWeaponInventory) return;
  engine::GameObject* wrap = item->WeaponWrap.Get();
  ShowWeaponDescription(wrap ? wrap->transform() : item->transform(), item->Data());
  ShowWeaponDescriptionTooltips(true);
  // A weapon with no stock can still be read but not picked up, so its press opens the popup
  // without starting a drag.
  if (item->Data()->Count != 0)
    if (CWeaponSelectPage_WeaponDeck* deck = _deck.Get())
      deck->SetSelectingWeapon(item, nullptr, item->Data(), CWeaponSelectPage_DragItemSource::Inventory);
}

void CWeaponSelectPage::WeaponItem_OnMouseUp(CWeaponSelectPage_WeaponItem* item) {
  if (!item || !item->Data() || _isWeaponInventory) return;
  ShowWeaponDescription(nullptr, std::nullopt);
  ShowWeaponDescriptionTooltips(false);
  CWeaponSelectPage_WeaponDeck* deck = _deck.Get();
  // Selecting nothing ends the drag, and SetSelectingWeapon carries out the drop. The source is
  // checked so that releasing a list card does not end a drag that began in the deck.
  if (deck && item->Data()->Count != 0 && deck->CurrentDragSource() == CWeaponSelectPage_DragItemSource::Inventory)
    deck->SetSelectingWeapon(nullptr, nullptr, std::nullopt, std::nullopt);
}

void CWeaponSelectPage::WeaponItem_OnMouseEnter(CWeaponSelectPage_WeaponItem* item) {
  CWeaponSelectPage_WeaponDeck* deck = _deck.Get();
  if (!deck || !item) return;
  // The target is recorded even when nothing is held; the looks change only while a deck card is
  // being dragged.
  deck->TargetWeaponItem(item);
  if (deck->SelectingDeckItem()) {
    // A card with a weapon flips its look to show that it would be exchanged. A blank card works
    // like the discard area, so that area lights up instead.
    if (item->Data())
      item->InvertLook();
    else if (_discard)
      _discard->SetHighLight(true);
    // The dragged card shrinks over a target and grows again on leaving it. Both factors count
    // from the card's normal size, so passing over many targets does not add up.
    deck->ScaleDragged(0.8f);
  }
}

void CWeaponSelectPage::WeaponItem_OnMouseExit(CWeaponSelectPage_WeaponItem* item) {
  CWeaponSelectPage_WeaponDeck* deck = _deck.Get();
  if (!deck || !item) return;
  if (deck->TargetWeaponItem() == item) deck->TargetWeaponItem(nullptr);
  if (deck->SelectingDeckItem()) {
    // A second flip restores the look that entering changed, so enter and exit have to come in
    // pairs. ResetLook covers the case where the drag ends in between.
    if (item->Data())
      item->InvertLook();
    else if (_discard)
      _discard->SetHighLight(false);
    deck->ScaleDragged(1.2f);
  }
}

void CWeaponSelectPage::WeaponItem_OnClick(CWeaponSelectPage_WeaponItem* item) {
  // A tap only reads the card: the deck changes by dragging alone, so a player reading a card
  // never edits the team by accident.
  if (!item || !item->Data()) return;
  if (!_param.OnClickCallback) return;
  // Copied because the callback may lead to a new list, which would overwrite the card's data
  // while it is being used.
  const WeaponData data = *item->Data();
  _param.OnClickCallback(data);
  // The opener's answer covers the lobby: its menu button steps aside.
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_BottomMenu* bottom = manager->BottomMenu.Get()) bottom->ShowMenuButton(false, true);
}

// ---- the list card ----

void CWeaponSelectPage_WeaponItem::SetUp(CWeaponSelectPage* page, const std::optional<CWeaponSelectPage_WeaponData>& data) {
  page_ = engine::Ref<CWeaponSelectPage>(page);
  data_ = data;
  // Cards are reused between pages and set up again after edits, so a hold still in progress ends
  // here, and scale, position and rotation go back to rest.
  isDown_ = false;
  if (engine::Transform* t = transform()) t->localScale(engine::Vector3::one());
  // A slot past the list's end shows no card at all, not the card's blank plate.
  if (engine::GameObject* wrap = WeaponWrap.Get()) {
    wrap->transform()->localPosition(engine::Vector3::zero());
    wrap->transform()->localRotation(engine::Quaternion::identity());
    wrap->transform()->localScale(engine::Vector3::one());
    wrap->SetActive(data.has_value());
  }
  if (engine::Text* t = WeaponName.Get()) {
    t->gameObject()->SetActive(data.has_value());
    t->text(data && data->ActionData ? data->ActionData->m_name() : std::string());
  }
  if (engine::Text* t = WeaponCount.Get()) {
    t->gameObject()->SetActive(data.has_value());
    t->text(data ? CWeaponSelectPage::CountText(data->Count) : std::string());
  }
  if (engine::GameObject* g = Inactive.Get()) g->SetActive(data && data->Count == 0);
  WeaponSelectShowCard(WeaponView.Get(), data);
}

bool CWeaponSelectPage_WeaponItem::InactiveLook() const {
  engine::GameObject* g = Inactive.Get();
  return g && g->activeSelf();
}

// Sets the look from the stock alone, whatever InvertLook has done since. Unlike a second flip, it
// can be called any number of times.
void CWeaponSelectPage_WeaponItem::ResetLook() {
  if (engine::GameObject* g = Inactive.Get()) g->SetActive(data_ && data_->Count == 0);
}

void CWeaponSelectPage_WeaponItem::InvertLook() {
  if (engine::GameObject* g = Inactive.Get()) g->SetActive(!g->activeSelf());
}

void CWeaponSelectPage_WeaponItem::OnPointerDown(engine::PointerEventData&) {
  if (!data_) return;
  // Cards without stock neither grow nor follow the pointer, but the page still hears of the press
  // so that it can show the description.
  if (data_->Count != 0) {
    isDown_ = true;
    WeaponSelectScale(transform(), 1.2f, engine::Vector3::one());
    MoveWeaponViewOnTop(true);
  }
  if (CWeaponSelectPage* page = page_.Get()) page->WeaponItem_OnMouseDown(this);
}

void CWeaponSelectPage_WeaponItem::OnPointerUp(engine::PointerEventData&) {
  if (!data_) return;
  isDown_ = false;
  if (data_->Count != 0) {
    WeaponSelectScale(transform(), 1.0f, engine::Vector3::one());
    WeaponSelectSettle(WeaponWrap ? WeaponWrap->transform() : nullptr, transform());
  }
  // Done for every card, also one without stock that was never raised; with no lift present the
  // call has no effect.
  MoveWeaponViewOnTop(false);
  // The page comes last, because its handler can drop the weapon and cause the card to be set up
  // anew. The visual release is complete by then.
  if (CWeaponSelectPage* page = page_.Get()) page->WeaponItem_OnMouseUp(this);
}

void CWeaponSelectPage_WeaponItem::MoveWeaponViewOnTop(bool move) {
  WeaponSelectLift(WeaponWrap ? WeaponWrap->transform() : transform(), move);
}

void CWeaponSelectPage_WeaponItem::OnPointerEnter(engine::PointerEventData&) {
  if (CWeaponSelectPage* page = page_.Get()) page->WeaponItem_OnMouseEnter(this);
}

void CWeaponSelectPage_WeaponItem::OnPointerExit(engine::PointerEventData&) {
  if (CWeaponSelectPage* page = page_.Get()) page->WeaponItem_OnMouseExit(this);
}

void CWeaponSelectPage_WeaponItem::OnPointerClick(engine::PointerEventData&) {
  if (CWeaponSelectPage* page = page_.Get()) page->WeaponItem_OnClick(this);
}

void CWeaponSelectPage_WeaponItem::LateUpdate() {
  // A second finger on the screen ends the hold as a release where the pointer is.
  if (!isDown_) return;
  CWeaponSelectPage* page = page_.Get();
  // The inventory has no deck to drop on, so its cards grow when pressed but stay in their place.
  if (!page || page->IsWeaponInventory()) return;
  if (engine::EventSystem::CurrentTouchCount() > 1) {
    engine::PointerEventData e;
    // Goes through the full release, so the drop, the popup and the lift all end just as with a
    // real one, and isDown_ stops the following.
    OnPointerUp(e);
    return;
  }
  WeaponSelectFollowPointer(WeaponWrap ? WeaponWrap->transform() : nullptr, transform(), OnHoldZOffset);
}

// ---- the deck ----

void CWeaponSelectPage_WeaponDeck::SetUnit(CWeaponSelectPage* page) {
  page_ = engine::Ref<CWeaponSelectPage>(page);
  // The slots are about to be filled afresh, so a weapon picked up from the list before this no
  // longer counts as held.
  selectingWeapon_.reset();
  selectingItem_ = {};
  const auto& deck = page->Param().WeaponDeck;
  // One slot per card, and one empty slot after them for the next card while there is room.
  shown_ = std::min(static_cast<int32_t>(Slots.size()), static_cast<int32_t>(deck.size()) + 1);
  for (int32_t i = 0; i < static_cast<int32_t>(Slots.size()); ++i) {
    CWeaponSelectPage_WeaponDeckItem* slot = Slots[static_cast<size_t>(i)].Get();
    if (!slot) continue;
    slot->gameObject()->SetActive(i < shown_);
    // Slots beyond the deck are set up with nothing, which also clears the card they showed
    // before.
    slot->SetUp(this, i, i < static_cast<int32_t>(deck.size()) ? std::optional(deck[static_cast<size_t>(i)]) : std::nullopt);
    slot->ShowHighLight(false);
  }
}

CWeaponSelectPage_WeaponDeckItem* CWeaponSelectPage_WeaponDeck::GetDeckItem(int32_t index) const {
  // Hidden slots count as missing: with four shown, index 4 gives null even if the layout has six.
  if (index < 0 || index >= shown_ || index >= static_cast<int32_t>(Slots.size())) return nullptr;
  return Slots[static_cast<size_t>(index)].Get();
}

void CWeaponSelectPage_WeaponDeck::SetSelectingWeapon(CWeaponSelectPage_WeaponItem* item, CWeaponSelectPage_WeaponDeckItem* slot,
                                                      const std::optional<CWeaponSelectPage_WeaponData>& data,
                                                      std::optional<Source> source) {
  CWeaponSelectPage* page = page_.Get();
  // A copy: a callback sets the page up again, which replaces the record.
  const CWeaponSelectPage::SetUpParam param = page ? page->Param() : CWeaponSelectPage::SetUpParam{};
  // The old state is read before anything is called or assigned, because the drop is decided by
  // what was held until now and the arguments only describe what comes next.
  CWeaponSelectPage_WeaponDeckItem* dragged = selectingSlot_.Get();
  CWeaponSelectPage_WeaponDeckItem* hover = hover_.Get();
  auto name = [](engine::MonoBehaviour* b) { return b && b->gameObject() ? b->gameObject()->name() : std::string(); };
  // A weapon from the list was let go over a slot, so that slot should receive it. Let go anywhere
  // else, it changes nothing.
  if (!data && selectingWeapon_ && hover && source_ == Source::Inventory) {
    if (param.OnDeckEditCallback) param.OnDeckEditCallback(param, selectingWeapon_, hover->Index());
  }
  // A deck card was let go. The targets are tried in order: another slot swaps the two, a list
  // card is exchanged for the dragged one, and the discard area clears the slot. With no target
  // nothing is called.
  if (dragged && !slot && source_ == Source::WeaponDeck) {
    if (hover) {
      CLog::Debug("Drop to " + name(hover) + " from " + name(dragged));
      // A card let go over its own slot also comes here, with both indexes equal.
      if (param.OnDeckSwapCardCallback) param.OnDeckSwapCardCallback(param, dragged->Index(), hover->Index());
    } else if (CWeaponSelectPage_WeaponItem* target = targetItem_.Get()) {
      CLog::Debug("Drop to " + name(target) + " from " + name(dragged));
      // A blank list card has no data, so this call clears the slot, just as the discard area
      // does.
      if (param.OnDeckEditCallback) param.OnDeckEditCallback(param, target->Data(), dragged->Index());
    } else if (CWeaponSelectPage_WeaponDiscardArea* area = targetArea_.Get()) {
      CLog::Debug("Drop to " + name(area) + " from " + name(dragged));
      if (param.OnDeckEditCallback) param.OnDeckEditCallback(param, std::nullopt, dragged->Index());
    }
  }
  // The new state is written after the callbacks, so whatever they caused in this deck does not
  // outlast it.
  selectingItem_ = engine::Ref<CWeaponSelectPage_WeaponItem>(item);
  selectingWeapon_ = data;
  selectingSlot_ = engine::Ref<CWeaponSelectPage_WeaponDeckItem>(slot);
  source_ = source;
}

void CWeaponSelectPage_WeaponDeck::WeaponDeckItem_OnMouseEnter(CWeaponSelectPage_WeaponDeckItem* slot) {
  // Remembered even when nothing is held, since a press and the drag after it may begin on this
  // very slot.
  hover_ = engine::Ref<CWeaponSelectPage_WeaponDeckItem>(slot);
  if (!slot) return;
  if (selectingItem_ || selectingSlot_) {
    slot->ShowHighLight(true);
    ScaleDragged(0.8f);
  }
}

void CWeaponSelectPage_WeaponDeck::WeaponDeckItem_OnMouseExit(CWeaponSelectPage_WeaponDeckItem* slot) {
  // Cleared only if this slot is still the hovered one. If the next slot's enter arrived first,
  // its entry must stay.
  if (hover_.Get() == slot) hover_ = {};
  if (slot) slot->ShowHighLight(false);
  if (selectingItem_ || selectingSlot_) ScaleDragged(1.2f);
}

void CWeaponSelectPage_WeaponDeck::ScaleDragged(float factor) {
  engine::Transform* t = nullptr;
  engine::Vector3 base = engine::Vector3::one();
  // A card from the list scales as a whole, from size one. A deck card scales its inner wrap, from
  // the size Start recorded, so the slot keeps its area for the pointer.
  if (CWeaponSelectPage_WeaponItem* item = selectingItem_.Get()) {
    t = item->transform();
  } else if (CWeaponSelectPage_WeaponDeckItem* slot = selectingSlot_.Get()) {
    t = slot->WeaponViewWrap.Get();
    base = slot->DefaultScale();
  }
  if (!t) return;
  engine::DOScale(t, engine::Vector3{base.x * factor, base.y * factor, base.z * factor}, 0.1f)->SetTarget(t->gameObject());
}

void CWeaponSelectPage_WeaponDeck::WeaponDeckItem_OnMouseDown(CWeaponSelectPage_WeaponDeckItem* slot) {
  if (!slot) return;
  // An empty slot can be picked up as well: its data is empty, but the slot itself marks the drag.
  // No popup opens for it, because there is no weapon to show.
  SetSelectingWeapon(nullptr, slot, slot->Data(), Source::WeaponDeck);
  if (CWeaponSelectPage* page = page_.Get()) page->ShowWeaponDescription(slot->WeaponViewWrap.Get(), slot->Data());
}

void CWeaponSelectPage_WeaponDeck::WeaponDeckItem_OnMouseUp(CWeaponSelectPage_WeaponDeckItem* slot) {
  (void)slot;
  // The drop runs before the targets are cleared below, because it needs them to know where the
  // card was let go.
  if (source_ == Source::WeaponDeck) SetSelectingWeapon(nullptr, nullptr, std::nullopt, std::nullopt);
  if (CWeaponSelectPage* page = page_.Get()) page->ShowWeaponDescription(nullptr, std::nullopt);
  // The targets under the pointer are left as the pointer leaves them; the looks the ended drag
  // gave them go back with it.
  if (CWeaponSelectPage_WeaponItem* item = targetItem_.Get()) {
    engine::PointerEventData e;
    // By now the drag is over, so this exit only makes the deck forget the target; ResetLook then
    // puts right the look that entering had flipped.
    item->OnPointerExit(e);
    item->ResetLook();
    if (!item->Data())
      if (CWeaponSelectPage_WeaponDiscardArea* area = DiscardArea.Get()) area->SetHighLight(false);
  }
  if (CWeaponSelectPage_WeaponDiscardArea* area = targetArea_.Get()) {
    engine::PointerEventData e;
    area->OnPointerExit(e);
    area->SetHighLight(false);
  }
}

// ---- a slot ----

void CWeaponSelectPage_WeaponDeckItem::Start() {
  // The scale at rest is recorded before any press changes it. Later scaling counts from this
  // value, so a template may draw its deck cards at a size other than one.
  if (engine::Transform* t = WeaponViewWrap.Get()) defaultScale_ = t->localScale();
}

void CWeaponSelectPage_WeaponDeckItem::SetUp(CWeaponSelectPage_WeaponDeck* deck, int32_t index,
                                             const std::optional<CWeaponSelectPage_WeaponData>& data) {
  deck_ = engine::Ref<CWeaponSelectPage_WeaponDeck>(deck);
  index_ = index;
  data_ = data;
  if (engine::Text* t = Text.Get()) t->text(data && data->ActionData ? data->ActionData->m_name() : std::string("-"));
  WeaponSelectShowCard(WeaponView.Get(), data);
}

void CWeaponSelectPage_WeaponDeckItem::ShowHighLight(bool show) {
  if (engine::GameObject* g = HighLight.Get()) g->SetActive(show);
}

bool CWeaponSelectPage_WeaponDeckItem::HighLightShown() const {
  engine::GameObject* g = HighLight.Get();
  return g && g->activeSelf();
}

void CWeaponSelectPage_WeaponDeckItem::VFX_OnCardInstall() {
  if (auto* v = vfx.Get()) v->OnCardInstall();
}
void CWeaponSelectPage_WeaponDeckItem::VFX_OnCardSwapped() {
  if (auto* v = vfx.Get()) v->OnCardSwapped();
}

void CWeaponSelectPage_WeaponDeckItem::OnPointerDown(engine::PointerEventData&) {
  // Set for empty slots too, since any slot may be picked up and swapped.
  isDragging_ = true;
  WeaponSelectScale(WeaponViewWrap.Get(), 1.2f, defaultScale_);
  MoveWeaponViewOnTop(true);
  if (auto* deck = deck_.Get()) deck->WeaponDeckItem_OnMouseDown(this);
}

void CWeaponSelectPage_WeaponDeckItem::OnPointerUp(engine::PointerEventData&) {
  // Ended first, so LateUpdate does not pull the wrap back to the pointer while it is settling
  // into the slot.
  isDragging_ = false;
  WeaponSelectScale(WeaponViewWrap.Get(), 1.0f, defaultScale_);
  WeaponSelectSettle(WeaponViewWrap.Get(), transform());
  MoveWeaponViewOnTop(false);
  if (auto* deck = deck_.Get()) deck->WeaponDeckItem_OnMouseUp(this);
}

void CWeaponSelectPage_WeaponDeckItem::MoveWeaponViewOnTop(bool move) {
  WeaponSelectLift(WeaponViewWrap ? WeaponViewWrap.Get() : transform(), move);
}

void CWeaponSelectPage_WeaponDeckItem::OnPointerEnter(engine::PointerEventData&) {
  if (auto* deck = deck_.Get()) deck->WeaponDeckItem_OnMouseEnter(this);
}

void CWeaponSelectPage_WeaponDeckItem::OnPointerExit(engine::PointerEventData&) {
  if (auto* deck = deck_.Get()) deck->WeaponDeckItem_OnMouseExit(this);
}

void CWeaponSelectPage_WeaponDeckItem::OnPointerClick(engine::PointerEventData&) {
  // A tap marks the slot that the remove button works on and leaves the deck itself unchanged.
  if (CWeaponSelectPage* page = CWeaponSelectPage::Instance()) page->SelectSlot(index_);
}

void CWeaponSelectPage_WeaponDeckItem::LateUpdate() {
  if (!isDragging_) return;
  if (engine::EventSystem::CurrentTouchCount() > 1) {
    engine::PointerEventData e;
    // A second finger ends the drag through the full release, so a drop happens on the target last
    // entered.
    OnPointerUp(e);
    return;
  }
  WeaponSelectFollowPointer(WeaponViewWrap.Get(), transform(), OnHoldZOffset);
}

// ---- the discard area ----

void CWeaponSelectPage_WeaponDiscardArea::SetHighLight(bool on) {
  lit_ = on;
  if (engine::Image* image = AreaImage.Get()) image->color(on ? HighLightTintColor : engine::Color{1, 1, 1, 1});
}

void CWeaponSelectPage_WeaponDiscardArea::OnPointerEnter(engine::PointerEventData&) {
  CWeaponSelectPage_WeaponDeck* deck = WeaponDeck.Get();
  if (!deck) return;
  // Recorded whether or not a card is held; SetSelectingWeapon uses it only if neither a slot nor
  // a list card is the target.
  deck->TargetDiscardArea(this);
  if (deck->SelectingDeckItem()) {
    SetHighLight(true);
    deck->ScaleDragged(0.8f);
  }
}

void CWeaponSelectPage_WeaponDiscardArea::OnPointerExit(engine::PointerEventData&) {
  CWeaponSelectPage_WeaponDeck* deck = WeaponDeck.Get();
  if (!deck) return;
  // Forgotten only while this area is still the recorded target, so a late exit does not clear
  // another one.
  if (deck->TargetDiscardArea() == this) deck->TargetDiscardArea(nullptr);
  if (deck->SelectingDeckItem()) {
    SetHighLight(false);
    deck->ScaleDragged(1.2f);
  }
}

// ---- the slot effect ----

void CWeaponSelectPage_WeaponDeckItem_VFX::Awake() {
  ResetImage();
  // The slot's sounds load ahead, so the first install is heard.
  std::vector<std::string> sounds;
  // A clip that is not set is left out, and with neither set no loading starts.
  for (const auto* clip : {&installSFX, &swapSFX})
    if (!clip->empty()) sounds.push_back(clip->id);
  if (!sounds.empty()) StartCoroutine(CAssetResolver::Preload(sounds, "the weapon deck's slot"));
}

void CWeaponSelectPage_WeaponDeckItem_VFX::ResetImage() {
  // A negative time means that no wave is running, and Update leaves at once.
  elapsed_ = -1.0f;
  if (engine::Image* image = shockWaveImage.Get()) {
    image->color(engine::Color{0, 0, 0, 0});
    image->enabled(false);
  }
}

void CWeaponSelectPage_WeaponDeckItem_VFX::OnCardInstall() {
  playShockWaveVFXAndSFX(engine::Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}, installSFX);
}
void CWeaponSelectPage_WeaponDeckItem_VFX::OnCardSwapped() { playShockWaveVFXAndSFX(engine::Color{0, 1, 1, 0.5f}, swapSFX); }

void CWeaponSelectPage_WeaponDeckItem_VFX::playShockWaveVFXAndSFX(engine::Color startColor, const engine::AssetRef<engine::AudioClip>& sfx) {
  // Counts every start, also one without a sound or an image.
  ++plays_;
  // A sound still loading when it is due is not heard.
  if (!sfx.empty())
    if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
      audio->PlaySFX(CAssetResolver::Get(sfx));
  start_ = startColor;
  // A new wave starts from the beginning even if the last one is still running, with its own
  // colour and the starting size.
  elapsed_ = 0.0f;
  if (engine::Image* image = shockWaveImage.Get()) {
    image->enabled(true);
    image->color(startColor);
    image->transform()->localScale(engine::Vector3{0.75f, 0.75f, 0.75f});
  }
}

void CWeaponSelectPage_WeaponDeckItem_VFX::Update() {
  if (elapsed_ < 0.0f) return;
  elapsed_ += engine::Time::deltaTime();
  engine::Image* image = shockWaveImage.Get();
  // The wave grows for half a second and fades for a whole one. After 0.25 seconds grow is 0.5 and
  // the scale 0.75 + 0.125 = 0.875, while fade is 0.25 and three quarters of the colour are left.
  // From 0.5 seconds on it only fades.
  const float grow = std::min(elapsed_ / 0.5f, 1.0f);
  const float fade = std::min(elapsed_ / 1.0f, 1.0f);
  if (image) {
    const float s = 0.75f + 0.25f * grow;
    image->transform()->localScale(engine::Vector3{s, s, s});
    // All four channels fade together, from the stored start colour and not from the present one,
    // so the result does not depend on the frame rate.
    image->color(engine::Color{start_.r * (1 - fade), start_.g * (1 - fade), start_.b * (1 - fade), start_.a * (1 - fade)});
  }
  // The time goes back to the idle marker even without an image, so the effect ends in either
  // case.
  if (fade >= 1.0f) {
    elapsed_ = -1.0f;
    if (image) image->enabled(false);
  }
}
