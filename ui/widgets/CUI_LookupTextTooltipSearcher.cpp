/*
 * Answers each tapped term by fetching its localised texts and showing them in the tooltip. Start
 * subscribes to the look-up text, OnLookup chooses the texts by key or by wording, ShowTooltip
 * fills and places the tooltip, and OnDestroy removes the subscription with the id kept from
 * Start.
 */
#include "ui/widgets/CUI_LookupTextTooltipSearcher.h"

#include <vector>

#include "core/app/CGlobalManager.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CUI_LookupTextTooltipSearcher);

void CUI_LookupTextTooltipSearcher::Reset() { lookupText = GetComponent<CUI_LookupText>(); }

CUI_Tooltip* CUI_LookupTextTooltipSearcher::tooltip() {
  // Tried again on each call until a utility exists; the result may still be null, which the
  // callers check.
  if (!_tooltip)
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) _tooltip = ui->Tooltip.Get();
  return _tooltip.Get();
}

void CUI_LookupTextTooltipSearcher::Start() {
  rectTransform = dynamic_cast<engine::RectTransform*>(transform());
  if (CUI_LookupText* text = lookupText.Get()) {
    // The callback holds a Ref and checks it, so a tap raised after this component is gone does
    // nothing.
    engine::Ref<CUI_LookupTextTooltipSearcher> self(this);
    subscription_ = text->OnPressed.Add([self](const std::string& term, const std::string& key) {
      if (CUI_LookupTextTooltipSearcher* s = self.Get()) s->OnLookup(term, key);
    });
  }
}

void CUI_LookupTextTooltipSearcher::OnDestroy() {
  if (CUI_LookupText* text = lookupText.Get(); text && subscription_) text->OnPressed.Remove(subscription_);
  subscription_ = 0;
}

void CUI_LookupTextTooltipSearcher::OnLookup(const std::string& term, const std::string& key) {
  if (!key.empty()) {
    ShowTooltip(CLocalizationManager::GetString(std::vector<std::string>{"LookupTooltip", key, "name"}),
                CLocalizationManager::GetString(std::vector<std::string>{"LookupTooltip", key, "desc"}));
    return;
  }
  std::string desc = CLocalizationManager::GetString(std::vector<std::string>{"LookupTooltip", term});
  // A term without a key opens nothing when it has no description, whereas a key always leads to
  // ShowTooltip.
  if (!desc.empty()) ShowTooltip(term, desc);
}

void CUI_LookupTextTooltipSearcher::ShowTooltip(const std::string& name, const std::string& desc) {
  CUI_Tooltip* tip = tooltip();
  if (!tip) return;
  tip->SetText(name, desc);
  if (!rectTransform) rectTransform = dynamic_cast<engine::RectTransform*>(transform());
  const float height = rectTransform ? rectTransform->rect().height : 0.0f;
  // Half the height in world units: a text 100 high at scale 1 gives 50.
  tip->SetWrapY(height * transform()->lossyScale().y * 0.5f);
  tip->Show(engine::Vector3(0.0f, 0.0f, 0.0f));
}

void CUI_LookupTextTooltipSearcher::HideTooltip() {
  if (CUI_Tooltip* tip = tooltip()) tip->Dismiss();
}
