/*
 * Fills one tier's place in the rank preview and plays its transition. Setup stores the dimming,
 * draws the medal and the requirement text and ends in Show, which keeps the shown flag and
 * animates. Both call Bind first, so neither depends on Awake having run.
 */
#include "lobby/arena/CL_ArenaPvP_RankPreviewObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/arena/CL_ArenaPvP_RankPreview.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/views/CUI_PvpMedal.h"
#include "ui/widgets/CUI_Transition.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_RankPreviewObject);

void CL_ArenaPvP_RankPreviewObject::Awake() { Bind(); }

void CL_ArenaPvP_RankPreviewObject::Bind() {
  engine::Transform* root = transform();
  if (!Transition) Transition = engine::Ref<CUI_Transition>(gameObject()->GetComponent<CUI_Transition>());
  if (!pvpMedal && root->Find("Body/Medal")) TemplateViews::Bind(pvpMedal, root, "Body/Medal");
  if (!requireScoreLabel && root->Find("Body/Require")) TemplateViews::Bind(requireScoreLabel, root, "Body/Require");
}

void CL_ArenaPvP_RankPreviewObject::Setup(const PVP::MedalData& tier, bool dimmed) {
  Bind();
  dimmed_ = dimmed;
  // The medal view takes a PvpMedal, so a local one is filled from the tier; its address is good
  // only until this method returns.
  PVP::PvpMedal medal;
  medal.Medal = tier.m_MedalName;
  medal.MedalLevel = tier.m_MedalLevel;
  medal.MedalRank = 0;
  const engine::Color tint = dimmed ? engine::Color(0.5f, 0.5f, 0.5f, 1.0f) : engine::Color::white();
  if (CUI_PvpMedal* view = pvpMedal.Get()) view->LoadMedal(&medal, tint, CUI_PvpMedal::AnimationOption::None);
  if (engine::Text* label = requireScoreLabel.Get()) label->text(CL_ArenaPvP_RankPreview::RequireText(tier));
  Show(true);
}

void CL_ArenaPvP_RankPreviewObject::Show(bool show) {
  Bind();
  shown_ = show;
  if (CUI_Transition* t = Transition.Get()) t->Show(show, true);
}
