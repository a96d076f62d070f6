/*
 * Turns a chosen recipe into a count and a forge type, and passes both to the callback it was
 * given. SetRecipe is the entry: it binds the views, works out the largest count, sets the
 * slider's range and writes the costs for one weapon. After that the slider's change event calls
 * SetForgeCount, which rewrites the amounts, times and colours from the stored recipe. The three
 * forge buttons end in OnSubmitRequest, which reads the count stored last. Event handlers and the
 * icon's load callback hold weak references to the dialog, as they can fire after it is gone.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_ConfirmDialog.h"

#include <cmath>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "data/RecipeTime.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/weapons/WeaponPageRows.h"
#include "lobby/weapons/forge/CL_ForgeRequest.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/widgets/CUI_SliderControl.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_ConfirmDialog);

namespace {

// The item whose regular stack is compared with the recipe's coin cost.
constexpr const char* kConfirmCoinItem = "_Item_GCoin_001";

// Counts the regular inventory stack only; an item the player does not hold counts as 0, so it
// shows as short against any positive need.
int32_t ConfirmHeld(const std::string& item) {
  using Inv = CPlayerInfo::CInventory;
  auto held = CPlayerInfo::CurrentInventory().GetAItemByItemId(item, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
  return held ? held->Quantity : 0;
}

void ConfirmColor(engine::GameObject* root, const std::string& path, bool shortOf, engine::Color enough) {
  WeaponPageRows::SetColor(root, path, shortOf ? engine::Color{1, 0, 0, 1} : enough);
}

}  // namespace

// The recipe time is cut to whole seconds before the share is taken, so 1999 ms counts as 1 s. The
// share is then rounded up: 31 s gives 25 s for premium (24.8) and 13 s for top (12.4).
int64_t CL_ForgeRequest_ConfirmDialog::ForgeSeconds(std::chrono::milliseconds recipeTime, EForgeType type) {
  const int64_t seconds = recipeTime.count() / 1000;
  if (type == EForgeType::NORMAL) return seconds;
  const float share = type == EForgeType::PREMIUM ? 0.8f : 0.4f;
  // Keeping the product in a float matters for the ceil below. 0.8f lies slightly above 0.8, but
  // 3600 * 0.8f rounds to exactly 2880 in single precision; in double the tiny excess would
  // survive and ceil would give 2881.
  const float product = static_cast<float>(seconds) * share;
  return static_cast<int64_t>(std::ceil(product));
}

std::string CL_ForgeRequest_ConfirmDialog::TimeText(int64_t seconds) {
  // The running slot's time left reads the same way.
  return CL_ForgeRequest::RemainingText(std::chrono::seconds(seconds));
}

int32_t CL_ForgeRequest_ConfirmDialog::MaxCount(const CPlayerInfo::CForge& forge, const CRecipeData& recipe) {
  // Every request in the forge's list takes a slot, finished ones in that list included. The floor
  // of 0 covers a list longer than the slot limit.
  const int32_t free = std::max(0, forge.MaxForgeRequest() - static_cast<int32_t>(forge.GetAllForgeRequest().size()));
  // Counting down makes the first hit the largest. With 5 slots and 2 requests, 3 is tried first;
  // if the resources cover only 2, the result is 2.
  for (int32_t n = free; n >= 1; --n)
    if (forge.ForgeRequestable(recipe, n)) return n;
  // With nothing affordable the slider still spans the free slots, so the player can look at the
  // costs of each count, the short ones in red.
  return free;
}

void CL_ForgeRequest_ConfirmDialog::Awake() { Bind(); }

CUI_SliderControl* CL_ForgeRequest_ConfirmDialog::SliderControl() const { return _slider.Get(); }

// The handlers sit in events owned by the buttons and the slider, which may outlive the dialog or
// be gone already, so each reference is resolved before its handler is removed. Unloading the icon
// ends the dialog's hold on the loader.
void CL_ForgeRequest_ConfirmDialog::OnDestroy() {
  for (auto& [ref, handle] : subs_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subs_.clear();
  if (CUI_SliderControl* s = _slider.Get(); s && sliderSub_ >= 0) s->OnValueChanged.Remove(sliderSub_);
  if (_consumedItemLoader) _consumedItemLoader->Unload();
  _consumedItemLoader.reset();
}

// Runs once, from Awake or from SetRecipe, whichever comes first. A second pass would subscribe
// every button again, and one press would then submit twice.
void CL_ForgeRequest_ConfirmDialog::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  engine::Ref<CL_ForgeRequest_ConfirmDialog> self(this);
  // A path the template lacks is skipped, so a layout may leave buttons out. The inner handler
  // copies self and action because it outlives this call, while the outer lambda's references are
  // used only during Bind.
  auto button = [&](const std::string& path, std::function<void(CL_ForgeRequest_ConfirmDialog&)> action) {
    if (!root->Find(path)) return;
    IUI_Button* b = TemplateViews::On<CUI_UGUIButton>(root, path);
    subs_.emplace_back(engine::Ref<IUI_Button>(b), b->OnPressed.Add([self, action](IUI_Button*) {
      if (CL_ForgeRequest_ConfirmDialog* d = self.Get()) action(*d);
    }));
  };
  button("Panel/Normal", [](CL_ForgeRequest_ConfirmDialog& d) { d.OnSubmitRequest(EForgeType::NORMAL); });
  button("Panel/Premium", [](CL_ForgeRequest_ConfirmDialog& d) { d.OnSubmitRequest(EForgeType::PREMIUM); });
  button("Panel/Top", [](CL_ForgeRequest_ConfirmDialog& d) { d.OnSubmitRequest(EForgeType::TOP); });
  button("Panel/Close", [](CL_ForgeRequest_ConfirmDialog& d) { d.Show(false, true); });
  button("Block", [](CL_ForgeRequest_ConfirmDialog& d) { d.Show(false, true); });
  // The bar is what makes a picker: without it no slider control is set up and the count stays at
  // the 1 that SetRecipe writes. The minus, plus, max and value parts are each optional.
  if (root->Find("Panel/Picker/Bar")) {
    auto* control = TemplateViews::On<CUI_SliderControl>(root, "Panel/Picker");
    TemplateViews::Bind(control->Slider, root, "Panel/Picker/Bar");
    if (root->Find("Panel/Picker/Minus")) control->MinusButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Panel/Picker/Minus"));
    if (root->Find("Panel/Picker/Plus")) control->PlusButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Panel/Picker/Plus"));
    if (root->Find("Panel/Picker/Max")) control->MaxButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Panel/Picker/Max"));
    if (root->Find("Panel/Picker/Value")) TemplateViews::Bind(control->ValueText, root, "Panel/Picker/Value");
    _slider = engine::Ref<CUI_SliderControl>(control);
    sliderSub_ = control->OnValueChanged.Add([self](CUI_SliderControl*, int32_t v) {
      if (CL_ForgeRequest_ConfirmDialog* d = self.Get()) d->SetForgeCount(v);
    });
  }
}

void CL_ForgeRequest_ConfirmDialog::LoadPremiumDustIcon() {
  if (!PremiumDustImage)
    if (engine::Transform* t = transform()->Find("Panel/PremiumDustIcon"))
      PremiumDustImage = engine::Ref<engine::Image>(t->gameObject()->GetComponent<engine::Image>());
  engine::Image* image = PremiumDustImage.Get();
  if (image) {
    // A fade still running from the previous recipe would keep writing the alpha and undo the
    // reset to 0 below, so it is stopped first.
    engine::TweenManager::Kill(image);
    engine::Color c = image->color();
    c.a = 0.0f;
    image->color(c);
    image->gameObject()->SetActive(false);
  }
  // The previous recipe's loader is dropped before the new one is chosen, also when no new icon
  // follows, so two loads are not held at once.
  if (_consumedItemLoader) _consumedItemLoader->Unload();
  _consumedItemLoader.reset();
  auto action = _recipeData ? CDatabase::Action().GetData(_recipeData->m_product.str()) : nullptr;
  // A product without an action entry or description is treated as rarity 0.
  const int32_t rarity = action && action->m_desc ? action->m_desc->m_rarity : 0;
  // The map gives the dust of the weapon's rarity; the dust's own id names its icon.
  premiumDustItem_ = CL_ForgeRequest_ItemList::DustCost(EForgeType::PREMIUM, rarity, 1).first;
  if (!image || premiumDustItem_.empty()) return;
  engine::Ref<engine::Image> target(image);
  engine::Ref<CL_ForgeRequest_ConfirmDialog> self(this);
  // The sprite may arrive after the dialog or the image is gone, hence the checks. The image stays
  // inactive until a usable sprite is there; it then fades in from the alpha of 0 set above, over
  // a quarter of a second.
  _consumedItemLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(premiumDustItem_, [self, target](std::shared_ptr<engine::SpriteAsset> asset) {
    engine::Image* img = target.Get();
    if (!self || !img || !asset || !asset->sprite()) return;
    img->sprite(asset->sprite());
    img->gameObject()->SetActive(true);
    engine::DOFade(img, 1.0f, 0.25f);
  });
  _consumedItemLoader->Load();
}

void CL_ForgeRequest_ConfirmDialog::SetRecipe(std::shared_ptr<CRecipeData> recipe, ForgeCallback callback) {
  Bind();
  _recipeData = std::move(recipe);
  _onForgeCallback = std::move(callback);
  _topDustCost = CL_ForgeRequest_ItemList::ForgeSettingInt("TopDustCost", 1);
  _premiumDustCost = CL_ForgeRequest_ItemList::ForgeSettingInt("PremiumDustCost", 3);
  LoadPremiumDustIcon();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const auto& forge = player ? player->Forge() : nullptr;
  // Without a player, a forge or a recipe the largest count is 0.
  _max = forge && _recipeData ? MaxCount(*forge, *_recipeData) : 0;
  // Taken apart from _max because the buttons depend on free slots alone: a player who is short of
  // materials can still press them. With 4 slots and 4 requests free is 0, the buttons go off and
  // the notice shows.
  const int32_t free = forge ? forge->MaxForgeRequest() - static_cast<int32_t>(forge->GetAllForgeRequest().size()) : 0;
  for (const char* path : {"Panel/Normal", "Panel/Premium", "Panel/Top"})
    if (engine::Transform* t = transform()->Find(path))
      if (auto* b = t->gameObject()->GetComponent<CUI_UGUIButton>()) b->SetEnable(free > 0);
  WeaponPageRows::SetActive(gameObject(), "Panel/NoSlot", free <= 0);
  if (CUI_SliderControl* s = _slider.Get()) {
    s->SliderDisplayMin(0);
    s->SliderDisplayMax(_max);
    s->MinValue(1);
    s->MaxValue(_max);
    s->Value(1);
  }
  // Called directly so that the costs are written even when the template has no slider.
  SetForgeCount(1);
}

// Any count below 2 becomes 1. Amounts are multiplied in 64 bits so a large quantity times the
// count cannot overflow: a premium cost of 3 at count 4 shows 12.
void CL_ForgeRequest_ConfirmDialog::SetForgeCount(int32_t count) {
  _forgeCount = count < 2 ? 1 : count;
  if (!_recipeData) return;
  engine::GameObject* root = gameObject();
  const CRecipeData& recipe = *_recipeData;
  WeaponPageRows::SetText(root, "Panel/PremiumDust", std::to_string(int64_t{_premiumDustCost} * _forgeCount));
  WeaponPageRows::SetText(root, "Panel/TopDust", std::to_string(int64_t{_topDustCost} * _forgeCount));
  int32_t slot = 0;
  for (const auto& m : recipe.m_material) {
    // Materials past the third have no row and are not shown.
    if (slot >= kMaterialSlots) break;
    const std::string path = "Panel/Material" + std::to_string(slot);
    const int64_t need = int64_t{m.Quantity} * _forgeCount;
    const int32_t held = ConfirmHeld(m.Item.str());
    // Until the item table is loaded, or for an item it lacks, the row shows the item's id as its
    // name.
    auto item = CDatabase::Item().IsLoaded() ? CDatabase::Item().GetData(m.Item.str()) : nullptr;
    WeaponPageRows::SetActive(root, path, true);
    WeaponPageRows::SetText(root, path + "/Name", item ? item->m_name() : m.Item.str());
    WeaponPageRows::SetText(root, path + "/Owned", CompositeFormat::Format("{0:N0}", held));
    ConfirmColor(root, path + "/Owned", held < need, engine::Color{1, 1, 1, 1});
    WeaponPageRows::SetText(root, path + "/Amount", std::to_string(need));
    ++slot;
  }
  // Rows left over from a recipe with more materials are switched off.
  for (; slot < kMaterialSlots; ++slot) WeaponPageRows::SetActive(root, "Panel/Material" + std::to_string(slot), false);
  // Times do not grow with the count, unlike materials, dust and coins. A time that cannot be
  // parsed shows as dashes for all three types.
  const auto time = RecipeTime::Parse(recipe.m_time.str());
  // The recipe may write its time short ("0:30"); every duration the forge shows reads as the slot's.
  WeaponPageRows::SetText(root, "Panel/Normal/Time", time ? TimeText(ForgeSeconds(*time, EForgeType::NORMAL)) : "--:--:--");
  WeaponPageRows::SetText(root, "Panel/Premium/Time", time ? TimeText(ForgeSeconds(*time, EForgeType::PREMIUM)) : "--:--:--");
  WeaponPageRows::SetText(root, "Panel/Top/Time", time ? TimeText(ForgeSeconds(*time, EForgeType::TOP)) : "--:--:--");
  const int64_t coins = int64_t{recipe.m_coin} * _forgeCount;
  const int32_t owned = ConfirmHeld(kConfirmCoinItem);
  WeaponPageRows::SetText(root, "Panel/Coin", std::to_string(coins));
  WeaponPageRows::SetText(root, "Panel/OwnedCoin", CompositeFormat::Format("{0:N0}", owned));
  ConfirmColor(root, "Panel/OwnedCoin", owned < coins, engine::Color{0, 0, 0, 1});
}

void CL_ForgeRequest_ConfirmDialog::Show(bool show, bool animated) { clip_.Show(*this, animator, show, animated); }

// A dialog whose hide clip is still playing is active but already counts as not showing.
bool CL_ForgeRequest_ConfirmDialog::Showing() const {
  engine::GameObject* go = const_cast<CL_ForgeRequest_ConfirmDialog*>(this)->gameObject();
  return go && go->activeSelf() && !clip_.Hiding(*this);
}

// Does nothing before SetRecipe has supplied both a recipe and a callback. The dialog does not
// close itself here.
void CL_ForgeRequest_ConfirmDialog::OnSubmitRequest(EForgeType type) {
  if (_onForgeCallback && _recipeData) _onForgeCallback(_recipeData, _forgeCount, type);
}
