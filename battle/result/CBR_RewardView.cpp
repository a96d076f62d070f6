/*
 * Turns a stage's result into one flat list of rewards, fills a slot for each and reveals the
 * slots in turn. SetRewardList must run before PlayRewardItemAnimCoro: it hides the slots it fills
 * and keeps them in RewardItems, the list the coroutine walks. The coroutine and the presentations
 * it opens share _waitingPanelDismiss, set just before Play and cleared by the callback. The
 * request to show everything at once is read anew at each slot, so it can come mid-reveal; it
 * drops the pauses between slots but not the presentations. _allRewardsShown turns true when the
 * walk is over.
 */
#include "battle/result/CBR_RewardView.h"

#include "assets/CAssetResolver.h"
#include "core/app/CGlobalManager.h"
#include "core/math/CMath.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "data/CRecipeData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"
#include "data/CLocalizationManager.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"
#include "services/audio/CAudioManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/presentations/CL_GetNewBlueprintPage.h"
#include "ui/presentations/CL_GetNewUnitPage.h"

CLIENT_REGISTER_COMPONENT(CBR_RewardItem);
CLIENT_REGISTER_COMPONENT(CBR_RewardView);

namespace {

// LateUpdate comes through here every frame, so the comparison keeps an unchanged count from being
// assigned again. A null text is a slot without that part and is passed over.
void SetText(engine::Text* text, const std::string& value) {
  if (text && text->text() != value) text->text(value);
}

void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

// Falls back to the id when the localization has no name, without its prefix if it starts with
// one: "_Item_Gold" gives "Gold". An id of another form is returned whole.
std::string NameOf(const std::string& kind, const std::string& id) {
  std::string name = CLocalizationManager::GetString(std::vector<std::string>{kind, id, "Name"});
  if (!name.empty()) return name;
  const std::string prefix = "_" + kind + "_";
  return id.rfind(prefix, 0) == 0 ? id.substr(prefix.size()) : id;
}

// Sound is optional. With no clip set, no global manager, no audio manager or a clip that doesn't
// resolve, the reveal goes on in silence.
void PlayRewardSound(const engine::AssetRef<engine::AudioClip>& clip) {
  if (clip.empty() || !CGlobalManager::IsInstanceExist()) return;
  if (CAudioManager* audio = CGlobalManager::AudioManager())
    if (auto sound = CAssetResolver::Get(clip)) audio->PlaySFX(sound);
}

template <class T>
T* RewardSlotPart(const engine::Component* owner, const char* path) {
  engine::Transform* t = owner && owner->transform() ? owner->transform()->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

// ---- one slot

engine::Text* CBR_RewardItem::TextAt(const char* path) const {
  engine::Transform* t = transform() ? transform()->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

engine::GameObject* CBR_RewardItem::ObjectAt(const char* path) const {
  engine::Transform* t = transform() ? transform()->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// The type comes from the item table. A unit reward has an empty item id and returns before the
// lookup, and an id without a row counts as no blueprint.
bool CBR_RewardItem::isBlueprint() const {
  if (_data.itemId.empty()) return false;
  auto row = CDatabase::Item().GetData(_data.itemId);
  return row && row->m_type.view() == CItemData::ITEM_TYPE_BLUEPRINT;
}

// Every part is set both ways, on and off, because slots are used again when the list is set anew
// and a copy starts with whatever the template held.
void CBR_RewardItem::OnSetData(const RewardItemData& data, int32_t slotId) {
  (void)slotId;
  _data = data;
  const bool item = data.IsItem();
  SetText(TextAt("Name"), item ? NameOf("Item", data.itemId) : NameOf("Unit", data.unitId));
  SetText(TextAt("Count"), item ? CMath::toCommaString(data.count) : std::string());
  SetActive(ObjectAt("Star"), item && isImportantItem());
  SetActive(ObjectAt("FirstTimeReward"), data.firstTimeReward);
  SetActive(ObjectAt("ItemView"), item);
  SetActive(ObjectAt("UnitThumb"), !item);
  // The item's own view, or the unit's portrait.
  if (item) {
    if (auto* view = RewardSlotPart<CItemView>(this, "ItemView")) view->Set(data.itemId);
  } else if (auto* thumb = RewardSlotPart<CUnitThumbView>(this, "UnitThumb")) {
    thumb->SetUnitData(CDatabase::Unit().GetUnitDataWithLevel(data.unitId, nullptr), nullptr, CUnitThumbView::EFrameSize::SMALL);
  }
  // The slot stays hidden until the reveal switches it on, so setting a list without playing the
  // reveal shows no reward.
  SetActive(gameObject(), false);
}

void CBR_RewardItem::LateUpdate() {
  if (!_data.IsItem()) return;
  // Counts show only inside the visible band of the list.
  engine::Transform* t = transform();
  // Adding the parent's y to the slot's own follows the slot as the list scrolls. With the list at
  // 200 and the slot at -560, y is -360, so a minY of -300 would blank the count. Only the count
  // is blanked; the name and picture stay.
  const float parentY = t && t->parent() ? t->parent()->localPosition().y : 0.0f;
  const float y = parentY + (t ? t->localPosition().y : 0.0f);
  SetText(TextAt("Count"), y < minY || y > maxY ? std::string() : CMath::toCommaString(_data.count));
}

std::string CBR_RewardItem::CountText() const {
  engine::Text* t = TextAt("Count");
  return t ? t->text() : std::string();
}

std::string CBR_RewardItem::NameText() const {
  engine::Text* t = TextAt("Name");
  return t ? t->text() : std::string();
}

// ---- the list

CBR_RewardView::RewardViewData CBR_RewardView::FromStageResult(const CGlobalManager::CBattleScene::CStageResult& result) {
  RewardViewData data;
  for (const auto& item : result.Items) {
    CBR_RewardItem::RewardItemData d;
    d.itemId = item.itemId;
    d.count = item.quantity;
    d.firstTimeReward = item.rewardType == "firstTime";
    d.newItem = item.newItem;
    data.rewardList.push_back(d);
  }
  for (const auto& unit : result.Units) {
    CBR_RewardItem::RewardItemData d;
    d.unitId = unit.unitId;
    d.toBreakLevel = unit.toBreakLevel;
    d.fromBreakLevel = unit.fromBreakLevel;
    d.firstTimeReward = unit.rewardType == "firstTime";
    // The result has no flag for a new unit, so it is read from the break levels: 0 to 0 is new, 0
    // to 1 is a rise in rank, and 2 to 2 is neither and gets no presentation.
    d.newItem = unit.fromBreakLevel == 0 && unit.toBreakLevel == 0;
    data.rewardList.push_back(d);
  }
  return data;
}

void CBR_RewardView::SetRewardList(const CGlobalManager::CBattleScene::CStageResult& result) {
  SetRewardList(FromStageResult(result));
}

void CBR_RewardView::SetRewardList(const RewardViewData& data) {
  // The slots: the template under "Content" and one copy per further reward, in a grid of five a row.
  engine::Transform* content = transform() ? transform()->Find("Content") : nullptr;
  // Cleared before the checks below, so a view without Content or slots ends up with an empty list
  // instead of the previous one.
  RewardItems.clear();
  if (!content) return;
  std::vector<CBR_RewardItem*> slots;
  for (int32_t i = 0; i < content->childCount(); ++i)
    if (auto* slot = content->GetChild(i)->gameObject()->GetComponent<CBR_RewardItem>()) slots.push_back(slot);
  if (slots.empty()) return;
  engine::GameObject* first = slots.front()->gameObject();
  auto* firstRt = dynamic_cast<engine::RectTransform*>(first->transform());
  // The first slot's place is the grid's origin. That slot is put back exactly there, so setting
  // the list again doesn't shift the grid.
  const engine::Vector2 origin = firstRt ? firstRt->anchoredPosition() : engine::Vector2();
  // Slots from an earlier call are still children of Content and are used first; only the
  // shortfall is copied. If a copy can't be made, the list goes on with the slots it has.
  while (slots.size() < data.rewardList.size()) {
    engine::GameObject* copy = engine::Object::Instantiate(first, content);
    auto* slot = copy ? copy->GetComponent<CBR_RewardItem>() : nullptr;
    if (!slot) break;
    slots.push_back(slot);
  }
  // The slots stand in rows of up to five, each its own size and a gap from the next, as many to
  // a row as the list's width holds.
  const engine::Vector2 size = firstRt ? firstRt->sizeDelta() : engine::Vector2();
  // The gaps are 40 across and 30 down. A slot without a usable size gets a fixed step of 300 by
  // 280, which also keeps the division below from having a zero step.
  const float stepX = size.x > 0.0f ? size.x + 40.0f : 300.0f, stepY = size.y > 0.0f ? size.y + 30.0f : 280.0f;
  auto* listRt = dynamic_cast<engine::RectTransform*>(content);
  const float listWidth = listRt ? engine::CanvasLayout::CanvasRectOf(listRt).width : 0.0f;
  // A row of n slots has only n - 1 gaps, so one gap is added to the width before dividing: five
  // slots of 260 need 1460, and (1460 + 40) / 300 is 5. The lower limit of 1 keeps the remainder
  // and division by perRow valid when the list is narrower than a slot. An unknown width gives 5.
  const size_t perRow = listWidth > 0.0f ? std::clamp<size_t>(static_cast<size_t>((listWidth + 40.0f) / stepX), 1, 5) : 5;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(slots[i]->transform()))
      rt->anchoredPosition(engine::Vector2(origin.x + stepX * static_cast<float>(i % perRow), origin.y - stepY * static_cast<float>(i / perRow)));
    if (i < data.rewardList.size()) {
      slots[i]->OnSetData(data.rewardList[i], static_cast<int32_t>(i));
      RewardItems.push_back(slots[i]);
    } else {
      // Slots left over from a longer list are hidden and stay out of RewardItems, so the reveal
      // never reaches them.
      SetActive(slots[i]->gameObject(), false);
    }
  }
}

engine::IEnumerator CBR_RewardView::PlayRewardItemAnimCoro() {
  for (CBR_RewardItem* slot : RewardItems) SetActive(slot->gameObject(), false);
  co_yield engine::WaitForSeconds(0.125f);
  // The presentations call back after the view may have gone with its scene.
  engine::Ref<CBR_RewardView> self(this);
  auto dismissed = [self] {
    if (CBR_RewardView* view = self.Get()) view->_waitingPanelDismiss = false;
  };
  if (!RewardItems.empty()) PlayRewardSound(itemAnimStartSfx);
  for (size_t i = 0; i < RewardItems.size(); ++i) {
    CBR_RewardItem* slot = RewardItems[i];
    SetActive(slot->gameObject(), true);
    ++_revealed;
    PlayRewardSound(itemSfx);
    // The slot's flash; the reveal holds for the flash's own block time.
    float hold = slot->isImportantItem() ? BlockTimeImportant : BlockTime;
    if (QvUGUI_RectItemVfxPrefab* prefab = rectItemVfxPrefab.Get())
      if (engine::GameObject* made = engine::Object::Instantiate(prefab->gameObject(), slot->transform()))
        if (auto* effect = made->GetComponent<QvUGUI_RectItemVfxPrefab>()) {
          made->SetActive(true);
          effect->AutoPlayAt(slot->transform(), slot->isImportantItem(), false);
          hold = effect->BlockTime();
        }
    if (!_showRewardsInstantly) co_yield engine::WaitForSeconds(hold);
    // The view may have been destroyed during the wait, so this check has to come before any
    // member is touched again.
    if (!self) co_return;
    // A copy, because the yields below span many frames and the data is still read after them.
    const CBR_RewardItem::RewardItemData data = slot->Data();
    // A blueprint new to the player announces every recipe it opens.
    if (data.IsItem() && slot->isNew() && slot->isBlueprint()) {
      // One blueprint can open several recipes. Each gets its own page, and the next one waits
      // until the one before is closed.
      for (const auto& recipe : CDatabase::Recipe().GetAllData()) {
        if (!recipe || recipe->m_blueprintId.view() != data.itemId) continue;
        co_yield CL_GetNewBlueprintPage::CreateInstance();
        CL_GetNewBlueprintPage* page = CL_GetNewBlueprintPage::Instance();
        // Without a page nothing would clear the waiting flag, so the remaining recipes are
        // skipped and the reveal moves on.
        if (!page) break;
        // Set before Play: if the callback came during the call, setting the flag afterwards would
        // leave the reveal waiting for good.
        _waitingPanelDismiss = true;
        page->Play(recipe->m_id.str(), dismissed);
        while (_waitingPanelDismiss) co_yield nullptr;
      }
    }
    if (data.IsItem()) continue;
    const bool newUnit = data.newItem;
    const bool breakUp = data.fromBreakLevel < data.toBreakLevel;
    if (!newUnit && !breakUp) continue;
    if (!CL_GetNewUnitPage::IsInstanceExist()) {
      CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
      // The loading box is used only when the page still has to be created. The utility is looked
      // up again after the yield, as the global manager may have gone in the meantime, and the
      // box's id is kept to dismiss that same box.
      std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
      co_yield CL_GetNewUnitPage::CreateInstance();
      if ((ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr)) ui->DismissLoadingBox(box);
    }
    CL_GetNewUnitPage* page = CL_GetNewUnitPage::Instance();
    if (!page) continue;
    // A new unit plays its arrival; a unit whose break rank rose plays the rank's rise, on the
    // same presentation.
    _waitingPanelDismiss = true;
    if (newUnit) page->Play(data.unitId, dismissed);
    else page->Play(data.unitId, data.fromBreakLevel, data.toBreakLevel, dismissed);
    while (_waitingPanelDismiss) co_yield nullptr;
  }
  _allRewardsShown = true;
}
