/*
 * Runs a looping carousel of billboard, character and weapon cards on a sliding strip. Set takes
 * the card list, keeps the views whose card stays, draws the rest from a pool per type and puts
 * them side by side. Paging goes through the currentIndex setter, which slides the strip and moves
 * an end card past the other end so that the loop shows no gap. _currentIndex can therefore be -1
 * or the card count, and the getter folds it back. lotteryItems and cards_ must keep matching
 * positions, since one index reads both.
 */
#include "lobby/lottery/CL_LotteryList.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/lottery/CL_LotteryListItemBillboard.h"
#include "lobby/lottery/CL_LotteryListItemChar.h"
#include "lobby/lottery/CL_LotteryListItemWeapon.h"
#include "lobby/lottery/CL_LotteryPage.h"
#include "lobby/pages/TemplateViews.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_LotteryList);

namespace {
const char* TypeName(CL_LotteryList::ECardType type) {
  switch (type) {
    case CL_LotteryList::ECardType::BILLBOARD: return "billboard";
    case CL_LotteryList::ECardType::UNIT: return "char";
    case CL_LotteryList::ECardType::WEAPON: return "weapon";
  }
  return "";
}
}  // namespace

void CL_LotteryList::Awake() { Bind(); }

// Set and GetFromPool call this too, so they work before Awake. The templates are switched off
// here; their clones are switched on in GetFromPool.
void CL_LotteryList::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(BillboardViewPrefab, root, "BillboardView");
  TemplateViews::BindObject(CharViewPrefab, root, "CharView");
  TemplateViews::BindObject(WeaponViewPrefab, root, "WeaponView");
  for (auto* prefab : {BillboardViewPrefab.Get(), CharViewPrefab.Get(), WeaponViewPrefab.Get()})
    if (prefab) prefab->SetActive(false);
}

// Ends the tween, which would otherwise still hold a strip that is being destroyed.
void CL_LotteryList::OnDestroy() { StopSlide(); }

// Replaces a wait still under way, then brings up the current card's 3D view after half a second.
void CL_LotteryList::OnEnable() {
  if (showChar3dOnPosReached) StopCoroutine(showChar3dOnPosReached);
  showChar3dOnPosReached = StartCoroutine(ShowChar3dOnPosReached(engine::Ref<CL_LotteryList>(this), true));
}

void CL_LotteryList::Show3D(bool show, bool showWait) {
  CLog::Trace(std::string("Start Show3D ") + (show ? "True" : "False"), "Lottery");
  if (show) {
    showChar3dOnPosReached = StartCoroutine(ShowChar3dOnPosReached(engine::Ref<CL_LotteryList>(this), showWait));
  } else {
    // The pending wait is stopped first; otherwise it could bring the 3D view up again after it is
    // hidden below.
    if (showChar3dOnPosReached) StopCoroutine(showChar3dOnPosReached);
    showChar3dOnPosReached = engine::Coroutine();
    if (auto* weapon = dynamic_cast<CL_LotteryListItemWeapon*>(CurrentView())) weapon->Show3D(false);
    if (auto* unit = dynamic_cast<CL_LotteryListItemChar*>(CurrentView())) unit->Show3D(false);
  }
  CLog::Trace(std::string("Done Show3D ") + (show ? "True" : "False"), "Lottery");
}

engine::IEnumerator CL_LotteryList::ShowChar3dOnPosReached(engine::Ref<CL_LotteryList> self, bool showWait) {
  CLog::Trace("Start ShowChar3dOnPosReached", "Lottery");
  if (!self) co_return;
  // An empty carousel gets one frame in which Set may fill it.
  if (self->lotteryItems.empty()) co_yield nullptr;
  if (!self) co_return;
  const int32_t i = self->currentIndex();
  if (i < 0 || i >= static_cast<int32_t>(self->lotteryItems.size())) co_return;
  // Picked before the wait, so this shows the card that was current when the wait began. If the
  // view is destroyed meanwhile, the casts below get null and do nothing.
  engine::Ref<LotteryListItem> view = self->lotteryItems[static_cast<size_t>(i)];
  if (showWait) co_yield engine::WaitForSeconds(0.5f);
  if (auto* weapon = dynamic_cast<CL_LotteryListItemWeapon*>(view.Get())) weapon->Show3D(true);
  if (auto* unit = dynamic_cast<CL_LotteryListItemChar*>(view.Get())) unit->Show3D(true);
  CLog::Trace("End ShowChar3dOnPosReached", "Lottery");
}

bool CL_LotteryList::WeaponInfo() const {
  const CL_LotteryPage* page = LotteryPage.Get();
  return page && page->currentInfoType == CL_LotteryPage::EInfoType::WEAPON;
}

// Reaches character cards out of sight as well, so they already show the right panel when paged
// to.
void CL_LotteryList::SwipeInfo(bool animated) {
  const bool weapon = WeaponInfo();
  for (const auto& item : lotteryItems)
    if (auto* unit = dynamic_cast<CL_LotteryListItemChar*>(item.Get())) unit->ShowInfo(weapon, animated);
}

std::deque<engine::Ref<LotteryListItem>>& CL_LotteryList::Pool(ECardType type) {
  switch (type) {
    case ECardType::BILLBOARD: return _billboardPool;
    case ECardType::WEAPON: return _weaponPool;
    case ECardType::UNIT: break;
  }
  return _charPool;
}

size_t CL_LotteryList::PoolSize(ECardType type) const {
  return const_cast<CL_LotteryList*>(this)->Pool(type).size();
}

// Reuses the view pooled longest or clones the template. Null means that there is no template or
// that it has no card view; Set then leaves the card out.
LotteryListItem* CL_LotteryList::GetFromPool(ECardType type) {
  Bind();
  auto& pool = Pool(type);
  while (!pool.empty()) {
    LotteryListItem* view = pool.front().Get();
    pool.pop_front();
    // A view may have been destroyed while it lay in the pool; its entry is dropped and the next
    // one tried.
    if (!view) continue;
    view->gameObject()->SetActive(true);
    return view;
  }
  engine::GameObject* prefab = type == ECardType::BILLBOARD ? BillboardViewPrefab.Get()
                               : type == ECardType::UNIT    ? CharViewPrefab.Get()
                                                            : WeaponViewPrefab.Get();
  if (!prefab) {
    CLog::Error(std::string("The carousel has no template for ") + TypeName(type) + " cards", "Lottery");
    return nullptr;
  }
  engine::GameObject* made = engine::Object::Instantiate(prefab, transform());
  made->SetActive(true);
  LotteryListItem* view = made->GetComponent<LotteryListItem>();
  if (!view) CLog::Error(std::string("The ") + TypeName(type) + " card template has no card view", "Lottery");
  return view;
}

// The caller must drop its own references, as Set does by erasing the map entry, because the pool
// may hand the view to another card.
void CL_LotteryList::ReleaseToPool(LotteryListItem* view) {
  if (!view) {
    CLog::Error("itemBillboard == null", "Lottery");
    return;
  }
  const std::string type = view->ItemType();
  ECardType kind;
  if (type == "billboard") kind = ECardType::BILLBOARD;
  else if (type == "char") kind = ECardType::UNIT;
  else if (type == "weapon") kind = ECardType::WEAPON;
  else {
    CLog::Error("unexpected ItemType", "Lottery");
    return;
  }
  view->gameObject()->SetActive(false);
  Pool(kind).emplace_back(view);
}

// Slots count from the strip's origin: with an ItemDistance of 800, slot 2 is x = 1600 and slot -1
// is x = -800. The height is kept.
void CL_LotteryList::Place(LotteryListItem* view, int32_t slot) {
  if (!view) return;
  engine::Transform* t = view->transform();
  if (t->parent() != transform()) t->SetParent(transform(), false);
  const engine::Vector3 at = t->localPosition();
  t->localPosition(engine::Vector3(ItemDistance * static_cast<float>(slot), at.y, 0.0f));
  t->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
}

// The reverse of Place: x = 1600 at a distance of 800 gives 2. A null view or a zero distance
// gives 0.
float CL_LotteryList::SlotOf(const LotteryListItem* view) const {
  return view && ItemDistance != 0.0f ? view->transform()->localPosition().x / ItemDistance : 0.0f;
}

void CL_LotteryList::Set(std::vector<CardData> cards) {
  Bind();
  CLog::Trace("Start Set", "Lottery");
  cards_ = std::move(cards);
  // Views whose card is no longer wanted go back to their pools; the others keep their content.
  for (auto it = _viewMap.begin(); it != _viewMap.end();) {
    const bool wanted = std::any_of(cards_.begin(), cards_.end(), [&](const CardData& c) {
      return c.type == it->first.first && c.id == it->first.second;
    });
    // An entry whose view is gone is erased even if its card is wanted; the loop below then gets a
    // new view for it.
    if (wanted && it->second) {
      ++it;
      continue;
    }
    if (LotteryListItem* view = it->second.Get()) ReleaseToPool(view);
    it = _viewMap.erase(it);
  }
  lotteryItems.clear();
  std::vector<CardData> shown;
  for (const CardData& card : cards_) {
    const Key key{card.type, card.id};
    LotteryListItem* view = nullptr;
    if (auto found = _viewMap.find(key); found != _viewMap.end()) view = found->second.Get();
    if (!view) {
      view = GetFromPool(card.type);
      if (!view) continue;
      if (auto* b = dynamic_cast<CL_LotteryListItemBillboard*>(view)) {
        CL_LotteryListItemBillboard::LotteryListItemBillboardData data;
        data.imageFilename = card.id;
        data.imageTextFilename = card.textPictureId;
        data.caption = Caption(card);
        // The handler is looked up at the press, so BillboardNextOnPressed may be set after the
        // cards are made.
        engine::Ref<CL_LotteryList> self(this);
        data.NextButtonOnPressed = [self](IUI_Button* button) {
          if (CL_LotteryList* list = self.Get(); list && list->BillboardNextOnPressed) list->BillboardNextOnPressed(button);
        };
        b->Setup(std::move(data));
      } else if (auto* c = dynamic_cast<CL_LotteryListItemChar*>(view)) {
        c->LotteryList = engine::Ref<CL_LotteryList>(this);
        c->Setup({card.id});
        c->transform()->SetAsFirstSibling();  // drawn behind the others
      } else if (auto* w = dynamic_cast<CL_LotteryListItemWeapon*>(view)) {
        w->Setup({card.id});
        // Starts with the 3D view off; the coroutine turns it on when the card is the current one.
        w->Show3D(false);
      } else {
        CLog::Error("unexpected type", "Lottery");
        continue;
      }
      _viewMap[key] = engine::Ref<LotteryListItem>(view);
    }
    // A kept view may have made way for a billboard: every card of a refill stands in the strip.
    view->gameObject()->SetActive(true);
    Place(view, static_cast<int32_t>(lotteryItems.size()));
    lotteryItems.emplace_back(view);
    shown.push_back(card);
  }
  // A card without a view (no template for its kind) is left out, so indices match the views.
  cards_ = std::move(shown);
  // Cards made or reused for this refill show the panel the switch stands at.
  SwipeInfo(false);
  // Card 0 is current after every refill.
  _currentIndex = 0;
  // The setter ignores fewer than two cards, so the strip is put back here and the 3D view shown
  // without the delay. For an inactive carousel, OnEnable starts it later.
  if (lotteryItems.size() < 2) {
    StopSlide();
    StripX(0.0f);
    if (gameObject()->activeSelf()) Show3D(true, false);
  } else {
    currentIndex(0);
  }
  CLog::Trace("Done Set", "Lottery");
}

// With five cards, -1 reads as 4 and 5 reads as 0.
int32_t CL_LotteryList::currentIndex() const {
  const int32_t n = static_cast<int32_t>(lotteryItems.size());
  if (_currentIndex < 0) return _currentIndex + n;
  if (_currentIndex >= n) return _currentIndex - n;
  return _currentIndex;
}

// With five cards, going on from 4 asks for 5: card 0 is placed at slot 5 and the strip slides
// there. Going on again asks for 1: card 0 returns to slot 0, the strip jumps to x = 0, where the
// same card is in view, and slides to slot 1. Paging back from 0 mirrors this at slot -1.
void CL_LotteryList::currentIndex(int32_t v) {
  const int32_t n = static_cast<int32_t>(lotteryItems.size());
  auto* strip = dynamic_cast<engine::RectTransform*>(transform());
  if (n < 2 || !strip) return;
  // Has to run before _currentIndex changes, because it hides the 3D view of the card that is
  // still current.
  Show3D(false, false);
  const int32_t r = _currentIndex;
  if (r == -1) {
    if (v == n - 2) {
      // Paging back again: the last card returns to its slot and the slide starts from there.
      Place(ViewAt(n - 1), n - 1);
      StopSlide();
      StripX(-ItemDistance * static_cast<float>(n - 1));
    } else {
      // Paging forward from slot -1 with five cards asks for 4 + 1 = 5; it becomes 0, the slot
      // next to -1, so the strip moves one step.
      v = 0;
    }
  } else if (r == n) {
    if (v == 1) {
      Place(ViewAt(0), 0);
      StopSlide();
      StripX(0.0f);
    } else {
      // The same at the other end: paging back from slot 5 asks for 0 - 1 = -1, which becomes 4.
      v = n - 1;
    }
  } else if (v == -1) {
    Place(ViewAt(n - 1), -1);
  } else if (v == n) {
    Place(ViewAt(0), n);
  } else if (v == 0) {
    // Card 0 may still stand at slot n from an earlier wrap.
    Place(ViewAt(0), 0);
  } else if (v == n - 1) {
    Place(ViewAt(n - 1), n - 1);
  }
  _currentIndex = v;
  SlideTo(-ItemDistance * static_cast<float>(v));
  if (gameObject()->activeSelf()) Show3D(true, true);
}

LotteryListItem* CL_LotteryList::ViewAt(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(lotteryItems.size()) ? lotteryItems[index].Get() : nullptr;
}

engine::GameObject* CL_LotteryList::currentItem() const {
  LotteryListItem* view = CurrentView();
  return view ? view->gameObject() : nullptr;
}

LotteryListItem* CL_LotteryList::CurrentView() const { return ViewAt(currentIndex()); }

void CL_LotteryList::SetCurrent(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(lotteryItems.size())) return;
  currentIndex(index);
}

// Adds to the folded index, so one step past an end gives -1 or n, the values on which the setter
// wraps.
void CL_LotteryList::Move(int32_t delta) { currentIndex(currentIndex() + delta); }

// The pointer leads into cards_, so it must not be kept across a call to Set.
const CL_LotteryList::CardData* CL_LotteryList::Current() const {
  const int32_t i = currentIndex();
  return i >= 0 && i < static_cast<int32_t>(cards_.size()) ? &cards_[i] : nullptr;
}

bool CL_LotteryList::HasUnitCard() const {
  for (const CardData& c : cards_)
    if (c.type == ECardType::UNIT) return true;
  return false;
}

float CL_LotteryList::StripX() const {
  auto* strip = dynamic_cast<engine::RectTransform*>(const_cast<CL_LotteryList*>(this)->transform());
  return strip ? strip->anchoredPosition().x : 0.0f;
}

void CL_LotteryList::StripX(float x) {
  if (auto* strip = dynamic_cast<engine::RectTransform*>(transform()))
    strip->anchoredPosition(engine::Vector2(x, strip->anchoredPosition().y));
}

void CL_LotteryList::StopSlide() {
  if (slide_) slide_->Kill();
  slide_ = nullptr;
}

// Kills the earlier slide so that two tweens do not pull at the strip; the new one starts from
// wherever it stands.
void CL_LotteryList::SlideTo(float x) {
  StopSlide();
  auto* strip = dynamic_cast<engine::RectTransform*>(transform());
  if (!strip) return;
  slide_ = engine::DOAnchorPos(strip, engine::Vector2(x, strip->anchoredPosition().y), AnimationTime);
}

bool CL_LotteryList::Sliding() const { return slide_ && slide_->IsActive() && !slide_->IsComplete(); }

// A unit or weapon missing from the database shows its id, as does a billboard without a localised
// text.
std::string CL_LotteryList::Caption(const CardData& card) {
  switch (card.type) {
    case ECardType::UNIT:
      if (auto row = CDatabase::Unit().GetData(card.id)) return row->m_name();
      return card.id;
    case ECardType::WEAPON:
      if (auto row = CDatabase::Action().GetData(card.id)) return row->m_name();
      return card.id;
    case ECardType::BILLBOARD:
      return CLocalizationManager::GetStringWithDefaultValue("Lobby.Lottery.Billboard." + card.id, card.id);
  }
  return card.id;
}
