/*
 * Fills one entry of the copies strip from its data and turns presses on it into a card animation
 * and a callback. OnSetData has Bind look up the template's parts on the first call, stores the
 * entry's data, then writes it to the texts, card, glow and mark. The button handlers read that
 * stored data when they fire, so one subscription serves whichever entry the item currently shows.
 */
#include "lobby/weapons/CL_WeaponInventoryPage_AlternativeItem.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "data/CLocalizationManager.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/views/CWeaponViewConditionVFXLayerController.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_WeaponInventoryPage_AlternativeItem);

const char* CL_WeaponInventoryPage_AlternativeItem::QualityKey(EWeaponQuality q) {
  switch (q) {
    case EWeaponQuality::POOR: return "Poor";
    case EWeaponQuality::NORMAL: return "Normal";
    case EWeaponQuality::GOOD: return "Good";
    case EWeaponQuality::GREAT: return "Great";
    // The key is spelled differently from the enumerator, so keys cannot be derived from
    // enumerator names.
    case EWeaponQuality::PREFECT: return "Perfect";
    default: return "None";
  }
}

void CL_WeaponInventoryPage_AlternativeItem::Bind() {
  // An item is given data repeatedly; binding again would add the handlers twice, and one tap
  // would then run the callback twice.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(UsedInTeamIndicator, root, "UsedInTeamIndicator");
  if (engine::Transform* t = root->Find("Amount")) Amount = engine::Ref<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  if (engine::Transform* card = root->Find("Card")) {
    WeaponViewTrs = engine::Ref<engine::Transform>(card);
    WeaponView = engine::Ref<CB_WeaponView>(card->gameObject()->GetComponent<CB_WeaponView>());
    // A view that already has its highlight keeps it. Otherwise one is built on the glow object,
    // its image disabled until OnSetData decides whether it renders.
    if (CB_WeaponView* view = WeaponView.Get(); view && !view->HighLight)
      if (engine::Transform* glow = card->Find("HighLight")) {
        auto* layer = TemplateViews::On<CWeaponViewConditionVFXLayerController>(glow, ".");
        layer->image = engine::Ref<engine::Image>(glow->gameObject()->GetComponent<engine::Image>());
        if (engine::Image* image = layer->image.Get()) image->enabled(false);
        view->HighLight = engine::Ref<CWeaponViewConditionVFXLayerController>(layer);
      }
  }
  Button = engine::Ref<CUI_UGUIButton>(gameObject()->GetComponent<CUI_UGUIButton>());
  CUI_UGUIButton* button = Button.Get();
  if (!button) return;
  engine::Ref<CL_WeaponInventoryPage_AlternativeItem> self(this);
  button->OnDown.Add([self](IUI_Button*) {
    // With the default fields the card grows to 1.0 * 1.2 = 1.2, and release takes it back to 1.0.
    if (auto* item = self.Get()) item->ScaleCard(item->itemViewInitialScale * item->itemViewExpandRatio);
  });
  button->OnUp.Add([self](IUI_Button*) {
    if (auto* item = self.Get()) item->ScaleCard(item->itemViewInitialScale);
  });
  button->OnPressed.Add([self](IUI_Button*) {
    auto* item = self.Get();
    if (!item || !item->_alternativeData.callback) return;
    // A copy: the callback may rebuild the strip this entry belongs to.
    const auto callback = item->_alternativeData.callback;
    // Copied as well, because the callback takes a reference and OnSetData may overwrite the
    // stored data meanwhile.
    const WeaponData weapon = item->_alternativeData.weaponData;
    callback(weapon);
  });
}

void CL_WeaponInventoryPage_AlternativeItem::ScaleCard(float to) {
  engine::Transform* card = WeaponViewTrs.Get();
  if (!card) return;
  // A quick release would otherwise leave two tweens pulling the card towards 1.2 and 1.0 at once.
  if (scale_) scale_->Kill(false);
  scale_ = engine::DOScale(card, to, 0.5f);
  scale_->SetTarget(card->gameObject());
}

void CL_WeaponInventoryPage_AlternativeItem::OnSetData(const std::shared_ptr<AlternativeData>& model, int32_t) {
  Bind();
  // A null model leaves the previous data and visuals in place.
  if (!model) return;
  const AlternativeData& data = *model;
  _alternativeData = data;
  if (engine::Text* t = Amount.Get()) t->text("x" + std::to_string(data.amount));
  // The entry names its quality above the card.
  if (engine::Transform* q = transform()->Find("Quality"))
    if (auto* text = q->gameObject()->GetComponent<engine::Text>())
      text->text(CLocalizationManager::GetString(
          std::vector<std::string>{"WeaponInventory", "Quality", QualityKey(data.weaponData.Quality)}));
  if (CB_WeaponView* view = WeaponView.Get()) {
    if (data.weaponData.ActionData) view->GeneralSet(data.weaponData.ActionData, data.weaponData.Quality);
    if (CWeaponViewConditionVFXLayerController* glow = view->HighLight.Get()) {
      if (data.currentWeapon) {
        glow->Color(kHighLightColor);
        glow->Scale(kHighLightScale);
      }
      // Set for unlit entries too, since a reused item may still glow from its previous one.
      glow->ShouldRender(data.currentWeapon);
    }
  }
  if (engine::GameObject* mark = UsedInTeamIndicator.Get()) mark->SetActive(data.usedInTeam);
}

void CL_WeaponInventoryPage_AlternativeItem::OnDestroy() {
  // Stops a tween still running from scaling the card after the item is destroyed.
  if (scale_) scale_->Kill(false);
}
