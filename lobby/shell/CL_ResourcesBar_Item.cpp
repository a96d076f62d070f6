/*
 * Runs one counter as a small state machine with an item, a text and a stamina form. Awake builds
 * the three forms hidden; after that a setter calls SetMachine, which exits the old form and
 * enters the new one, and then writes its content. The setters that show content use the forms
 * unchecked, so they need Awake to have run. Update passes frames to the current form alone, which
 * is what animates the stamina gauge. Icons by id load through a helper owned by the item form,
 * while a stamina refill waits in a coroutine on the global manager.
 */
#include "lobby/shell/CL_ResourcesBar_Item.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "lobby/shell/CL_ResourcesBar_PlayerData.h"

CLIENT_REGISTER_COMPONENT(CL_ResourcesBar_Item);

namespace {

// Both overloads ignore an empty ref, so a template may leave out parts of a form.
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}
template <class C>
void SetActive(const engine::Ref<C>& c, bool active) {
  if (c) c->gameObject()->SetActive(active);
}

// Unity's approximate float equality.
bool Approximately(float a, float b) {
  // The tolerance grows with the larger value, about 1e-6 near 1. The tiny floor matters because
  // the comparison is strict: two zeros would otherwise not count as equal, and a value shrinking
  // towards 0 would never meet the relative tolerance.
  float scale = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

// ---- item form ----

void CL_ResourcesBar_Item::CTypeMachine_Item::ReleaseLoader() {
  // Runs before a new icon is set and on entering or leaving the form, so the form holds at most
  // one loader. Unload comes first because the reset destroys the helper.
  if (ItemLoader) ItemLoader->Unload();
  ItemLoader.reset();
}

void CL_ResourcesBar_Item::CTypeMachine_Item::OnEnter() {
  // Neither icon image is turned on here; SetIcon or SetItemIcon does that once it knows which one
  // is wanted. The count goes back to x 0 and size 200 by 50.
  ReleaseLoader();
  SetActive(Count, true);
  SetActive(BaseGO, true);
  ShowShopBtn(false);
  SetWeaponLayout(false);
}

void CL_ResourcesBar_Item::CTypeMachine_Item::OnExit() {
  // Also serves as the setup step, so it must cope with a form that was never entered.
  ReleaseLoader();
  SetActive(SpriteAssigner, false);
  SetActive(ItemIconSpriteAssigner, false);
  SetActive(Count, false);
  SetActive(BaseGO, false);
  ShowShopBtn(false);
  SetWeaponLayout(false);
}

void CL_ResourcesBar_Item::CTypeMachine_Item::ShowShopBtn(bool show) {
  SetActive(ShopBtn, show);
  if (Count) {
    engine::Vector3 p = Count->transform()->localPosition();
    // The count moves 30 units left to make room for the button. The position is absolute, so
    // repeated calls do not add up; SetWeaponLayout writes the same x, and the later call wins.
    p.x = show ? -30.0f : 0.0f;
    Count->transform()->localPosition(p);
  }
}

void CL_ResourcesBar_Item::CTypeMachine_Item::SetWeaponLayout(bool weapon) {
  if (!Count) return;
  engine::Vector3 p = Count->transform()->localPosition();
  p.x = weapon ? 26.0f : 0.0f;
  Count->transform()->localPosition(p);
  if (auto* rt = dynamic_cast<engine::RectTransform*>(Count->transform()))
    rt->sizeDelta(weapon ? engine::Vector2(140.0f, 50.0f) : engine::Vector2(200.0f, 50.0f));
}

void CL_ResourcesBar_Item::CTypeMachine_Item::SetIcon(const SpritePtr& sprite, const std::string& text) {
  // Dropping the loader first ends the form's hold on an icon requested earlier. The two images
  // are alternatives: this one shows the given sprite, and the one for loaded icons is hidden.
  ReleaseLoader();
  if (SpriteAssigner) {
    SpriteAssigner->sprite(sprite);
    SetActive(SpriteAssigner, true);
  }
  SetActive(ItemIconSpriteAssigner, false);
  if (Count) Count->text(text);
}

void CL_ResourcesBar_Item::CTypeMachine_Item::SetItemIcon(const std::string& iconId, const std::string& text,
                                                          bool deactiveAtLoad) {
  ReleaseLoader();
  if (deactiveAtLoad) {
    // No stale icon while the new one loads.
    SetActive(SpriteAssigner, false);
    SetActive(ItemIconSpriteAssigner, false);
  }
  // The number appears at once, while the icon follows when the load calls back. Without
  // deactiveAtLoad the previous image stays visible in the meantime.
  if (Count) Count->text(text);
  // The callback gets copies of the two refs instead of the form, so it touches nothing of the
  // form and can check whether the image is still there.
  engine::Ref<engine::Image> icon = ItemIconSpriteAssigner;
  engine::Ref<engine::Image> atlasImage = SpriteAssigner;
  ItemLoader = std::make_unique<CLoadHelper<engine::SpriteAsset>>(
      iconId, [icon, atlasImage](std::shared_ptr<engine::SpriteAsset> asset) {
        if (!icon) return;
        // A failed load clears the sprite but still switches the images, so the previous item's
        // icon does not remain beside the new number.
        icon->sprite(asset ? asset->sprite() : nullptr);
        icon->gameObject()->SetActive(true);
        if (atlasImage) atlasImage->gameObject()->SetActive(false);
      });
  // The helper is stored before loading starts, so it is already owned by the form should the
  // callback come during Load.
  ItemLoader->Load();
}

// ---- text form ----

void CL_ResourcesBar_Item::CTypeMachine_Text::Show(bool show) {
  SetActive(BaseGO, show);
  SetActive(Caption, show);
  SetActive(Text, show);
}

// ---- stamina form ----

void CL_ResourcesBar_Item::CTypeMachine_Stamina::OnSetup() {
  // Hiding comes before the button check, so a form without a refill button starts hidden as well.
  OnExit();
  if (!StaminaRefillBtn) return;
  // A copied button carries the handlers of the button it was copied from: each handler answers
  // only its own button and holds its form weakly.
  std::weak_ptr<CTypeMachine> self = rbItem ? std::weak_ptr<CTypeMachine>(rbItem->staminaMachine) : std::weak_ptr<CTypeMachine>();
  // The weak pointer is taken from the entry's staminaMachine, so BuildForms has to assign that
  // member and rbItem before calling OnSetup; otherwise the handler would find no form and do
  // nothing.
  IUI_Button* button = StaminaRefillBtn.Get();
  StaminaRefillBtn->OnPressed.Add([self, button](IUI_Button* pressed) {
    auto form = std::static_pointer_cast<CTypeMachine_Stamina>(self.lock());
    if (form && pressed == button) form->OnRefillPressed();
  });
}

void CL_ResourcesBar_Item::CTypeMachine_Stamina::OnEnter() {
  SetActive(StainaGO, true);
  // The gauge restarts from empty and glides up to the amount read next. A spending preview is
  // cleared too, so SetStaminaUsing has to come after the switch to this form.
  staminaBarAmountBuff = 0.0f;
  staminaBarAmount = 0.0f;
  staminaUsing = 0.0f;
  staminaMax = 1;
  stamina = 0;
}

void CL_ResourcesBar_Item::CTypeMachine_Stamina::OnExit() { SetActive(StainaGO, false); }

void CL_ResourcesBar_Item::CTypeMachine_Stamina::UpdateStamina() {
  const CL_ResourcesBar_PlayerData& data = CL_ResourcesBar_PlayerData::Current();
  // Values are in hundredths. With 4550 of 12000 the text is "45 / 120", cut rather than rounded,
  // and the gauge target is about 0.38. Stamina above the limit keeps its real number while the
  // gauge stops at full.
  stamina = data.Stamina ? data.Stamina() : 0;
  staminaMax = data.StaminaMax ? data.StaminaMax() : 0;
  // An account without a limit yet shows an empty gauge rather than dividing by zero.
  staminaBarAmount = staminaMax > 0 ? Clamp01(static_cast<float>(stamina) / static_cast<float>(staminaMax)) : 0.0f;
  if (StaminaNumber) StaminaNumber->text(std::to_string(stamina / 100) + " / " + std::to_string(staminaMax / 100));
  // The raw values are compared, so 11999 of 12000 still offers a refill. With no limit known, 0
  // of 0 hides the button.
  SetActive(StaminaRefillBtn, stamina < staminaMax);
}

void CL_ResourcesBar_Item::CTypeMachine_Stamina::OnFrameUpdate() {
  // Player data is read on one frame in 15; the animation below runs each frame from the stored
  // values.
  if (engine::Time::frameCount() % 15 == 10) UpdateStamina();
  // The gauge covers a share of the remaining gap each frame: 0.02 s gives a step of 0.1. The
  // clamp keeps a frame longer than 0.2 s from overshooting the target.
  const float step = Clamp01(engine::Time::deltaTime() * 5.0f);
  auto approach = [&] {
    staminaBarAmountBuff += (staminaBarAmount - staminaBarAmountBuff) * step;
    // Snapping to the target lets the exact comparisons below recognise that the movement is over.
    if (Approximately(staminaBarAmountBuff, staminaBarAmount)) staminaBarAmountBuff = staminaBarAmount;
  };
  if (staminaUsing == 0.0f) {
    if (staminaBarAmountBuff == staminaBarAmount) return;
    approach();
    if (StaminaBarUp) StaminaBarUp->fillAmount(staminaBarAmountBuff);
    if (StaminaBarDown) StaminaBarDown->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    return;
  }
  if (staminaBarAmountBuff != staminaBarAmount) approach();
  // The upper bar shows what would be left and the lower one what there is now. With 6000 of 12000
  // and 2000 to spend they stand at 0.33 and 0.5, and the strip between them is the cost. A cost
  // above the current stamina gives 0.
  const float remaining =
      staminaMax > 0 ? Clamp01((static_cast<float>(stamina) - staminaUsing) / static_cast<float>(staminaMax)) : 0.0f;
  if (StaminaBarUp) StaminaBarUp->fillAmount(remaining);
  if (StaminaBarDown) {
    StaminaBarDown->fillAmount(staminaBarAmountBuff);
    // The sine is mapped to 0..1, so the lower bar pulses between opaque red at 0 and yellow at
    // 70% opacity at 1, roughly every 0.63 s.
    float t = Clamp01(std::sin(engine::Time::timeSinceLevelLoad() * 10.0f) * 0.5f + 0.5f);
    StaminaBarDown->color(engine::Color(1.0f, t, 0.0f, 1.0f - 0.3f * t));
  }
}

void CL_ResourcesBar_Item::CTypeMachine_Stamina::OnRefillPressed() {
  CGlobalManager* gm = CGlobalManager::Instance();
  if (!gm || !rbItem) return;
  // The entry is passed as a coroutine parameter, which the coroutine frame keeps; a lambda
  // capture would be gone with the temporary lambda after the first suspension.
  engine::Ref<CL_ResourcesBar_Item> owner(rbItem);
  gm->StartCoroutine([](engine::Ref<CL_ResourcesBar_Item> entry) -> engine::IEnumerator {
    // The flag is shared between coroutine and callback, so it stays valid whichever ends first.
    // The wait has no time limit: a refill source must call back on failure too.
    auto done = std::make_shared<bool>(false);
    const CL_ResourcesBar_PlayerData& data = CL_ResourcesBar_PlayerData::Current();
    if (data.StaminaRefill)
      data.StaminaRefill([done](bool) { *done = true; });
    else
      *done = true;
    while (!*done) co_yield nullptr;
    // The entry may have gone during the wait, hence the second check. The numbers are read again
    // whether or not the refill succeeded.
    if (entry && entry->staminaMachine) entry->staminaMachine->UpdateStamina();
  }(owner));
}

// ---- entry ----

CL_ResourcesBar_Item::CL_ResourcesBar_Item(const CL_ResourcesBar_Item& other)
    : CUI_ItemListItem(other),
      ItemBaseGO(other.ItemBaseGO),
      ItemSpriteAssigner(other.ItemSpriteAssigner),
      ItemIconSpriteAssigner(other.ItemIconSpriteAssigner),
      ItemCount(other.ItemCount),
      ItemShopBtn(other.ItemShopBtn),
      TextBaseGO(other.TextBaseGO),
      TextCaption(other.TextCaption),
      TextText(other.TextText),
      StainaGO(other.StainaGO),
      StaminaBarUp(other.StaminaBarUp),
      StaminaBarDown(other.StaminaBarDown),
      StaminaNumber(other.StaminaNumber),
      StaminaRefillBtn(other.StaminaRefillBtn) {}

// All three forms are created and wired before the first OnSetup runs. Each setup hides its form,
// and starting from NONE makes the first setter perform a real switch.
void CL_ResourcesBar_Item::BuildForms() {
  itemMachine = std::make_shared<CTypeMachine_Item>();
  itemMachine->BaseGO = ItemBaseGO;
  itemMachine->SpriteAssigner = ItemSpriteAssigner;
  itemMachine->ItemIconSpriteAssigner = ItemIconSpriteAssigner;
  itemMachine->Count = ItemCount;
  itemMachine->ShopBtn = ItemShopBtn;
  textMachine = std::make_shared<CTypeMachine_Text>();
  textMachine->BaseGO = TextBaseGO;
  textMachine->Caption = TextCaption;
  textMachine->Text = TextText;
  staminaMachine = std::make_shared<CTypeMachine_Stamina>();
  staminaMachine->StainaGO = StainaGO;
  staminaMachine->StaminaBarUp = StaminaBarUp;
  staminaMachine->StaminaBarDown = StaminaBarDown;
  staminaMachine->StaminaNumber = StaminaNumber;
  staminaMachine->StaminaRefillBtn = StaminaRefillBtn;
  for (CTypeMachine* m : {static_cast<CTypeMachine*>(itemMachine.get()), static_cast<CTypeMachine*>(textMachine.get()),
                          static_cast<CTypeMachine*>(staminaMachine.get())}) {
    // A plain back pointer: the forms belong to this entry, and code that may run later takes a
    // weak pointer or a Ref instead.
    m->rbItem = this;
    m->OnSetup();
  }
  currentMachine = nullptr;
  currentType = EType::NONE;
}

void CL_ResourcesBar_Item::Awake() { BuildForms(); }

void CL_ResourcesBar_Item::Update() {
  if (currentMachine) currentMachine->OnFrameUpdate();
}

void CL_ResourcesBar_Item::OnDestroy() {
  // The item form is exited whichever form is current, since this is what releases its loader.
  if (itemMachine) itemMachine->OnExit();
  CUI_ItemListItem::OnDestroy();
}

void CL_ResourcesBar_Item::SetMachine(EType type) {
  // Refreshes call the setters again and again. Returning early keeps the gauge animation and the
  // spending preview of a form that is already showing.
  if (type == currentType) return;
  // Leaving comes before entering: an object wired into both forms would otherwise be hidden again
  // right after being shown.
  if (currentMachine) currentMachine->OnExit();
  currentType = type;
  switch (type) {
    case EType::STAMINA: currentMachine = staminaMachine.get(); break;
    case EType::TEXT: currentMachine = textMachine.get(); break;
    case EType::ITEM: currentMachine = itemMachine.get(); break;
    default: currentMachine = nullptr; break;
  }
  if (currentMachine) currentMachine->OnEnter();
}

std::string CL_ResourcesBar_Item::NumberText(int64_t number) {
  return number > 99999998 ? std::string("99999999+") : std::to_string(number);
}

void CL_ResourcesBar_Item::SetIcon(const SpritePtr& sprite, int64_t number) { SetIcon(sprite, NumberText(number)); }

void CL_ResourcesBar_Item::SetIcon(const SpritePtr& sprite, const std::string& text) {
  SetMachine(EType::ITEM);
  itemMachine->SetIcon(sprite, text);
}

void CL_ResourcesBar_Item::SetItemIcon(const std::string& iconId, const std::string& text, bool deactiveAtLoad) {
  SetMachine(EType::ITEM);
  itemMachine->SetItemIcon(iconId, text, deactiveAtLoad);
}

void CL_ResourcesBar_Item::SetItemIcon(const std::string& iconId, int64_t number, bool deactiveAtLoad) {
  SetItemIcon(iconId, NumberText(number), deactiveAtLoad);
}

void CL_ResourcesBar_Item::ShowShopBtn(bool show) {
  // Hiding the button also selects the item form, so this is not a neutral call on an entry
  // showing text or stamina.
  SetMachine(EType::ITEM);
  itemMachine->ShowShopBtn(show);
}

void CL_ResourcesBar_Item::SetText(const std::string& caption, const std::string& text) {
  SetMachine(EType::TEXT);
  if (textMachine->Caption) textMachine->Caption->text(caption);
  if (textMachine->Text) textMachine->Text->text(text);
}

void CL_ResourcesBar_Item::SetWeapon(const std::string& caption, const std::string& text) {
  SetText(caption, text);
  // The layout has to come after SetText, because leaving the item form on the way resets it.
  itemMachine->SetWeaponLayout(true);
}

void CL_ResourcesBar_Item::SetStamina() {
  SetMachine(EType::STAMINA);
  // Reads the values now, so the number is right without waiting for the next periodic read.
  staminaMachine->UpdateStamina();
}

void CL_ResourcesBar_Item::SetStaminaUsing(int32_t value) {
  // Accepted before the forms exist, when it has no effect.
  if (staminaMachine) staminaMachine->staminaUsing = static_cast<float>(value);
}
