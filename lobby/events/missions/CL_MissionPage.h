#pragma once
// The mission page, drawn over the lobby: the player's missions under four tabs, finished ones
// first, each claimed from its row or all at once; a tab's mark tells it holds a claimable
// mission. The page remembers per player which missions were available already, so after a claim
// the regular missions it unlocked are scrolled to and unfolded one by one.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/Ease.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/events/missions/CL_MissionPage_MissionItem.h"
#include "lobby/events/missions/IMissionController.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "net/CGameServer_CGeneralServerItem.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/IUI_Button.h"

class CL_Mission_missionListItem;

class CL_MissionPage : public CLobbyPageBase, public IMissionController {
 public:
  static constexpr const char* URL = "Mission";
  static constexpr const char* OldMissionKey = "_MissionPage_OldMissions";
  static constexpr const char* kSetupedKey = "CL_MissionPage_Setuped";
  // The mission categories the page lists, by tab; the lobby's quest badge counts these only.
  static constexpr std::array<const char*, 4> Categories = {"REGULAR", "DAILY", "WEEKLY", "ACHIEVEMENT"};

  // The page's parameters.
  struct URLParam {
    bool Animated = false;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(URLParam, Animated)}; }
  };

  // Missions are the same when their ids are; two absent missions are the same, an absent and a
  // present one are not.
  struct MissionEqualityComparer {
    bool operator()(const std::shared_ptr<CMission>& a, const std::shared_ptr<CMission>& b) const {
      if (!a || !b) return !a && !b;
      return a->Id() == b->Id();
    }
    size_t operator()(const std::shared_ptr<CMission>& m) const { return m ? std::hash<std::string>()(m->Id()) : 0; }
  };

  // One entry of the claim's analytics record.
  struct TaskInfo {
    std::string task_id;
    std::string progress;
    TaskInfo() = default;
    TaskInfo(std::string taskId, std::string progressText) : task_id(std::move(taskId)), progress(std::move(progressText)) {}
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(TaskInfo, task_id), CLIENT_FIELD(TaskInfo, progress)}; }
  };

  // The lists every page shares: the missions not done at the last full fetch (and those found
  // after claims), the available ones among them, the ones to present as new.
  static CMissionManager::MissionList AllMissions;
  static CMissionManager::MissionList AllAvaliableMissions;
  static CMissionManager::MissionList NewMissions;
  static CMissionManager::MissionList CurrentMissions;
  static bool _donePreSetup;

  // Reads the player and the missions again and remembers every available one as seen.
  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;

  void ResetMissionList(const std::string& category, bool cleanCache);
  bool isMissionAttendable(CMission& mission) const;
  bool isMissionSubmittable(CMission& mission) const;
  void updateSubmitAllButton();

  void SubmitMissionWithUI(CL_MissionPage_MissionItem* row) override;
  // A row of the plain list claims the same way.
  void SubmitMissionWithUI(CL_Mission_missionListItem* row);
  void SubmitMission(const std::shared_ptr<CMission>& mission);
  void SubmitMissionList(const std::vector<std::shared_ptr<CMission>>& missions);
  void SubmitMissionListWithUI(const std::vector<CL_MissionPage_MissionItem*>& rows,
                               const std::vector<std::shared_ptr<CMission>>* missionsWithoutRows);
  // Every claimable mission of the four tabs, in one request.
  void SubmitAllMissions();
  void TryDoNewMissionAnimation(const CMissionManager::GetMissionClass& holder);
  static void UpdateNewMissions();
  std::vector<int32_t> GetNewMissionIndexesInScrollView() const;
  void InitSizeFactorOfMissionItems(const std::vector<int32_t>& indexes);

  // The seen-mission memory: the player's id followed by OldMissionKey.
  static std::string OldMissionPrefsKey();
  static void SaveOldMissionsToPrefs(const CMissionManager::MissionList& newMissions);
  static std::vector<std::string> LoadOldMissionFromPrefs();
  // The claim's analytics record: the progress of those of the missions whose ids were claimed.
  static CSON::CSONPtr MissionCompleteRecord(const std::vector<std::string>& ids,
                                             const std::vector<CGameServer::CGeneralServerItem>& rewards,
                                             const CMissionManager::MissionList& missions);

  engine::Ref<IUI_Button> SubmitAll;
  engine::Ref<engine::GameObject> SubmitAllDisabled;
  engine::Ref<IUI_Button> Block;
  engine::Ref<IUI_Button> Exit;
  engine::Ref<CL_MissionPage_ScrollView> missionList;
  engine::Ref<CUI_Tab> Tab;
  std::vector<engine::Ref<engine::GameObject>> TabNonFinishedBubbles;
  engine::Ref<engine::GameObject> noMission;
  engine::Ref<engine::RectTransform> ContentTrs;
  float ItemScrollDelay = 0.15f;
  float ItemScrollDuration = 0.25f;
  float ItemExpandDelay = 0.15f;
  float ItemExpandDuration = 0.25f;
  engine::Ease ItemExpandEasing = engine::Ease::OutCirc;
  float NextItemDelay = 0.25f;
  float NextTabDelay = 0.5f;
  float AnimationInverseSpeedFactor = 1.0f;
  float AnimationStartDelay = 0.75f;

  static constexpr auto Fields() {
    using C = CL_MissionPage;
    return record::FieldList{CLIENT_FIELD(C, SubmitAll),     CLIENT_FIELD(C, SubmitAllDisabled),
                             CLIENT_FIELD(C, Block),         CLIENT_FIELD(C, Exit),
                             CLIENT_FIELD(C, missionList),   CLIENT_FIELD(C, Tab),
                             CLIENT_FIELD(C, TabNonFinishedBubbles), CLIENT_FIELD(C, noMission),
                             CLIENT_FIELD(C, ContentTrs),    CLIENT_FIELD(C, ItemScrollDelay),
                             CLIENT_FIELD(C, ItemScrollDuration), CLIENT_FIELD(C, ItemExpandDelay),
                             CLIENT_FIELD(C, ItemExpandDuration), CLIENT_FIELD(C, NextItemDelay),
                             CLIENT_FIELD(C, NextTabDelay),  CLIENT_FIELD(C, AnimationStartDelay)};
  }

  const std::string& currentCategory() const { return currentCategory_; }
  const std::vector<std::string>& newlySubmittedMissionList() const { return newlySubmittedMissionList_; }
  // The rows' models of the shown tab, in list order.
  const std::vector<std::shared_ptr<CL_MissionPage_MissionItemData>>& Models() const { return models_; }
  // The presentation runs (the background does not close the page meanwhile).
  bool IsPresenting() const { return presenting_; }

  engine::IEnumerator DoAllMissionShowAnimation(std::optional<float> inverseSpeedFactor);
  engine::IEnumerator DoMissionShowAnimation(int32_t tabIndex);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static engine::IEnumerator SubmitMissionListInner(engine::Ref<CL_MissionPage> page, std::vector<std::string> ids);
  static engine::IEnumerator WaitForCameraBlur(float time);
  static engine::IEnumerator FirstTab(engine::Ref<CL_MissionPage> page);
  void BindViews();
  void OnTabChanged(int32_t index);

  std::string currentCategory_ = "REGULAR";
  std::vector<std::string> newlySubmittedMissionList_;
  std::vector<std::shared_ptr<CL_MissionPage_MissionItemData>> models_;
  engine::Coroutine BlurCor;
  engine::Coroutine preSetUp_;
  bool presenting_ = false;
  int tabSubscription_ = 0;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> pressSubscriptions_;
};
