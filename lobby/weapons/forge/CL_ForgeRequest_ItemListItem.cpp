/*
 * Shows one recipe as a card and reports a press on it to the list page. SetUp stores the page,
 * recipe and lock flag, and ReSetUp picks the face from them and the player's forge level. Bind
 * finds the child views once and runs from both OnEnable and ReSetUp, so either may come first.
 * The press handlers read the stored fields at the moment of the press, so a card given another
 * recipe needs no new handlers.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListItem.h"

#include <cmath>
#include <numbers>

#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"
#include "data/CRecipeData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CForge.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_ItemListItem);

namespace {
// Yields an empty Ref when the root, the child or the component is missing, so a layout may leave
// parts out.
template <class T>
engine::Ref<T> RowPartOf(engine::Transform* root, const std::string& path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return engine::Ref<T>(t ? t->gameObject()->GetComponent<T>() : nullptr);
}
}  // namespace

void CL_ForgeRequest_ItemListItem::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  button = engine::Ref<engine::Button>(gameObject()->GetComponent<engine::Button>());
  // The card must be pressable, so a layout without a button gets one here.
  if (!button) button = engine::Ref<engine::Button>(gameObject()->AddComponent<engine::Button>());
  if (engine::Transform* t = root->Find("Wrap")) Wrap = engine::Ref<engine::Transform>(t);
  WeaponCount = RowPartOf<engine::Text>(root, "Wrap/Count");
  TemplateViews::BindObject(PerfectIcon, root, "Wrap/Perfect");
  TemplateViews::BindObject(New, root, "Wrap/New");
  WeaponView = RowPartOf<CB_WeaponView>(root, "Wrap/Weapon");
  // The weapon's glow layer, lit while the card is the selected one.
  if (CB_WeaponView* card = WeaponView.Get(); card && !card->HighLight)
    if (engine::Transform* glow = root->Find("Wrap/Weapon/HighLight")) {
      auto* layer = TemplateViews::On<CWeaponViewConditionVFXLayerController>(glow, ".");
      layer->image = engine::Ref<engine::Image>(TemplateViews::On<engine::Image>(glow, "."));
      // The glow starts dark; the list page turns it on through the weapon view's HighLight when
      // the card is selected.
      if (engine::Image* image = layer->image.Get()) image->enabled(false);
      card->HighLight = engine::Ref<CWeaponViewConditionVFXLayerController>(layer);
    }
  TemplateViews::BindObject(LockedWrap, root, "Locked");
  LockedButton = RowPartOf<CUI_UGUIButton>(root, "Locked");
  if (engine::Transform* t = root->Find("Locked/Base")) BaseSpriteAssigner = engine::Ref<CUI_UGUIAtlasSpriteAssigner>(TemplateViews::On<CUI_UGUIAtlasSpriteAssigner>(t, "."));
  if (engine::Transform* t = root->Find("Locked/Type")) TypeSpriteAssigner = engine::Ref<CUI_UGUIAtlasSpriteAssigner>(TemplateViews::On<CUI_UGUIAtlasSpriteAssigner>(t, "."));
  // A cache that has already been assigned is kept.
  if (!SpriteAtlas) SpriteAtlas = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(kAtlas));
}

void CL_ForgeRequest_ItemListItem::OnEnable() {
  Bind();
  // OnEnable runs each time the card is switched on, and without this flag every round would add
  // another handler and one press would select several times.
  if (pressesBound_) return;
  pressesBound_ = true;
  engine::Ref<CL_ForgeRequest_ItemListItem> self(this);
  if (engine::Button* b = button.Get())
    b->onClick.Add([self] {
      CL_ForgeRequest_ItemListItem* card = self.Get();
      // The normal face selects; a locked card never does.
      if (!card || card->_shouldBeLocked || !card->_recipe) return;
      if (CL_ForgeRequest_ItemList* page = card->_itemlist.Get()) page->SelectItem(card->_recipe, card);
    });
  if (CUI_UGUIButton* b = LockedButton.Get())
    b->OnPressed.Add([](IUI_Button*) {
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(CLocalizationManager::GetString("Lobby.Forge.UnlockByProgress"));
    });
}

void CL_ForgeRequest_ItemListItem::SetUp(CL_ForgeRequest_ItemList* page, std::shared_ptr<CRecipeData> recipe, bool locked) {
  _itemlist = engine::Ref<CL_ForgeRequest_ItemList>(page);
  _recipe = std::move(recipe);
  _shouldBeLocked = locked;
  ReSetUp();
}

std::string CL_ForgeRequest_ItemListItem::BaseSprite(const std::string& unitClass) const {
  return CompositeFormat::Format(BaseSpriteName, unitClass);
}

std::string CL_ForgeRequest_ItemListItem::TypeSprite(const std::string& unitClass, const std::string& language) const {
  return CompositeFormat::Format(TypeSpriteName, unitClass, language);
}

// Pulses between 0.9 and 1.0 twice a second. At t = 0 the sine is 0 and the scale 0.9, at 0.125 it
// is about 0.97, at 0.25 it peaks at 1.0, and at 0.5 the remainder returns to 0 and the pulse
// restarts.
float CL_ForgeRequest_ItemListItem::NewBadgeScale(float t) {
  return 0.9f + 0.1f * std::fabs(std::sin(2.0f * std::numbers::pi_v<float> * std::fmod(t, 0.5f)));
}

// Two questions choose the face: is the furnace level reached, and is the recipe locked. The card
// may have shown another recipe before, so each path sets again what it relies on. Without a
// recipe or a weapon row the card is left as it was.
void CL_ForgeRequest_ItemListItem::ReSetUp() {
  Bind();
  if (!_recipe) return;
  auto action = CDatabase::Action().IsLoaded() ? CDatabase::Action().GetData(_recipe->m_product.str()) : nullptr;
  if (!action) return;
  if (CB_WeaponView* view = WeaponView.Get()) {
    view->GeneralSet(action, EWeaponQuality::NORMAL);
    view->ShowWeaponQuality(false);
  }
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const size_t owned = player ? player->WeaponInventory()->GetWeaponByActionId(_recipe->m_product.str()).size() : 0;
  if (engine::Text* t = WeaponCount.Get()) t->text("x" + std::to_string(owned));
  auto* forge = player ? player->Forge().get() : nullptr;
  // Missing forge data counts as not reached, so past the early return below forge is known to be
  // set and is used without a test.
  const bool reached = forge && forge->ForgeLevel() >= _recipe->m_furnaceLevel;
  auto showFace = [this](bool normal) {
    if (engine::Transform* w = Wrap.Get()) w->gameObject()->SetActive(normal);
    if (engine::GameObject* l = LockedWrap.Get()) l->SetActive(!normal);
  };
  auto tint = [this](engine::Color c) {
    for (CUI_UGUIAtlasSpriteAssigner* a : {BaseSpriteAssigner.Get(), TypeSpriteAssigner.Get()})
      if (a) a->SetColor(c);
  };
  // Switched off up front, as only the last path, an open recipe at a reached level, may turn it
  // on.
  if (engine::GameObject* p = PerfectIcon.Get()) p->SetActive(false);
  if (!reached) {
    if (CB_WeaponView* view = WeaponView.Get()) view->SetActiveMode(false);
    if (engine::GameObject* n = New.Get()) n->SetActive(false);
    if (_shouldBeLocked) {
      LockRecipe(_recipe->m_product.str());
      // Locked and above the furnace level: the same locked face, but dimmed.
      tint(WeaponLockDimColor);
    } else {
      showFace(true);
    }
    return;
  }
  if (_shouldBeLocked) {
    LockRecipe(_recipe->m_product.str());
    // White removes the dimming that an earlier pass may have left on the sprites.
    tint(engine::Color::white());
    return;
  }
  showFace(true);
  if (CB_WeaponView* view = WeaponView.Get()) view->SetActiveMode(true);
  // The badge marks a recipe with no history of being forged.
  if (engine::GameObject* n = New.Get()) n->SetActive(!forge->RecipeHistoryExist(_recipe->m_id.str()));
  if (engine::GameObject* p = PerfectIcon.Get())
    p->SetActive(forge->RecipeHistoryExistQuality(_recipe->m_id.str(), CPlayerInfo::CForge::EWeaponQuality::PREFECT));
}

// Swaps the faces, then builds the two sprite names from the weapon's class and the current
// language. For a weapon with several classes the first one decides the picture, and without a
// class the name is formed with an empty one.
void CL_ForgeRequest_ItemListItem::LockRecipe(const std::string& productId) {
  if (engine::Transform* w = Wrap.Get()) w->gameObject()->SetActive(false);
  if (engine::GameObject* l = LockedWrap.Get()) l->SetActive(true);
  auto action = CDatabase::Action().GetData(productId);
  std::string unitClass;
  if (action && action->m_desc)
    for (const auto& c : action->m_desc->m_unitClass) {
      unitClass = c;
      break;
    }
  CLanguageManager* language = CGlobalManager::Language();
  const std::string lang = language ? language->CurrentLanguage() : std::string();
  if (CUI_UGUIAtlasSpriteAssigner* base = BaseSpriteAssigner.Get()) {
    base->SetSprite(SpriteAtlas ? SpriteAtlas->GetSprite(BaseSprite(unitClass)) : nullptr);
  }
  if (CUI_UGUIAtlasSpriteAssigner* type = TypeSpriteAssigner.Get()) {
    auto sprite = SpriteAtlas ? SpriteAtlas->GetSprite(TypeSprite(unitClass, lang)) : nullptr;
    // A class mark without a picture of the language falls back to the one of no language.
    if (!sprite && SpriteAtlas) sprite = SpriteAtlas->GetSprite(TypeSprite(unitClass, ""));
    type->SetSprite(sprite);
  }
}

void CL_ForgeRequest_ItemListItem::LateUpdate() {
  engine::GameObject* badge = New.Get();
  // The badge is scaled only while it is switched on, which spares the work on cards that do not
  // show it.
  if (!badge || !badge->activeSelf()) return;
  const float s = NewBadgeScale(engine::Time::timeSinceLevelLoad());
  badge->transform()->localScale(engine::Vector3(s, s, 1.0f));
}
