/*
 * Declares the state that loading, display and claiming share. PreSetUp fills the mission lists,
 * SetUp picks the category, and ResetMissionList turns the two into rows. Claims and the
 * new-mission animation work on the same lists from coroutines, so the rows can change between
 * frames.
 */
#pragma once
// The mission list of an event page: the missions of one category, claimable ones first, each
// claimed from its row or all at once; missions that opened since the player last saw the list
// are presented as new. It uses the mission page's rows and is their mission controller.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/Ease.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/events/missions/CL_MissionPage_MissionItem.h"
#include "lobby/events/missions/IMissionController.h"
#include "ui/widgets/IUI_Button.h"

class MissionList : public engine::MonoBehaviour, public IMissionController {
 public:
  // This category and the key below address the stored ids of seen missions; with either changed,
  // a player's earlier record is no longer found.
  static constexpr const char* OLD_MISSION_CATEGORY = "EventDuties";
  static constexpr const char* OLD_MISSION_KEY = "OldMissions";

  engine::Ref<engine::GameObject> NoMission;
  engine::Ref<engine::RectTransform> ContentTrs;
  engine::Ref<CL_MissionPage_ScrollView> MissionScrollView;
  engine::Ref<engine::GameObject> NonFinishedBubble;
  engine::Ref<IUI_Button> _submitAllButton;
  // Takes the place of _submitAllButton while no mission among the rows can be claimed.
  engine::Ref<engine::GameObject> _submitAllButtonDisabled;
  float ItemScrollDelay = 0.15f;
  float ItemScrollDuration = 0.25f;
  float ItemExpandDelay = 0.15f;
  float ItemExpandDuration = 0.25f;
  engine::Ease ItemExpandEasing = engine::Ease::OutCirc;
  float NextItemDelay = 0.25f;
  // Changes while an animation runs: a press on its loading box lowers it, and
  // DoAllMissionShowAnimation puts the old value back at the end.
  float AnimationInverseSpeedFactor = 1.0f;
  float AnimationStartDelay = 0.75f;
  // While set, SubmitMissionWithUI returns before it claims anything.
  bool DisableMissionSubmit = false;

  static constexpr auto Fields() {
    using C = MissionList;
    return record::FieldList{CLIENT_FIELD(C, NoMission),        CLIENT_FIELD(C, ContentTrs),
                             CLIENT_FIELD(C, MissionScrollView), CLIENT_FIELD(C, NonFinishedBubble),
                             CLIENT_FIELD(C, _submitAllButton), CLIENT_FIELD(C, _submitAllButtonDisabled)};
  }

  engine::IEnumerator PreSetUp();
  void SetUp(const std::string& category);
  void Reset();
  void ResetMissionList(const std::string& category, bool cleanCache);
  void SubmitMissionWithUI(CL_MissionPage_MissionItem* row) override;
  void SubmitMission(const std::shared_ptr<CMission>& mission);
  void SubmitMissionList(const std::vector<std::shared_ptr<CMission>>& missions);
  void SubmitAllMission();
  void UpdateSubmitAllButton();
  void UpdateNewMissions();
  void TryDoNewMissionAnimation(const CMissionManager::GetMissionClass& holder);
  std::vector<int32_t> GetNewMissionIndexesInScrollView() const;
  void InitSizeFactorOfMissionItems(const std::vector<int32_t>& indexes);
  engine::IEnumerator DoAllMissionShowAnimation(std::optional<float> inverseSpeedFactor);
  engine::IEnumerator DoMissionShowAnimation(int32_t tabIndex);
  // The argument names the missions to leave out, not the ones to save.
  void SaveOldMissionsToPrefs(const CMissionManager::MissionList& missions);
  std::vector<std::string> LoadOldMissionFromPrefs() const;
  bool IsMissionAttendable(CMission& mission) const;
  bool IsMissionSubmittable(CMission& mission) const;

  const std::vector<std::shared_ptr<CMission>>& CurrentMissions() const { return _currentMissions; }
  const std::vector<std::shared_ptr<CL_MissionPage_MissionItemData>>& Models() const { return models_; }
  const std::string& Category() const { return _category; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // Static and given a Ref, because a global manager runs the coroutine and it can outlive this
  // list.
  static engine::IEnumerator SubmitMissionListInner(engine::Ref<MissionList> list, std::vector<std::string> ids);
  static engine::IEnumerator WaitAndBuild(engine::Ref<MissionList> list);
  void BindScrollView();

  // _allMissions is the source. The others hold the available missions, those not yet presented to
  // the player, and those shown as rows, in row order.
  CMissionManager::MissionList _allMissions, _allAvailableMissions, _newMissions, _currentMissions;
  // Ids of claims started here, added before the server answers.
  std::vector<std::string> _newlySubmittedMissionList;
  std::string _category;
  // Index for index, these models hold the same missions as _currentMissions.
  std::vector<std::shared_ptr<CL_MissionPage_MissionItemData>> models_;
  // 0 while no handler is attached to the button.
  int submitAllSubscription_ = 0;
};
