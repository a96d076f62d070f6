/*
 * Turns lists of obtained items and weapons into display entries and hands them to the
 * presentation that GetNewItem refers to. A Play that reaches the presentation queues one
 * callback, and each finish it reports answers the oldest one, so plays and finishes must stay
 * paired. subscribed_ remembers which presentation carries the finish handler, so the handler can
 * be moved when GetNewItem changes and taken off when the page is destroyed.
 */
#include "ui/presentations/CL_GetNewItemPage.h"

#include <utility>

#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "ui/presentations/QvAnnouncementPages.h"

CLIENT_REGISTER_COMPONENT(CL_GetNewItemPage);

engine::IEnumerator CL_GetNewItemPage::CreateInstance() {
  return QvAnnouncementPages::CreateInstance<CL_GetNewItemPage>(kTemplateId, true, false);
}

std::vector<CL_GetNewItemPage::SingleItemInfo> CL_GetNewItemPage::Convert(const std::vector<ItemData>& items) {
  std::vector<SingleItemInfo> out;
  // The rarity limit is strict: 4 is important, 3 is not. If no id has a row the result is empty,
  // and Play still passes it on.
  for (const ItemData& d : items)
    if (auto row = CDatabase::Item().GetData(d.itemId)) out.push_back({d.itemId, d.count, row->m_rarity > 3, false, 0});
  return out;
}

std::vector<CL_GetNewItemPage::SingleItemInfo> CL_GetNewItemPage::Convert(
    const std::vector<CUI_Utility::CItemGetDisplay_ItemShow>& items) {
  using EItemType = CUI_Utility::CItemGetDisplay_ItemShow::EItemType;
  std::vector<SingleItemInfo> out;
  for (const auto& d : items) {
    if (d.Type == EItemType::item) {
      if (auto row = CDatabase::Item().GetData(d.ItemId)) out.push_back({d.ItemId, d.Quantity, row->m_rarity > 3, false, 0});
    } else if (auto row = CDatabase::Action().GetData(d.ItemId)) {
      // An action row may have no m_desc; such a weapon is still shown, but as unimportant.
      const bool important = row->m_desc && row->m_desc->m_rarity > 3;
      out.push_back({d.ItemId, 1, important, true, d.Weapon_Quality});
    }
  }
  return out;
}

void CL_GetNewItemPage::Play(const std::vector<CUI_Utility::CItemGetDisplay_ItemShow>& items,
                             std::function<void()> callback) {
  Play(Convert(items), std::move(callback));
}

void CL_GetNewItemPage::Play(const std::vector<ItemData>& items, std::function<void()> callback) {
  Play(Convert(items), std::move(callback));
}

void CL_GetNewItemPage::Play(std::vector<SingleItemInfo> items, std::function<void()> callback) {
  Qv_GenericGetItemsPrefabMasterController* presentation = GetNewItem.Get();
  if (presentation == nullptr) {
    engine::Debug::LogError("CL_GetNewItemPage has no presentation; the items are not shown");
    if (callback) callback();
    return;
  }
  // Subscribing only on a change keeps one handler per presentation; a second one would answer two
  // callers for a single finish.
  if (subscribed_.Get() != presentation) {
    if (auto* old = subscribed_.Get()) old->OnFinish.Remove(finishHandler_);
    subscribed_ = presentation;
    finishHandler_ = presentation->OnFinish.Add([this] { OnFinish(); });
    // Callers still waiting on a presentation that went or was replaced hear no finish from this
    // one: answered now, or each would take a later caller's finish, one behind, and the last
    // would wait for ever.
    callbacks_.CallAll();
  }
  // Queued before PlayNow, so the callback is already in place if a finish comes during that call.
  callbacks_.Push(std::move(callback));
  presentation->PlayNow(std::move(items));
}

void CL_GetNewItemPage::OnFinish() {
  callbacks_.CallOldest();
}

void CL_GetNewItemPage::OnDestroy() {
  if (auto* presentation = subscribed_.Get()) presentation->OnFinish.Remove(finishHandler_);
  subscribed_.Reset();
  // A page that goes mid-play still answers its callers.
  callbacks_.CallAll();
  CSingleton::OnDestroy();
}
