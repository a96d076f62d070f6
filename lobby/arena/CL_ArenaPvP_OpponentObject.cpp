/*
 * Fills an opponent card from one PVP::Opponent value. The views are bound once, by Awake or by
 * the first Setup, whichever comes first, so Setup also works on a card that has not woken yet.
 * Setup writes the name and title, then the medal, then clears the thumbnails before drawing the
 * defence team, so a card used again keeps no unit of the previous opponent. Views the template
 * lacks are passed over.
 */
#include "lobby/arena/CL_ArenaPvP_OpponentObject.h"

#include <string>

#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"
#include "data/CUnitLevel.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CUserList.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/views/CUI_PvpMedal.h"
#include "ui/views/CUnitThumbView.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_OpponentObject);

namespace {

// Limits the lookup to the names "Team/Unit0" to "Team/Unit3".
constexpr int32_t kDefencePlaces = 4;

}  // namespace

void CL_ArenaPvP_OpponentObject::Awake() { Bind(); }

void CL_ArenaPvP_OpponentObject::Bind() {
  // The flag is set before the lookups, so a view missing at the first call is not searched for
  // again.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  // A reference that is already set wins over the lookup, and the path is tested first so that an
  // absent view leaves its reference empty.
  if (!NameLabel && root->Find("Name")) TemplateViews::Bind(NameLabel, root, "Name");
  if (!Title && root->Find("Title")) TemplateViews::Bind(Title, root, "Title");
  if (!Medal && root->Find("Medal")) TemplateViews::Bind(Medal, root, "Medal");
  if (TeamUnitThumbViews.empty())
    for (int32_t i = 0; i < kDefencePlaces; ++i) {
      const std::string path = "Team/Unit" + std::to_string(i);
      // A missing place leaves no gap in the list. With only Unit0 and Unit2 in the template,
      // Unit2 gets index 1 and shows the team's second unit.
      if (!root->Find(path)) continue;
      CUnitThumbView* thumb = TemplateViews::On<CUnitThumbView>(root, path);
      if (thumb && !thumb->UnitIcon) TemplateViews::Bind(thumb->UnitIcon, root, path + "/Icon");
      TeamUnitThumbViews.emplace_back(thumb);
    }
}

void CL_ArenaPvP_OpponentObject::Setup(PVP::Opponent opponent) {
  Bind();
  // Name and title: an NPC's from its defence, a player's from the user record the reply carries.
  if (opponent.Record.IsNpc || opponent.Defense.IsNpc) {
    if (engine::Text* label = NameLabel.Get()) label->text(opponent.Defense.Param.Npc.Name.value_or(""));
    if (CPlayerTitle* title = Title.Get()) {
      title->SetTitle(CPlayerInfo::CTitleData::FromTitleId(opponent.Defense.Param.Npc.Title.value_or("")));
    }
  } else if (opponent.User) {
    auto user = CPlayerInfo::CUserList::ToFriendUserdata(*opponent.User);
    const auto* account = user ? user->AccountInfo.get() : nullptr;
    if (engine::Text* label = NameLabel.Get()) label->text(account ? account->PlayerName() : std::string("--"));
    if (CPlayerTitle* title = Title.Get()) {
      title->SetTitle(account ? account->Title : CPlayerInfo::CTitleData::FromTitleId(""));
    }
  }
  if (CUI_PvpMedal* medal = Medal.Get())
    medal->LoadMedal(&opponent.Record.Medal, engine::Color::white(), CUI_PvpMedal::AnimationOption::None);

  // Every place is cleared first because the team may be smaller than the card: two units on four
  // places leave the last two blank.
  for (auto& ref : TeamUnitThumbViews)
    if (CUnitThumbView* thumb = ref.Get()) {
      thumb->gameObject()->SetActive(true);
      thumb->ShowBonus(false);
      thumb->ShowHappiness(false);
      thumb->SetStaminaNumber(std::nullopt);
      thumb->ShowLevel(false);
      thumb->ShowStars(false);
      thumb->SetUnitData(nullptr, nullptr, CUnitThumbView::EFrameSize::LARGE);
    }
  const auto& ids = opponent.Team.UnitIds;
  const CUnitLevel level(1);
  for (size_t i = 0; i < ids.size() && i < TeamUnitThumbViews.size(); ++i) {
    CUnitThumbView* thumb = TeamUnitThumbViews[i].Get();
    if (!thumb) continue;
    // Accessory lists run parallel to the unit ids; a unit beyond the end of that list is drawn
    // with no accessories.
    const std::vector<std::string> accessories =
        i < opponent.Team.AccessoryIdsList.size() ? opponent.Team.AccessoryIdsList[i] : std::vector<std::string>{};
    auto data = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(ids[i], &accessories, &level, true);
    // A unit without data leaves its place as the clearing loop left it, and the following units
    // keep their own places.
    if (!data) continue;
    // Another player's unit: no inventory of ours holds it.
    auto record = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord(ids[i], level, CPlayerInfo::EOwnership::STRANGER, &accessories);
    thumb->SetUnitData(std::move(data), std::move(record), CUnitThumbView::EFrameSize::LARGE);
  }
}
