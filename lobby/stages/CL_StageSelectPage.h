#pragma once
// The stage select page at "Lobby/StageSelect": a shell that routes the rest of its address to a
// sub page (the campaign map "Main", "Event", "EventPass", "Tower" or a chapter's own sub page),
// loading each sub page's template on first use. It owns what the sub pages share: the stack of
// stage lists, the stage detail and explore pages, the map music, the event switch button and the
// 3D elements that other pages hide while they cover it.
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "lobby/shell/CLobbyPage_SubPageAsync.h"
#include "ui/widgets/IUI_AnimatedElement.h"
#include "lobby/stages/CL_StageSelectPage_StageListManager.h"
#include "lobby/stages/CL_StageSelect_EventBtn.h"
#include "ui/widgets/IUI_Button.h"

class IL_StageSelect_SubPageBase;

class CL_StageSelectPage : public CLobbyPage_SubPageAsync {
 public:
  struct URLParam {
    bool Animated = false;
    std::string LastChapterStageId;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, LastChapterStageId)};
    }
  };
  using PageCallback = std::function<void(CLobbyPageBase*)>;
  static constexpr const char* kSetupedKey = "CL_StageSelectPage_Setuped";
  static constexpr float kMusicFadeRate = 5.0f;
  static constexpr float kMusicSnap = 0.05f;

  CL_StageSelectPage();
  ~CL_StageSelectPage() override;

  static CL_StageSelectPage* Instance() { return instance_.Get(); }
  static bool IsInstanceExist() { return static_cast<bool>(instance_); }

  // Runs before the page's template is loaded; the page needs nothing then.
  static engine::IEnumerator PreSetUp();

  engine::AudioSource BGMAudioSource;
  engine::Ref<IL_StageSelect_SubPageBase> CurrentSubPage;
  engine::Ref<CL_StageSelect_EventBtn> EventBtn;
  engine::Ref<IUI_Button> EventPassBtn;
  engine::Ref<IUI_Button> TowerBtn;
  engine::Ref<CL_StageSelectPage_StageListManager> StageListManager;
  engine::Ref<engine::Transform> StageListOverlayRoot;
  std::string MainSubPageId = "_StageSelectSubPage_Main";
  std::string EventSubPageId = "_StageSelectSubPage_Event";
  std::string EventPassSubPageId = "_LobbySubSubPage_EventPass";
  std::string TowerSubPageId = "_StageSelectSubPage_Tower";
  std::string StageDetailId = "_StageSelect_StageDetail";
  std::string ExplorePageId = "_StageSelect_ExplorePage";
  engine::Ref<CLobbyPageBase> TeamFormationPage;
  engine::Ref<CLobbyPageBase> StageDetail;
  engine::Ref<CLobbyPageBase> ExplorePage;
  std::vector<engine::Ref<engine::Component>> stageSelect3D;
  float ToVolume = 1.0f;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool anim) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  void GoToPage(const std::string& url, std::shared_ptr<CSON> cson) { GoToSubPage(url, std::move(cson)); }
  void SetEventSwitchBtn(CL_StageSelect_EventBtn::EIconMode mode);
  void ShowEventSwitchBtn(bool show, bool anim);
  float StageListTopPadding() const;
  void StageListTopPadding(float value);
  float StageListRightPadding() const;
  void StageListRightPadding(float value);
  void HideAllStageList(bool anim);
  void ShowStageList(const std::string& name, std::shared_ptr<CL_StageSelect_StageList::Param> param, bool anim);
  void LoadStageDetailPage(PageCallback callback);
  void LoadExplorePage(PageCallback callback);
  void SetMapBGMVolume(float volume, bool anim);
  void AddStageSelect3D(IUI_AnimatedElement* element);
  void RemoveStageSelect3D(IUI_AnimatedElement* element);
  void ShowStageSelect3D(bool show, bool anim);

  const URLParam& Param() const { return _param; }
  bool IsShown() const { return _show; }
  bool DeferredBlurPending() const { return WaitForCameraBlurCor && !WaitForCameraBlurCor.IsDone(); }
  // The asset id of the sub page of a first segment; empty when none serves it.
  std::string SubPageAssetId(const std::string& segment) const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Bind();
  void SubPageStart();
  void HideForSubPage(bool anim);
  engine::IEnumerator DeferredBlur();
  engine::IEnumerator LoadPage(std::string assetId, engine::Ref<CLobbyPageBase>* slot, PageCallback callback);
  void LoadPageOnce(const std::string& assetId, engine::Ref<CLobbyPageBase>& slot, bool& loading, PageCallback callback);

  inline static engine::Ref<CL_StageSelectPage> instance_;
  bool _show = false;
  engine::Coroutine WaitForCameraBlurCor;
  URLParam _param;
  bool bound_ = false;
  bool stageDetailLoading_ = false;
  bool explorePageLoading_ = false;
  std::vector<PageCallback> pendingStageDetail_;
  std::vector<PageCallback> pendingExplore_;
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
  int32_t eventBtnHandle_ = 0;
  // The event pass and tower buttons with whether their chapter is open.
  std::vector<std::pair<engine::Ref<IUI_Button>, bool>> cornerButtons_;
};
