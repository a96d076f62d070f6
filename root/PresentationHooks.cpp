/*
 * Plugs this level's concrete classes and lambdas into interfaces and callbacks owned by lower
 * layers, so those layers can reach managers and popups without including them. Install registers
 * two adapter objects for the tutorial and the arena season, then sets callbacks for the settings
 * panel, weapon cards, thumbnails, item popup and cost box. The adapters hold no state: a call
 * looks up the live manager at that moment and falls back to an empty result, or does nothing,
 * when there is none.
 */
#include "root/PresentationHooks.h"

#include <memory>
#include <string>
#include <utility>

#include "battle/hud/IBUI_SettingPanel.h"
#include "battle/modes/IB_ArenaSeason.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/pages/CL_ItemInventoryPage_ItemDetail.h"
#include "lobby/settings/CUI_GameSetting.h"
#include "lobby/store/CostBoxPurchaseOffer.h"
#include "lobby/tutorial/ILobbyTutorialPlayer.h"
#include "tutorial/QvTutorialMasterManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/views/CUnitThumbView.h"

namespace {

// The lobby's view of the scene's tutorial manager.
class LobbyTutorialPlayer final : public ILobbyTutorialPlayer {
 public:
  bool HasManager() const override { return QvTutorialMasterManager::IsInstanceExist(); }
  // A null object counts as not being a layer, so callers may pass an object that failed to be
  // made.
  bool IsLayer(const engine::GameObject* made) const override {
    return made && made->GetComponent<QvTutorialMasterManager>();
  }
  void AddManager(engine::GameObject* layer) override { layer->AddComponent<QvTutorialMasterManager>(); }
  // Finds the manager that AddManager put on this layer; on a layer without one the container is
  // dropped, so AddManager has to come first.
  void SetContainer(engine::GameObject* layer, engine::GameObject* container) override {
    if (auto* manager = layer->GetComponent<QvTutorialMasterManager>())
      manager->containerRoot = engine::Ref<engine::GameObject>(container);
  }
  // Without a manager the listener is discarded and 0 comes back. It is not kept for a manager
  // that appears later, so subscribe once one exists.
  int32_t AddChapterFinishListener(std::function<void()> listener) override {
    QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance();
    return manager ? manager->OnChapterFinish.Add(std::move(listener)) : 0;
  }
  // The subscription belongs to the manager that issued it; once no manager exists there is
  // nothing left to remove.
  void RemoveChapterFinishListener(int32_t subscription) override {
    if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) manager->OnChapterFinish.Remove(subscription);
  }
  void StartPlayChapterNow(const std::string& chapterId) override {
    if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) manager->StartPlayChapterNow(chapterId);
  }
};

// The battle's view of the arena manager's season records.
class ArenaSeasonRecords final : public IB_ArenaSeason {
 public:
  // With no manager the caller gets an empty enumerator, so no rank request is made.
  engine::IEnumerator LoadCurrentRanks(std::vector<std::string> userIds) override {
    CPVPSeasonManager* manager = Manager();
    return manager ? manager->LoadCurrentRanks(std::move(userIds)) : engine::IEnumerator();
  }
  engine::IEnumerator LoadMyCurrentRank() override {
    CPVPSeasonManager* manager = Manager();
    return manager ? manager->LoadMyCurrentRank() : engine::IEnumerator();
  }
  // The cache key pairs the user with the latest season, so a record from an earlier season does
  // not answer. The season id is tested before it is dereferenced.
  std::optional<PVP::PvpMedal> MedalOf(const std::string& userId) override {
    CPVPSeasonManager* manager = Manager();
    if (!manager || userId.empty() || !manager->LatestSeasonId()) return std::nullopt;
    auto record = manager->PlayerDataCache.Get({userId, *manager->LatestSeasonId()}, false);
    // No record gives nullopt, which keeps "not known" apart from a medal value.
    if (!record) return std::nullopt;
    return record->Medal;
  }
  std::shared_ptr<PVP::PvpPlayerData> MyRank() const override {
    CPVPSeasonManager* manager = Manager();
    return manager ? manager->MyRank() : nullptr;
  }
  void MyRank(std::shared_ptr<PVP::PvpPlayerData> rank) override {
    if (CPVPSeasonManager* manager = Manager()) manager->MyRank(std::move(rank));
  }

 private:
  // Checks that the global manager exists before asking it for the season manager. The pointer is
  // fetched per call and not stored, so it cannot outlast the manager between calls.
  static CPVPSeasonManager* Manager() {
    return CGlobalManager::IsInstanceExist() ? CGlobalManager::PVPManager() : nullptr;
  }
};

}  // namespace

void PresentationHooks::Install() {
  IB_ArenaSeason::Install(std::make_shared<ArenaSeasonRecords>());
  ILobbyTutorialPlayer::Install(std::make_shared<LobbyTutorialPlayer>());

  // The component is created on the given part, and the battle handles it through its
  // IBUI_SettingPanel base.
  IBUI_SettingPanel::SetMaker(
      [](engine::GameObject* part) -> IBUI_SettingPanel* { return part->AddComponent<CUI_GameSetting>(); });

  CB_WeaponView::UnitReader reader;
  reader.Damage = [](CB_UnitObject& unit, const CActionEffectInfo& effect) {
    const CB_Damage damage = unit.GetDamage(effect);
    return std::make_pair(damage.damage, damage.damageType);
  };
  // Reads m_SP from ad to pass it along, so ad must not be null.
  reader.SPCost = [](CB_UnitObject& unit, const std::shared_ptr<CB_ActionData>& ad) {
    return unit.GetActionDataParameterInt(EActionDataParameter::SPCost, ad, nullptr, ad->m_SP);
  };
  CB_WeaponView::SetUnitReader(std::move(reader));

  // With no event manager an event counts as inactive.
  CUnitThumbView::SetEventActiveCheck([](const std::string& eventId) {
    CGameEventManager* events = CGlobalManager::GameEvent();
    return events && events->GetGameEventActive(eventId);
  });

  // Open can yield null, in which case nothing is shown; item and stageGoto have been moved away
  // by then.
  CUI_Utility::SetItemDetailOpener([](std::shared_ptr<CItemData> item, bool showDropPanel, std::function<void()> stageGoto) {
    if (CL_ItemInventoryPage_ItemDetail* popup =
            CL_ItemInventoryPage_ItemDetail::Open(std::move(item), showDropPanel, std::move(stageGoto)))
      popup->Show(true, true);
  });

  CUI_CostBox::SetPurchaseOffer(&cost_box_offer::PurchaseOffer);
}
