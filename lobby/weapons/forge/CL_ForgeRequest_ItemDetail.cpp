/*
 * Fills the detail panel for one recipe and decides whether it can be forged. SetRecipe stores the
 * recipe and callback, writes the description, materials and coins, picks one of the two make
 * buttons, and passes recipe and callback on to the confirm dialog. Show refreshes the material
 * counts from the current inventory, using the recipe stored last. Views are looked up once by
 * path, and each missing one is simply left out.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_ItemDetail.h"

#include <string>

#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "data/RecipeTime.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"
#include "lobby/weapons/forge/CL_ForgeRequest_QualityHistory.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CForge.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/views/CItemView.h"
#include "ui/views/CWeaponDescription.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_ItemDetail);

namespace {
using Inv = CPlayerInfo::CInventory;
constexpr const char* kCoinItem = "_Item_GCoin_001";

// Returned in 64 bits so it compares directly with the needed amounts; an item not held counts as
// 0.
int64_t Held(const std::string& item) {
  auto held = CPlayerInfo::CurrentInventory().GetAItemByItemId(item, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
  return held ? held->Quantity : 0;
}

// Gives an empty reference when the path or the component is missing, which the callers test
// before use.
template <class T>
engine::Ref<T> PartOf(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return engine::Ref<T>(t ? t->gameObject()->GetComponent<T>() : nullptr);
}

void SetShown(engine::Component* c, bool shown) {
  if (c && c->gameObject()) c->gameObject()->SetActive(shown);
}
}  // namespace

void CL_ForgeRequest_ItemDetail::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  WeaponDiscriptionPrefab = PartOf<CWeaponDescription>(root, "Weapon");
  Coin = PartOf<engine::Text>(root, "Coin");
  _qualityHistory = PartOf<CL_ForgeRequest_QualityHistory>(root, "Quality");
  // Slots are numbered from 0 without gaps; the first missing number ends the search, so the
  // template sets how many materials can be shown. The three lists grow together, an empty
  // reference standing in for a missing part, which keeps one index valid for all of them.
  for (int i = 0;; ++i) {
    const std::string slot = "Materials/Slot" + std::to_string(i);
    if (!root->Find(slot)) break;
    ItemViews.push_back(PartOf<CItemView>(root, slot + "/View"));
    ConsumeCaption.push_back(PartOf<engine::Text>(root, slot + "/Caption"));
    ConsumeAmount.push_back(PartOf<engine::Text>(root, slot + "/Amount"));
  }
}

std::vector<EWeaponQuality> CL_ForgeRequest_ItemDetail::ProducedQualities() const {
  std::vector<EWeaponQuality> out;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !_recipeData) return out;
  // The order of _weaponQualityList carries over to the result.
  for (EWeaponQuality q : _weaponQualityList)
    if (player->Forge()->RecipeHistoryExistQuality(_recipeData->m_id, static_cast<CPlayerInfo::CForge::EWeaponQuality>(q))) out.push_back(q);
  return out;
}

void CL_ForgeRequest_ItemDetail::Show(bool show, bool animated) {
  Bind();
  clip_.Show(*this, animator, show, animated);
  // The counts may have changed while the panel was hidden, so showing reads them again. Showing
  // does not open the confirm dialog; hiding does close it.
  if (show)
    RefreshItemViews();
  else if (CL_ForgeRequest_ConfirmDialog* dialog = ConfirmDialog.Get())
    dialog->Show(false, animated);
}

void CL_ForgeRequest_ItemDetail::SetRecipe(std::shared_ptr<CRecipeData> recipe, ForgeCallback callback) {
  Bind();
  // Stored before the early returns below, so the callback is replaced even when the recipe is
  // null.
  _onForgeCallback = std::move(callback);
  _recipeData = std::move(recipe);
  if (!_recipeData) return;
  auto action = CDatabase::Action().GetData(_recipeData->m_product.str());
  if (!action) return;
  // The description is for the weapon in general, as the quality is not known before forging.
  if (CWeaponDescription* description = WeaponDiscriptionPrefab.Get()) description->SetWeapon(action, EWeaponQuality::NONE);
  RefreshItemViews();
  // Without a readable time the request cannot be made: the greyed button then tells why.
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // The time is parsed first, so an unreadable one rules out forging whatever the player holds.
  // The check is for a single weapon; larger counts are the confirm dialog's matter.
  const bool canForge = RecipeTime::Parse(_recipeData->m_time.str()) && player && player->Forge()->ForgeRequestable(*_recipeData, 1);
  // Exactly one of the two buttons is active, as both follow the same flag.
  if (engine::Transform* t = transform()->Find("Make")) t->gameObject()->SetActive(canForge);
  if (engine::Transform* t = transform()->Find("DisabledMake")) t->gameObject()->SetActive(!canForge);
  if (CL_ForgeRequest_QualityHistory* marks = _qualityHistory.Get()) marks->SetQualityHistory(ProducedQualities());
  if (CL_ForgeRequest_ConfirmDialog* dialog = ConfirmDialog.Get()) dialog->SetRecipe(_recipeData, _onForgeCallback);
}

void CL_ForgeRequest_ItemDetail::RefreshItemViews() {
  Bind();
  if (!_recipeData) return;
  // The panel states the cost of one weapon, whatever count the confirm dialog has.
  _forgeCount = 1;
  const auto& materials = _recipeData->m_material;
  size_t slot = 0;
  // Stops at the shorter of slots and materials, so surplus materials are not shown. With 3 held
  // and 5 needed, the view shows 3 in red and the amount shows 5.
  for (; slot < ItemViews.size() && slot < materials.size(); ++slot) {
    const auto& m = materials[slot];
    const std::string id = m.Item.str();
    const int64_t owned = Held(id);
    const int64_t need = int64_t{m.Quantity} * _forgeCount;
    if (CItemView* view = ItemViews[slot].Get()) {
      SetShown(view, true);
      view->Set(id);
      view->SetText(CompositeFormat::Format("{0:N0}", owned));
      view->SetTextColor(owned < need ? kShort : kEnough);
    }
    if (engine::Text* caption = ConsumeCaption[slot].Get()) {
      SetShown(caption, true);
      auto item = CDatabase::Item().GetData(id);
      // An item missing from the table is captioned with its id.
      caption->text(item ? item->m_name() : id);
    }
    if (engine::Text* amount = ConsumeAmount[slot].Get()) {
      SetShown(amount, true);
      amount->text(std::to_string(need));
    }
  }
  // Slots the recipe does not use are hidden, as they may still show the previous recipe's
  // materials.
  for (; slot < ItemViews.size(); ++slot) {
    SetShown(ItemViews[slot].Get(), false);
    SetShown(ConsumeCaption[slot].Get(), false);
    SetShown(ConsumeAmount[slot].Get(), false);
  }
  if (engine::Text* coin = Coin.Get()) {
    coin->text(std::to_string(_recipeData->m_coin));
    // The text is the price, while its colour tells whether the player's coins cover it.
    coin->color(Held(kCoinItem) < int64_t{_recipeData->m_coin} * _forgeCount ? kShort : kEnough);
  }
}
