/*
 * Holds the choices made on the weapon list's filter panel and keeps them in PlayerPrefs for each
 * player. Bind finds the toggles and buttons by their template paths and hooks handlers to them; a
 * press updates the matching field or dictionary and then calls OnFilterChanged. Setup loads the
 * stored choices into both the fields and the toggles, SaveFilter writes them back, and
 * ResetToDefaultFilter clears them and saves. The toggles and the fields hold the same choices
 * twice, so code that sets one must set the other.
 */
#include "lobby/weapons/CWeaponSelectPage_WeaponFilter.h"

#include <climits>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "lobby/pages/TemplateViews.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "ui/widgets/CUI_MultistateButton.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CWeaponSelectPage_WeaponFilter);

namespace {

using Filter = CWeaponSelectPage_WeaponFilter;

// A stored choice: 0 or 1 for a toggle, 0 or 1 for the sorting tab. Anything else (a value that
// is no number, or out of range) is read as the default, with one line saying so.
int32_t ReadChoice(const std::string& name, int32_t def) {
  const std::string key = Filter::Key(name);
  // A key never stored gives the default silently; the warning below is only for a stored value
  // that cannot be used.
  if (!engine::PlayerPrefs::HasKey(key)) return def;
  // INT_MIN is neither 0 nor 1, so an entry that GetInt answers with its fallback fails the next
  // check and does not pass for a choice.
  const int32_t v = engine::PlayerPrefs::GetInt(key, INT_MIN);
  if (v == 0 || v == 1) return v;
  CLog::Warn("The weapon filter's stored " + name + " is no choice; the default is taken");
  return def;
}

// Gives an empty Ref when the path is absent from the template. StateOn, SetToggle and the handler
// hook in Bind all accept an empty Ref, so a panel without some toggle still works.
engine::Ref<CUI_MultistateButton> ToggleAt(engine::Transform* root, const std::string& path) {
  if (!root || !root->Find(path)) return {};
  auto* b = TemplateViews::On<CUI_MultistateButton>(root, path);
  // States are filled only when the toggle has none. Off goes in before On so that index 0 is off
  // and index 1 is on, which StateOn and the press handlers count on.
  if (b->States.empty())
    for (const char* state : {"Off", "On"})
      if (engine::Transform* s = root->Find(path + "/" + state)) b->States.emplace_back(s);
  return engine::Ref<CUI_MultistateButton>(b);
}

// A missing toggle counts as off.
bool StateOn(const engine::Ref<CUI_MultistateButton>& b) { return b && b->ActiveIndex() == 1; }

void SetToggle(const engine::Ref<CUI_MultistateButton>& b, int32_t state) {
  if (CUI_MultistateButton* button = b.Get(); button && button->ActiveIndex() != state) button->ActiveIndex(state);
}

Filter::OnOffStatus Status(int32_t v) { return v == 1 ? Filter::OnOffStatus::On : Filter::OnOffStatus::Off; }

}  // namespace

// With PlayerId 42 the name Sp3 becomes 42_WeaponFilter_Sp3, so players sharing a device keep
// separate choices. While there is no player or account info the id part is empty, and what is
// stored then is not found again once the id is known.
std::string CWeaponSelectPage_WeaponFilter::Key(const std::string& name) {
  std::string id;
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo())
    if (const auto& account = info->AccountInfo()) id = account->PlayerId;
  return id + "_WeaponFilter_" + name;
}

// Returns the holder's existing panel or makes one from the template; null when there is no holder
// or the template cannot be made.
CWeaponSelectPage_WeaponFilter* CWeaponSelectPage_WeaponFilter::AttachTo(engine::Transform* holder) {
  if (!holder) return nullptr;
  if (holder->Find("Filter")) return TemplateViews::On<CWeaponSelectPage_WeaponFilter>(holder, "Filter");
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>(kTemplateId);
  engine::GameObject* made = tpl ? tpl->Instantiate(nullptr) : nullptr;
  if (!made) {
    CLog::Error(std::string("The weapon filter panel could not be made: ") + kTemplateId);
    return nullptr;
  }
  // The name is what the search above looks for, so a later call on this holder finds this panel
  // and does not make a second one.
  made->name("Filter");
  // False keeps the template's own local placement under the new parent.
  made->transform()->SetParent(holder, false);
  made->transform()->SetAsLastSibling();
  auto* filter = made->GetComponent<CWeaponSelectPage_WeaponFilter>();
  return filter ? filter : made->AddComponent<CWeaponSelectPage_WeaponFilter>();
}

void CWeaponSelectPage_WeaponFilter::Awake() {
  Bind();
  Show(false, false);
}

void CWeaponSelectPage_WeaponFilter::OnDestroy() {
  // The panel's handlers are taken off the buttons that still exist; a button already destroyed
  // gives null and is passed over.
  for (auto& [ref, handle] : toggleSubs_)
    if (CUI_MultistateButton* b = ref.Get()) b->OnClick.Remove(handle);
  for (auto& [ref, handle] : buttonSubs_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  toggleSubs_.clear();
  buttonSubs_.clear();
}

void CWeaponSelectPage_WeaponFilter::Bind() {
  // Awake, Setup and ResetToDefaultFilter all call Bind, in whatever order they come. A second run
  // would append every button to the lists again and make each press act twice.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  SpSpendOrderingBtn = ToggleAt(root, "Panel/Sort/Sp");
  RarityOrderingBtn = ToggleAt(root, "Panel/Sort/Rarity");
  DamageOrderingBtn = ToggleAt(root, "Panel/Sort/Damage");
  CharPersonalBtn = ToggleAt(root, "Panel/CharPersonal");
  StackBtn = ToggleAt(root, "Panel/Stack");
  NoStackBtn = ToggleAt(root, "Panel/NoStack");
  auto list = [root](std::vector<engine::Ref<CUI_MultistateButton>>& out, const std::string& path, int32_t count) {
    // A missing button still takes its place as an empty Ref, so position i in the list remains
    // button Bi, as the handlers and Setup's loops need.
    for (int32_t i = 0; i < count; ++i) out.push_back(ToggleAt(root, path + "/B" + std::to_string(i)));
  };
  list(RarityBtnList, "Panel/Rarity", kRarityButtons);
  list(SpBtnList, "Panel/Sp", kSpButtons);
  list(QualityBtnList, "Panel/Quality", kQualityButtons);
  list(WeaponTypeBtnList, "Panel/WeaponType", kWeaponTypeButtons);
  auto button = [root](engine::Ref<IUI_Button>& ref, const std::string& path) {
    // A reference that is already set is kept; the path serves only an empty one.
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  button(AscendingButton, "Panel/Ascending");
  button(DescendingButton, "Panel/Descending");
  button(DefaultBtn, "Panel/Default");
  button(FinishBtn, "Panel/Finish");
  TemplateViews::BindObject(AscendingMark, root, "Panel/Ascending/Selected");
  TemplateViews::BindObject(DescendingMark, root, "Panel/Descending/Selected");
  TemplateViews::BindObject(WeaponTypeTitle, root, "Panel/WeaponTypeTitle");
  TemplateViews::BindObject(WeaponTypeList, root, "Panel/WeaponType");

  // The handlers reach the panel through this Ref and test it on each press, so a press that comes
  // after the panel is gone does nothing.
  engine::Ref<CWeaponSelectPage_WeaponFilter> self(this);
  auto onToggle = [this, self](const engine::Ref<CUI_MultistateButton>& ref, std::function<void(Filter&, bool)> action) {
    CUI_MultistateButton* b = ref.Get();
    if (!b) return;
    toggleSubs_.emplace_back(ref, b->OnClick.Add([self, action](CUI_MultistateButton* pressed) {
      if (Filter* f = self.Get()) action(*f, pressed && pressed->ActiveIndex() == 1);
    }));
  };
  // At most one sort key is on after any press.
  onToggle(SpSpendOrderingBtn, [](Filter& f, bool) {
    // The other two keys go off first because OnOrderingBtnPressed rebuilds all three orderings
    // from what the toggles show. Pressing the key that is already on can thus leave no sort key
    // at all.
    f.RarityOrderingState(OnOffStatus::Off);
    f.DamageOrderingState(OnOffStatus::Off);
    f.OnOrderingBtnPressed();
  });
  onToggle(RarityOrderingBtn, [](Filter& f, bool) {
    f.SpSpendOrderingState(OnOffStatus::Off);
    f.DamageOrderingState(OnOffStatus::Off);
    f.OnOrderingBtnPressed();
  });
  onToggle(DamageOrderingBtn, [](Filter& f, bool) {
    f.SpSpendOrderingState(OnOffStatus::Off);
    f.RarityOrderingState(OnOffStatus::Off);
    f.OnOrderingBtnPressed();
  });
  onToggle(CharPersonalBtn, [](Filter& f, bool on) {
    f._charPersonal = on ? OnOffStatus::On : OnOffStatus::Off;
    f.Changed();
  });
  for (int32_t i = 0; i < static_cast<int32_t>(RarityBtnList.size()); ++i)
    onToggle(RarityBtnList[static_cast<size_t>(i)], [i](Filter& f, bool on) {
      // Rarities are keyed from 1 while the buttons count from 0: button B2 sets RarityDic[3]. The
      // other lists use the button's index as the key.
      f.RarityDic[i + 1] = on ? OnOffStatus::On : OnOffStatus::Off;
      f.Changed();
    });
  for (int32_t i = 0; i < static_cast<int32_t>(SpBtnList.size()); ++i)
    onToggle(SpBtnList[static_cast<size_t>(i)], [i](Filter& f, bool on) {
      f.SpDic[i] = on ? OnOffStatus::On : OnOffStatus::Off;
      f.Changed();
    });
  for (int32_t i = 0; i < static_cast<int32_t>(QualityBtnList.size()); ++i)
    onToggle(QualityBtnList[static_cast<size_t>(i)], [i](Filter& f, bool on) {
      f.QualityDic[i] = on ? OnOffStatus::On : OnOffStatus::Off;
      f.Changed();
    });
  for (int32_t i = 0; i < static_cast<int32_t>(WeaponTypeBtnList.size()); ++i)
    onToggle(WeaponTypeBtnList[static_cast<size_t>(i)], [i](Filter& f, bool on) {
      f.WeaponTypeDic[static_cast<WeaponType>(i)] = on ? OnOffStatus::On : OnOffStatus::Off;
      f.Changed();
    });
  // The toggle's own new state is ignored: the two buttons act as a pair, and pressing the one
  // already on leaves it on.
  onToggle(StackBtn, [](Filter& f, bool) { f.ChooseStack(true); });
  onToggle(NoStackBtn, [](Filter& f, bool) { f.ChooseStack(false); });
  auto onButton = [this, self](const engine::Ref<IUI_Button>& ref, std::function<void(Filter&)> action) {
    IUI_Button* b = ref.Get();
    if (!b) return;
    buttonSubs_.emplace_back(ref, b->OnPressed.Add([self, action](IUI_Button*) {
      if (Filter* f = self.Get()) action(*f);
    }));
  };
  onButton(AscendingButton, [](Filter& f) {
    // The direction is set before OnOrderingBtnPressed, which derives the active key's ordering
    // from it.
    f._ascendingSort = true;
    f.ShowSortingTab();
    f.OnOrderingBtnPressed();
  });
  onButton(DescendingButton, [](Filter& f) {
    f._ascendingSort = false;
    f.ShowSortingTab();
    f.OnOrderingBtnPressed();
  });
  onButton(DefaultBtn, [](Filter& f) {
    // The panel resets nothing by itself here; the reset is left to the callback.
    if (f.OnDefaultPressed) f.OnDefaultPressed();
  });
  onButton(FinishBtn, [](Filter& f) {
    if (f.OnFinishPressed) f.OnFinishPressed();
  });
}

void CWeaponSelectPage_WeaponFilter::Changed() const {
  if (OnFilterChanged) OnFilterChanged();
}

// Keeps three things in step: the stored state, the toggle's look and the ordering derived from
// them. On with _ascendingSort false gives Descending; Off gives None whatever the direction. The
// ordering is a snapshot, so it has to be set again after _ascendingSort changes.
void CWeaponSelectPage_WeaponFilter::SetOrderingState(OnOffStatus state, OnOffStatus& stored, Ordering& ordering,
                                                      CUI_MultistateButton* toggle) const {
  stored = state;
  if (toggle && toggle->ActiveIndex() != static_cast<int32_t>(state)) toggle->ActiveIndex(static_cast<int32_t>(state));
  ordering = state == OnOffStatus::Off ? Ordering::None : (_ascendingSort ? Ordering::Ascending : Ordering::Descending);
}

void CWeaponSelectPage_WeaponFilter::SpSpendOrderingState(OnOffStatus state) {
  SetOrderingState(state, _spState, _spOrdering, SpSpendOrderingBtn.Get());
}
void CWeaponSelectPage_WeaponFilter::RarityOrderingState(OnOffStatus state) {
  SetOrderingState(state, _rarityState, _rarityOrdering, RarityOrderingBtn.Get());
}
void CWeaponSelectPage_WeaponFilter::DamageOrderingState(OnOffStatus state) {
  SetOrderingState(state, _damageState, _damageOrdering, DamageOrderingBtn.Get());
}

// Takes the toggles as the truth and copies them into the states and orderings, then reports one
// change for all three.
void CWeaponSelectPage_WeaponFilter::OnOrderingBtnPressed() {
  SpSpendOrderingState(Status(StateOn(SpSpendOrderingBtn) ? 1 : 0));
  RarityOrderingState(Status(StateOn(RarityOrderingBtn) ? 1 : 0));
  DamageOrderingState(Status(StateOn(DamageOrderingBtn) ? 1 : 0));
  Changed();
}

// Sets both toggles, so exactly one of the pair is on, and reports the change.
void CWeaponSelectPage_WeaponFilter::ChooseStack(bool stack) {
  SetToggle(StackBtn, stack ? 1 : 0);
  SetToggle(NoStackBtn, stack ? 0 : 1);
  _needStack = stack ? OnOffStatus::On : OnOffStatus::Off;
  Changed();
}

void CWeaponSelectPage_WeaponFilter::ShowSortingTab() {
  if (engine::GameObject* g = AscendingMark.Get()) g->SetActive(_ascendingSort);
  if (engine::GameObject* g = DescendingMark.Get()) g->SetActive(!_ascendingSort);
}

// Loads the stored choices without calling Changed itself, so the caller has to run the filter
// afterwards.
void CWeaponSelectPage_WeaponFilter::Setup(bool withWeaponTypeFilter) {
  Bind();
  // Stored 0 means ascending and 1 descending. This is read before the three sort keys because
  // their orderings are derived from it.
  _ascendingSort = ReadChoice("SortingOrderTab", 0) == 0;
  ShowSortingTab();
  SpSpendOrderingState(Status(ReadChoice("SpSpendOrdering", 0)));
  RarityOrderingState(Status(ReadChoice("RarityOrdering", 0)));
  DamageOrderingState(Status(ReadChoice("DamageOrdering", 0)));
  for (int32_t i = 0; i < kRarityButtons; ++i) {
    const int32_t v = ReadChoice("Rarity" + std::to_string(i + 1), 0);
    RarityDic[i + 1] = Status(v);
    SetToggle(RarityBtnList[static_cast<size_t>(i)], v);
  }
  for (int32_t i = 0; i < kSpButtons; ++i) {
    const int32_t v = ReadChoice("Sp" + std::to_string(i), 0);
    SpDic[i] = Status(v);
    SetToggle(SpBtnList[static_cast<size_t>(i)], v);
  }
  for (int32_t i = 0; i < kQualityButtons; ++i) {
    const int32_t v = ReadChoice("Quality" + std::to_string(i), 0);
    QualityDic[i] = Status(v);
    SetToggle(QualityBtnList[static_cast<size_t>(i)], v);
  }
  for (int32_t i = 0; i < kWeaponTypeButtons; ++i) {
    // Weapon types are stored by name, not by number, so kWeaponTypeNames must follow the order of
    // the WeaponType values, and SaveFilter must build the same key.
    const int32_t v = ReadChoice(std::string("WeaponType") + kWeaponTypeNames[i], 0);
    WeaponTypeDic[static_cast<WeaponType>(i)] = Status(v);
    SetToggle(WeaponTypeBtnList[static_cast<size_t>(i)], v);
  }
  // Stacking is the one choice whose default is on.
  const int32_t stack = ReadChoice("Stack", 1);
  _needStack = Status(stack);
  SetToggle(StackBtn, stack == 1 ? 1 : 0);
  SetToggle(NoStackBtn, stack == 0 ? 1 : 0);
  // Only the display is hidden: WeaponTypeDic keeps its stored choices, and whether a list applies
  // them is decided by FilterUse::WeaponType.
  if (engine::GameObject* g = WeaponTypeTitle.Get()) g->SetActive(withWeaponTypeFilter);
  if (engine::GameObject* g = WeaponTypeList.Get()) g->SetActive(withWeaponTypeFilter);
}

// The names and the 0 and 1 meanings must match those Setup reads, or a choice falls back to its
// default on the next load.
void CWeaponSelectPage_WeaponFilter::SaveFilter() {
  auto write = [](const std::string& name, int32_t v) { engine::PlayerPrefs::SetInt(Key(name), v); };
  write("SortingOrderTab", _ascendingSort ? 0 : 1);
  write("SpSpendOrdering", static_cast<int32_t>(_spState));
  write("RarityOrdering", static_cast<int32_t>(_rarityState));
  write("DamageOrdering", static_cast<int32_t>(_damageState));
  auto status = [](const auto& dic, auto key) {
    // Looking up with find makes a key that was never set count as off without adding it to the
    // dictionary.
    auto it = dic.find(key);
    return it == dic.end() ? 0 : static_cast<int32_t>(it->second);
  };
  for (int32_t i = 0; i < kRarityButtons; ++i) write("Rarity" + std::to_string(i + 1), status(RarityDic, i + 1));
  for (int32_t i = 0; i < kSpButtons; ++i) write("Sp" + std::to_string(i), status(SpDic, i));
  for (int32_t i = 0; i < kQualityButtons; ++i) write("Quality" + std::to_string(i), status(QualityDic, i));
  for (int32_t i = 0; i < kWeaponTypeButtons; ++i)
    write(std::string("WeaponType") + kWeaponTypeNames[i], status(WeaponTypeDic, static_cast<WeaponType>(i)));
  write("Stack", _needStack == OnOffStatus::On ? 1 : 0);
}

// Also overwrites the stored choices, so the next Setup reads the defaults. It does not call
// Changed itself; the caller refreshes the list.
void CWeaponSelectPage_WeaponFilter::ResetToDefaultFilter() {
  Bind();
  SpSpendOrderingState(OnOffStatus::Off);
  RarityOrderingState(OnOffStatus::Off);
  DamageOrderingState(OnOffStatus::Off);
  _charPersonal = OnOffStatus::Off;
  SetToggle(CharPersonalBtn, 0);
  for (auto* dic : {&RarityDic, &SpDic, &QualityDic})
    for (auto& [k, v] : *dic) v = OnOffStatus::Off;
  // This dictionary has its own key type, so it cannot join the loop above.
  for (auto& [k, v] : WeaponTypeDic) v = OnOffStatus::Off;
  for (auto* buttons : {&RarityBtnList, &SpBtnList, &QualityBtnList, &WeaponTypeBtnList})
    for (const auto& b : *buttons) SetToggle(b, 0);
  _ascendingSort = true;
  ShowSortingTab();
  _needStack = OnOffStatus::On;
  SetToggle(StackBtn, 1);
  SetToggle(NoStackBtn, 0);
  SaveFilter();
}

void CWeaponSelectPage_WeaponFilter::Show(bool show, bool) {
  // Only the child Panel is switched, at once and with no animation; the object holding this
  // component keeps its own active state.
  if (engine::Transform* panel = transform()->Find("Panel")) panel->gameObject()->SetActive(show);
}

bool CWeaponSelectPage_WeaponFilter::Showing() const {
  // The cast is there only to reach transform() from a const method; nothing is changed. The
  // answer is the panel's own active flag, so it can be true while a parent is inactive, and it is
  // false without a Panel.
  engine::Transform* panel = const_cast<CWeaponSelectPage_WeaponFilter*>(this)->transform()->Find("Panel");
  return panel && panel->gameObject()->activeSelf();
}
