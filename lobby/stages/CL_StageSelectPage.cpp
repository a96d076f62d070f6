#include "lobby/stages/CL_StageSelectPage.h"

#include <algorithm>

#include "assets/CStaticAssetLoaderPool.h"
#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/ui/Mask.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/IL_StageSelect_SubPageBase.h"
#include "services/audio/CB_BGMControl.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelectPage);

namespace {
std::shared_ptr<CSON> AnimatedParam() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  return cson;
}
}  // namespace

CL_StageSelectPage::CL_StageSelectPage() = default;
CL_StageSelectPage::~CL_StageSelectPage() = default;

engine::IEnumerator CL_StageSelectPage::PreSetUp() { co_return; }

void CL_StageSelectPage::Awake() {
  instance_ = engine::Ref<CL_StageSelectPage>(this);
  Bind();
}

void CL_StageSelectPage::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  if (CL_StageSelect_EventBtn* btn = EventBtn.Get()) btn->OnPressed.Remove(eventBtnHandle_);
  if (instance_.Get() == this) instance_ = nullptr;
}

void CL_StageSelectPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(StageListManager, root, "StageListArea/StageListManager");
  TemplateViews::Bind(EventBtn, root, "EventBtn");
  if (!EventPassBtn && root->Find("EventPassBtn"))
    EventPassBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "EventPassBtn"));
  if (!TowerBtn && root->Find("TowerBtn")) TowerBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "TowerBtn"));
  if (!StageListOverlayRoot)
    if (engine::Transform* t = root->Find("StageListOverlayRoot")) {
      StageListOverlayRoot = engine::Ref<engine::Transform>(t);
      // A hidden overlay slides off to the side: the root clips it to its own area, so it never
      // shows over the stage lists or the pages opened from them.
      TemplateViews::On<engine::Mask>(root, "StageListOverlayRoot")->showMaskGraphic(false);
    }
  if (!SubPageParent)
    if (engine::Transform* t = root->Find("SubPages")) SubPageParent = engine::Ref<engine::Transform>(t);
}

std::string CL_StageSelectPage::SubPageAssetId(const std::string& segment) const {
  if (segment == "Event") return EventSubPageId;
  if (segment == "Main") return MainSubPageId;
  if (segment == "EventPass") return EventPassSubPageId;
  if (segment == "Tower") return TowerSubPageId;
  if (segment.empty()) return {};
  // Any other segment may name a chapter, or be an address of the main page ("Stage", "Chapter",
  // "StageDetail", "Explore") that is handed on to it: looked up among the rows, so an address is
  // not reported as a chapter the table lacks.
  std::shared_ptr<CB_ChapterData> chapter;
  for (const auto& row : CDatabase::Chapter().GetAllData())
    if (row && row->RowId() == segment) {
      chapter = row;
      break;
    }
  if (!chapter || !chapter->m_param()->ContainsKey("StageSelectSubPageId")) return {};
  return chapter->m_param()->GetString("StageSelectSubPageId", "");
}

void CL_StageSelectPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  gameObject()->SetActive(true);
  CLobbyPageBase::Go(parent, url, cson);
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  if (!_param.Animated || cson->GetBoolean(kSetupedKey, false)) {
    CameraBlur(0.0f, kDefaultBlurFrames);
  } else {
    if (WaitForCameraBlurCor) StopCoroutine(WaitForCameraBlurCor);
    WaitForCameraBlurCor = StartCoroutine(DeferredBlur());
  }
  // The history holds this same object: coming back through it counts as a repeated entry.
  cson->SetBoolean(kSetupedKey, true);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (auto* loaded = dynamic_cast<IL_StageSelect_SubPageBase*>(GetSubPage(first))) {
    HideForSubPage(_param.Animated);
    CurrentSubPage = engine::Ref<IL_StageSelect_SubPageBase>(loaded);
    SubPageStart();
    loaded->Go(CUI_URL::CombineUrl(parent, first), rest, cson);
    return;
  }
  const std::string assetId = SubPageAssetId(first);
  if (assetId.empty()) {
    // A chapter without a sub page of its own is shown by the main page. This address's own entry
    // gives way to the main page's; with no page before it in the history (a tutorial empties the
    // history and comes straight here) going back would open the home and its panels over this
    // page for a moment, so the entry is only dropped.
    const std::string target = CUI_URL::CombineUrl(CUI_URL::CombineUrl(parent, "Main"), url);
    auto* history = CLobbyManager::History();
    if (history && history->LastUrl().url.empty())
      history->RemoveLast();
    else if (CLobbyManager* lobby = CLobbyManager::Instance())
      lobby->UrlBack();
    CUI_URL::Go(target, cson);
    return;
  }
  CLobbyManager* lobby = CLobbyManager::Instance();
  engine::Ref<CL_StageSelectPage> self(this);
  const bool animated = _param.Animated;
  auto load = LoadSubPageAndGoAsync(
      url, assetId, cson,
      [self](CLobbyPageBase* page) {
        CL_StageSelectPage* p = self.Get();
        if (!p) return;
        p->CurrentSubPage = engine::Ref<IL_StageSelect_SubPageBase>(dynamic_cast<IL_StageSelect_SubPageBase*>(page));
        p->SubPageStart();
      },
      nullptr,
      [self, animated](CLobbyPageBase*) {
        if (CL_StageSelectPage* p = self.Get()) p->HideForSubPage(animated);
      });
  if (lobby)
    lobby->StartCoroutine(std::move(load));
  else
    StartCoroutine(std::move(load));
}

void CL_StageSelectPage::SubPageStart() {
  IL_StageSelect_SubPageBase* sub = CurrentSubPage.Get();
  if (!sub) return;
  sub->SetStageSelectPage(this);
  if (IL_StageSelect_StageListOverlay* overlay = sub->GetStageListOverlay()) {
    if (engine::Transform* root = StageListOverlayRoot.Get()) {
      overlay->transform()->SetParent(root, false);
      overlay->transform()->SetAsLastSibling();
    }
  }
}

engine::IEnumerator CL_StageSelectPage::DeferredBlur() {
  co_yield nullptr;
  co_yield engine::WaitForSeconds(1.0f);
  if (_show) CameraBlur(0.0f, kDefaultBlurFrames);
}

void CL_StageSelectPage::Show(bool show, bool anim) {
  Bind();
  if (show) gameObject()->SetActive(true);
  if (CLobbyPageBase* p = TeamFormationPage.Get()) p->Show(false, anim);
  if (CLobbyPageBase* p = StageDetail.Get()) p->Show(false, anim);
  if (CLobbyPageBase* p = ExplorePage.Get()) p->Show(false, anim);
  SubPageShow(false, anim);
  // The event switch and the corner buttons go with the page: a sub page that routes past this
  // hide brings them back where it wants them (the main map and the event page do, the event
  // pass lays its passes where they stand and leaves them away).
  ShowEventSwitchBtn(show, anim);
  HideAllStageList(anim);
  if (show) {
    SetMapBGMVolume(1.0f, anim);
    if (CB_BGMControl* bgm = CB_BGMControl::Instance()) bgm->SetVolume(0.0f, anim);
    if (!_show) BGMAudioSource.Play();
  } else {
    if (WaitForCameraBlurCor) StopCoroutine(WaitForCameraBlurCor);
    WaitForCameraBlurCor = {};
    SetMapBGMVolume(0.0f, anim);
    if (CB_BGMControl* bgm = CB_BGMControl::Instance()) bgm->SetVolume(1.0f, anim);
    // Hidden by the lobby: nothing of the page stays on the screen. Routing makes it active again.
    gameObject()->SetActive(false);
  }
  _show = show;
}

void CL_StageSelectPage::HideForSubPage(bool anim) {
  // The sub page shows its own parts inside the page, so the page's object stays active.
  Show(false, anim);
  gameObject()->SetActive(true);
}

void CL_StageSelectPage::SetMapBGMVolume(float volume, bool anim) {
  if (!anim) BGMAudioSource.volume = volume;
  ToVolume = volume;
}

void CL_StageSelectPage::Update() {
  float& v = BGMAudioSource.volume;
  if (v == ToVolume) return;
  const float remaining = ToVolume - v;
  if (std::abs(remaining) < kMusicSnap) {
    v = ToVolume;
    return;
  }
  v += remaining * std::clamp(engine::Time::deltaTime() * kMusicFadeRate, 0.0f, 1.0f);
}

engine::IEnumerator CL_StageSelectPage::SetUp() {
  Bind();
  engine::Ref<CL_StageSelectPage> self(this);
  if (CL_StageSelect_EventBtn* btn = EventBtn.Get()) {
    eventBtnHandle_ = btn->OnPressed.Add([self](CL_StageSelect_EventBtn*, CL_StageSelect_EventBtn::EIconMode mode) {
      CL_StageSelectPage* p = self.Get();
      if (!p) return;
      if (auto* history = CLobbyManager::History()) history->Clear();
      p->GoToSubPage(mode == CL_StageSelect_EventBtn::EIconMode::EVENT ? "Event" : "Main", AnimatedParam());
    });
  }
  auto chapterButton = [this, self](engine::Ref<IUI_Button>& ref, const char* chapterId, const char* subUrl) {
    IUI_Button* b = ref.Get();
    if (!b) return;
    b->gameObject()->SetActive(false);
    auto chapter = CDatabase::Chapter().GetData(chapterId);
    const bool open = chapter && chapter->Available();
    if (open) b->gameObject()->SetActive(true);
    cornerButtons_.emplace_back(ref, open);
    const std::string sub = subUrl;
    subscriptions_.emplace_back(ref, b->OnPressed.Add([self, sub](IUI_Button*) {
      if (CL_StageSelectPage* p = self.Get()) p->GoToSubPage(sub, AnimatedParam());
    }));
  };
  cornerButtons_.clear();
  chapterButton(EventPassBtn, "_Chapter_EventPass", "EventPass");
  chapterButton(TowerBtn, "_Chapter_Tower", "Tower");
  co_return;
}

void CL_StageSelectPage::SetEventSwitchBtn(CL_StageSelect_EventBtn::EIconMode mode) {
  if (CL_StageSelect_EventBtn* btn = EventBtn.Get()) btn->SetIcon(mode);
}
void CL_StageSelectPage::ShowEventSwitchBtn(bool show, bool anim) {
  if (CL_StageSelect_EventBtn* btn = EventBtn.Get()) btn->Show(show, anim);
  // The corner buttons to the event pass and the tower stand with the event switch: the views
  // that hide it (the stage detail, the team formation) would otherwise lie under them.
  for (auto& [ref, open] : cornerButtons_)
    if (IUI_Button* b = ref.Get()) b->gameObject()->SetActive(open && show);
}

float CL_StageSelectPage::StageListTopPadding() const { return StageListManager ? StageListManager->TopPadding() : 0.0f; }
void CL_StageSelectPage::StageListTopPadding(float value) {
  if (StageListManager) StageListManager->TopPadding(value);
}
float CL_StageSelectPage::StageListRightPadding() const { return StageListManager ? StageListManager->RightPadding() : 0.0f; }
void CL_StageSelectPage::StageListRightPadding(float value) {
  if (StageListManager) StageListManager->RightPadding(value);
}

void CL_StageSelectPage::HideAllStageList(bool anim) {
  if (CL_StageSelectPage_StageListManager* m = StageListManager.Get()) m->HideAllStageList(anim);
  if (IL_StageSelect_SubPageBase* sub = CurrentSubPage.Get())
    if (IL_StageSelect_StageListOverlay* overlay = sub->GetStageListOverlay()) overlay->Show(false, anim);
}

void CL_StageSelectPage::ShowStageList(const std::string& name, std::shared_ptr<CL_StageSelect_StageList::Param> param,
                                       bool anim) {
  if (CL_StageSelectPage_StageListManager* m = StageListManager.Get())
    m->ShowStageList(name, std::move(param), anim, _param.LastChapterStageId);
  if (IL_StageSelect_SubPageBase* sub = CurrentSubPage.Get())
    if (IL_StageSelect_StageListOverlay* overlay = sub->GetStageListOverlay()) overlay->Show(true, anim);
}

engine::IEnumerator CL_StageSelectPage::LoadPage(std::string assetId, engine::Ref<CLobbyPageBase>* slot, PageCallback callback) {
  engine::Ref<CL_StageSelectPage> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto loader = CStaticAssetLoaderPool<engine::ObjectTemplate>::Get();
  co_yield loader->GetAsset(assetId, true);
  CLobbyPageBase* page = nullptr;
  if (loader->obj && self) {
    engine::GameObject* made = loader->obj->Instantiate(SubPageParent ? SubPageParent.Get() : transform());
    page = made ? made->GetComponent<CLobbyPageBase>() : nullptr;
    if (!page) {
      engine::Debug::LogError("[CL_StageSelectPage] template " + assetId + " holds no lobby page");
      if (made) engine::Object::Destroy(made);
    } else {
      *slot = engine::Ref<CLobbyPageBase>(page);
      page->Show(true, false);
      page->Show(false, false);
      co_yield page->SetUp();
    }
  }
  CStaticAssetLoaderPool<engine::ObjectTemplate>::Release(loader);
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (self && callback) callback(slot->Get());
}

void CL_StageSelectPage::LoadPageOnce(const std::string& assetId, engine::Ref<CLobbyPageBase>& slot, bool& loading,
                                      PageCallback callback) {
  if (slot) {
    if (callback) callback(slot.Get());
    return;
  }
  std::vector<PageCallback>& pending = &slot == &StageDetail ? pendingStageDetail_ : pendingExplore_;
  if (callback) pending.push_back(std::move(callback));
  // A second request while the first load runs waits for that load instead of starting another.
  if (loading) return;
  loading = true;
  engine::Ref<CL_StageSelectPage> self(this);
  bool* flag = &loading;
  std::vector<PageCallback>* queue = &pending;
  StartCoroutine(LoadPage(assetId, &slot, [self, flag, queue](CLobbyPageBase* page) {
    if (!self) return;
    *flag = false;
    std::vector<PageCallback> callbacks;
    callbacks.swap(*queue);
    if (!page) return;
    for (auto& cb : callbacks) cb(page);
  }));
}

void CL_StageSelectPage::LoadStageDetailPage(PageCallback callback) {
  LoadPageOnce(StageDetailId, StageDetail, stageDetailLoading_, std::move(callback));
}
void CL_StageSelectPage::LoadExplorePage(PageCallback callback) {
  LoadPageOnce(ExplorePageId, ExplorePage, explorePageLoading_, std::move(callback));
}

void CL_StageSelectPage::AddStageSelect3D(IUI_AnimatedElement* element) {
  // Elements are scene components, held weakly: one destroyed without removing itself is skipped.
  auto* component = dynamic_cast<engine::Component*>(element);
  if (!component) return;
  for (const auto& e : stageSelect3D)
    if (e.Get() == component) return;
  stageSelect3D.emplace_back(component);
}
void CL_StageSelectPage::RemoveStageSelect3D(IUI_AnimatedElement* element) {
  auto* component = dynamic_cast<engine::Component*>(element);
  std::erase_if(stageSelect3D, [component](const engine::Ref<engine::Component>& e) { return !e || e.Get() == component; });
}
void CL_StageSelectPage::ShowStageSelect3D(bool show, bool anim) {
  for (const auto& e : stageSelect3D)
    if (auto* element = dynamic_cast<IUI_AnimatedElement*>(e.Get())) element->Show(show, anim);
}
