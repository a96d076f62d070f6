#pragma once
// The event schedule panel of the event page: the weekly events and the weekly material events,
// two lists of chapters named by the content, filled on the first show and kept after.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/stages/CL_StageSelect_EventTimeList_ScrollView.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_EventTimeList : public engine::MonoBehaviour {
 public:
  using Model = CL_StageSelect_EventTimeList_ChapterInfo_ItemModel;

  std::vector<std::string> weekly_chapterID;
  std::vector<std::string> weeklyMat_chapterID;
  engine::Ref<CL_StageSelect_EventTimeList_ScrollView> weeklyContent;
  engine::Ref<CL_StageSelect_EventTimeList_ScrollView> weeklyMatContent;
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<IUI_Button> closeBtn;
  engine::Ref<IUI_Button> blackCloseBtn;
  static constexpr auto Fields() {
    using L = CL_StageSelect_EventTimeList;
    return record::FieldList{CLIENT_FIELD(L, weekly_chapterID), CLIENT_FIELD(L, weeklyMat_chapterID),
                             CLIENT_FIELD(L, weeklyContent),    CLIENT_FIELD(L, weeklyMatContent),
                             CLIENT_FIELD(L, Transition),       CLIENT_FIELD(L, closeBtn),
                             CLIENT_FIELD(L, blackCloseBtn)};
  }

  // Raised by either close button; the owner hides the panel.
  std::function<void()> OnExit;

  void Show(bool show, bool anim);
  void Setup();

  // The chapters of the ids in order, up to the first id that names no chapter.
  static std::vector<std::shared_ptr<Model>> ModelsOf(const std::vector<std::string>& ids);

  bool IsSetup() const { return _isSetup; }
  const std::vector<std::shared_ptr<Model>>& WeeklyModels() const { return weeklyModels_; }
  const std::vector<std::shared_ptr<Model>>& WeeklyMatModels() const { return weeklyMatModels_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  bool _isSetup = false;
  bool bound_ = false;
  int closeHandle_ = 0;
  int blackCloseHandle_ = 0;
  std::vector<std::shared_ptr<Model>> weeklyModels_;
  std::vector<std::shared_ptr<Model>> weeklyMatModels_;
};
