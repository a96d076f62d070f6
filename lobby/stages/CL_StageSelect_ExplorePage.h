#pragma once
// The explore page: one exploration base ("branch") with its level and the build or level-up
// action, the time left of a running level-up, and its work slots with the units out on works;
// the actions on works (add, cancel, boost, collect, collect and send again) and on all ended
// works at once. Every change goes through the player's branch module or the level-up request;
// the page re-reads and redraws.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CBranchData.h"
#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/stages/CL_StageSelect_ExplorePage_WorkListItem.h"
#include "player/CPlayerInfo_CBranch.h"
#include "lobby/scene3d/CL_ExpeditionHouseUIPrefab.h"
#include "ui/widgets/CUI_ItemListBasic.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_ExplorePage_WorkList : public CUI_ItemListBasic<CL_StageSelect_ExplorePage_WorkListItem> {
 public:
  static constexpr float kItemStep = 290.0f;
  // Shows that many slots, one under the other.
  std::vector<CL_StageSelect_ExplorePage_WorkListItem*> ShowSlots(int32_t count);

 protected:
  void Awake() override;
};

class CL_StageSelect_ExplorePage : public CLobbyPageBase {
 public:
  using Work = CPlayerInfo::CBranch::CWorkSchemeData;
  using EMode = CL_StageSelect_ExplorePage_WorkListItem::EMode;
  using EEvent = CL_StageSelect_ExplorePage_WorkListItem::EEvent;
  static constexpr float kReenableSeconds = 0.41f;
  static constexpr const char* DEFAULT_BRANCH = "_Branch_01";
  static constexpr const char* BOOST_COUNT_FLAG = "_Flag_ExploreBoostCount";

  struct URLParam {
    std::string BranchId = DEFAULT_BRANCH;
    bool Animated = false;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, BranchId), CLIENT_FIELD(URLParam, Animated)};
    }
  };

  engine::Ref<CL_StageSelect_ExplorePage_WorkList> Worklist;
  engine::Ref<engine::Text> ExploreCountText;
  engine::Ref<IUI_Button> LevelUpBtn;
  engine::Ref<IUI_Button> LevelUpBtnDisabled;
  engine::Ref<engine::GameObject> LevelUpLock;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> LevelUpTime;
  engine::Ref<engine::Text> LevelUpText;
  engine::Ref<IUI_Button> CollectAllBtn;
  engine::Ref<IUI_Button> CollectAllBtnDisabled;
  engine::Ref<IUI_Button> ResendAllBtn;
  engine::Ref<IUI_Button> ResendAllBtnDisabled;
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::GameObject> Block;
  engine::Ref<engine::ScrollRect> ScrollRect;
  // The house icon: the atlas sprite HouseIconPrefix + level, from the common atlas unless the
  // page is given another.
  std::shared_ptr<CUI_SpriteAtlasCache> SpriteAtlas;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> HouseAssigner;
  std::string HouseIconPrefix;
  engine::Ref<engine::Text> DescText;
  // The animated house, when the page has one.
  engine::Ref<CL_ExpeditionHouseUIPrefab> ExpeditionHouseUIPrefab;
  // The work scheme list, when the page has one.
  engine::Ref<CLobbyPageBase> WorkListPage;
  engine::Event<> OnCollectFinishedCompletely;

  static constexpr const char* HOUSE_ATLAS = "common";
  static constexpr const char* HOUSE_LOOK_PREFIX = "CL_ExpeditionHouseUIPrefab_PerChapterDataSO_";
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_StageSelect_ExplorePage, HouseIconPrefix)};
  }
  // The house icon's sprite name for a level.
  static std::string HouseIconName(const std::string& prefix, int32_t level) { return prefix + std::to_string(level); }

  int32_t branchLevel = 0;
  std::string branchId;
  std::shared_ptr<CBranchData> branchData;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  void BuildPage(const std::string& id);
  void SetLevel();
  void SetWorkList();
  void OnLevelUpPressed(bool disabledTwin);
  engine::IEnumerator LevelUpCor();
  engine::IEnumerator CollectAllWorks(std::optional<std::vector<Work>> works, bool sendAgain);
  engine::IEnumerator CancelWork(Work work);
  engine::IEnumerator BoostWork(Work work);
  engine::IEnumerator ReenableContent();

  // The player's record of the shown branch (an empty one without a record).
  std::shared_ptr<CPlayerInfo::CBranch::CBranchData> Record() const;
  // The slot modes the list shows for a record and a row: the record's works earliest end
  // first, then the free slots of its level, then the locked ones up to the row's top level.
  static std::vector<EMode> SlotModes(const CPlayerInfo::CBranch::CBranchData& record, const CBranchData& row);
  static std::vector<Work> WorksByEnd(const CPlayerInfo::CBranch::CBranchData& record);

 protected:
  void Awake() override { Bind(); }
  void Update() override;

 private:
  void Bind();
  void OnSlotEvent(EEvent e, const std::optional<Work>& work, EMode mode);
  void Start(engine::IEnumerator task);
  bool AnyEnded() const;
  bool bound_ = false;
  int32_t reenableSerial_ = 0;
};
