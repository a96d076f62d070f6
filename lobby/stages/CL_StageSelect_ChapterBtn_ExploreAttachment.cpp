/*
 * Fills a chapter button's badge from two sources: the base's design data gives the name and the
 * lock condition, the player's record gives the level, build times and works. SetBranchData stores
 * the base and draws it once, then Update keeps calling SetLevel so that progress shows without
 * the owner's help. Both SetBranchData and Show bind the child views first, so they may be called
 * before Awake.
 */
#include "lobby/stages/CL_StageSelect_ChapterBtn_ExploreAttachment.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/stages/CL_StageSelect_ExplorePage_WorkListItem.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo_CBranch.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_ChapterBtn_ExploreAttachment);

// Runs once, from whichever of Awake, SetBranchData or Show comes first; a second run would add a
// second press listener. A button, transition, icon list or atlas that is already set is kept.
void CL_StageSelect_ChapterBtn_ExploreAttachment::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!Button) Button = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "."));
  if (!Transition)
    if (auto* t = gameObject()->GetComponent<CUI_Transition>()) Transition = engine::Ref<CUI_Transition>(t);
  TemplateViews::BindObject(Block, root, "Block");
  TemplateViews::Bind(BranchName, root, "Name");
  TemplateViews::Bind(BranchLevel, root, "Level");
  TemplateViews::Bind(BranchLevelUpTime, root, "LevelUpTime");
  TemplateViews::BindObject(Locked, root, "Locked");
  TemplateViews::BindObject(UnlockFocusGO, root, "UnlockFocus");
  TemplateViews::BindObject(Box, root, "Box");
  if (HouseIcon.empty())
    if (engine::Transform* icons = root->Find("HouseIcon"))
      for (auto* icon : icons->gameObject()->GetComponentsInChildren<CUI_UGUIAtlasSpriteAssigner>(true))
        HouseIcon.emplace_back(icon);
  if (!HouseIconSpriteAtlas)
    HouseIconSpriteAtlas = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(HOUSE_ICON_ATLAS));
  // Icons without a cache of their own share this one, so the loop has to follow the search that
  // fills HouseIcon.
  for (const auto& icon : HouseIcon)
    if (CUI_UGUIAtlasSpriteAssigner* i = icon.Get(); i && !i->AtlasCache) i->AtlasCache = HouseIconSpriteAtlas;
  if (IUI_Button* b = Button.Get()) {
    // OnPressed and branchData are read at the moment of the press, so the owner may set or
    // replace either after binding.
    engine::Ref<CL_StageSelect_ChapterBtn_ExploreAttachment> self(this);
    b->OnPressed.Add([self](IUI_Button*) {
      if (auto* badge = self.Get(); badge && badge->OnPressed) badge->OnPressed(badge->branchData);
    });
  }
}

void CL_StageSelect_ChapterBtn_ExploreAttachment::SetBranchData(const std::shared_ptr<CBranchData>& branch) {
  Bind();
  branchData = branch;
  // A null base hides the whole badge and leaves its old texts in place.
  gameObject()->SetActive(branch != nullptr);
  if (!branch) return;
  SetLevel();
  if (engine::Text* t = BranchName.Get()) t->text(branch->Name());
}

void CL_StageSelect_ChapterBtn_ExploreAttachment::Show(bool show, bool anim) {
  Bind();
  // Disabling the component stops Update too, so a hidden badge is not refreshed; once shown, it
  // catches up at the next refresh frame.
  enabled(show);
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
  if (engine::GameObject* b = Block.Get()) b->SetActive(show);
}

void CL_StageSelect_ChapterBtn_ExploreAttachment::Update() {
  // True on frames 13, 63, 113 and so on, so the timer text can lag by up to 50 frames.
  if (branchData && engine::Time::frameCount() % kRefreshEvery == kRefreshFrame) SetLevel();
}

void CL_StageSelect_ChapterBtn_ExploreAttachment::SetLevel() {
  if (!branchData) return;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->Branch()) return;
  const auto record = player->Branch()->GetBranchData(branchData->Id.str());
  const int32_t level = record->Level();
  if (engine::Text* t = BranchLevel.Get()) {
    const CompositeFormat::Value args[] = {CompositeFormat::Value(level)};
    t->text(CompositeFormat::FormatLenient(CLocalizationManager::GetString("Lobby.StageSelect.Explore.Level"), args));
    // Level 0 is a base not built yet, not a level: like the explore page, the badge then shows
    // no level at all (its house, lock and timer say the rest).
    t->gameObject()->SetActive(level > 0);
  }
  const std::string sprite = HouseIconSpriteIdPrefix + std::to_string(level);
  for (const auto& icon : HouseIcon)
    // Redrawn every fifty frames: the picture is asked for again only when the level changed.
    if (CUI_UGUIAtlasSpriteAssigner* i = icon.Get(); i && i->GetSpriteName() != sprite) i->SetSpriteByName(sprite);
  auto active = [](const engine::Ref<engine::GameObject>& g, bool on) {
    if (engine::GameObject* o = g.Get()) o->SetActive(on);
  };
  engine::Text* timer = BranchLevelUpTime.Get();
  if (record->IsLevelUpInProgress()) {
    // Started at 12:00 with 30 minutes needed, at a server time of 12:10 this leaves 20 minutes.
    const auto left = std::chrono::duration_cast<CTime::TimeSpan>(record->LevelUpStartTime + record->LevelUpTimeNeeded -
                                                                  CGameServer::ServerTime());
    if (timer) {
      timer->text(CL_StageSelect_ExplorePage_WorkListItem::FormatTimeLeft(left));
      timer->gameObject()->SetActive(true);
    }
    active(Locked, false);
  } else {
    // A built base counts as open whatever its lock text says; at level 0 it is open only if level
    // 1 has no lock text.
    const bool open = level != 0 || !branchData->LevelLockedText(1).has_value();
    active(Locked, !open);
    active(UnlockFocusGO, open);
    if (timer) timer->gameObject()->SetActive(false);
  }
  active(Box, std::any_of(record->Works.begin(), record->Works.end(),
                          [](const CPlayerInfo::CBranch::CWorkSchemeData& w) { return w.IsEnded(); }));
}
