/*
 * Picks one character from the host chapter's parameters, puts its picture and the event logo on
 * the view, and keeps the character talking. Two flows run side by side: Start hooks the buttons
 * and begins the speaking loop, while SetUp fills in the character entry which that loop reads.
 * They meet in that entry and its flag, so either may come first. SetUp can wait over several
 * frames for its loads, so code that touches the page after a load must first check that the page
 * still exists.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventEntryPageSimple.h"

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/math/CTransformExtension.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Random.h"
#include "engine/loop/YieldInstruction.h"
#include "data/CB_UnitAsset.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/IL_StageSelect_3DMapEventPage.h"
#include "data/CLocalizationManager.h"
#include "assets/loading/CSpriteAsset.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventEntryPageSimple);

namespace {

// The host chapter's characters, as the chapter parameters hold them.
struct EventEntryUnitList {
  std::vector<CL_StageSelect_EventEntryPageSimple::CEntryUnitData> EntryUnitData;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(EventEntryUnitList, EntryUnitData)}; }
};

}  // namespace

std::shared_ptr<CB_ChapterData> CL_StageSelect_EventEntryPageSimple::HostChapterData() const {
  // Null for an empty id, without asking the database; callers must also expect null.
  return HostChapterId.empty() ? nullptr : CDatabase::Chapter().GetData(HostChapterId);
}

IL_StageSelect_3DMapEventPage* CL_StageSelect_EventEntryPageSimple::EventPage() const { return eventPage.Get(); }

void CL_StageSelect_EventEntryPageSimple::Start() {
  dialogTask_ = StartCoroutine(AutoEntryDialog());
  engine::Ref<CL_StageSelect_EventEntryPageSimple> self(this);
  for (const ButtonSetting& setting : Buttons) {
    IUI_Button* button = setting.Button.Get();
    if (!button) continue;
    // Copied into the handler, which runs long after this loop has ended. ButtonCallback is
    // instead read at the press, so the owner may set it after Start.
    const std::string eventName = setting.CallbackEventName;
    button->OnPressed.Add([self, eventName](IUI_Button* pressed) {
      CL_StageSelect_EventEntryPageSimple* page = self.Get();
      if (page && page->ButtonCallback) page->ButtonCallback(pressed, eventName);
    });
  }
  if (IUI_Button* play = PlayDialogBtn.Get())
    play->OnPressed.Add([self](IUI_Button*) {
      if (CL_StageSelect_EventEntryPageSimple* page = self.Get()) page->RestartDialog();
    });
}

// The new loop speaks at once and counts its wait from zero, wherever the old one stood.
void CL_StageSelect_EventEntryPageSimple::RestartDialog() {
  // The running loop stops first, so two quick presses never leave two loops speaking.
  if (dialogTask_) StopCoroutine(dialogTask_);
  dialogTask_ = engine::Coroutine();
  dialogTask_ = StartCoroutine(AutoEntryDialog());
}

void CL_StageSelect_EventEntryPageSimple::EntryDialog() {
  // The empty check also protects the pick below, which needs at least one line to index.
  if (!hasEntryUnit_ || _currentEntryUnitData.Dialog.empty()) return;
  CUI_Dialog* bubble = Dialog.Get();
  if (!bubble) return;
  const std::vector<std::string>& lines = _currentEntryUnitData.Dialog;
  // The upper bound is exclusive: three lines give 0, 1 or 2. Picks are independent, so a line may
  // come twice running.
  const int32_t pick = engine::Random::Range(0, static_cast<int32_t>(lines.size()));
  // With the default times the bubble stays 4 seconds of each 5 second round, leaving a gap of
  // about 1 second.
  bubble->Show(CLocalizationManager::GetString(_currentEntryUnitData.UnitName), CLocalizationManager::GetString(lines[pick]),
               DialogStayTime);
}

engine::IEnumerator CL_StageSelect_EventEntryPageSimple::AutoEntryDialog() {
  for (;;) {
    EntryDialog();
    // Made anew each round, so a changed DialogWaitTime counts from the next wait.
    co_yield std::make_shared<engine::WaitForSecondsRealtime>(DialogWaitTime);
  }
}

void CL_StageSelect_EventEntryPageSimple::Show(bool show, bool anim) {
  // Holds the last request, not whether the transition has finished.
  _isShow = show;
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
  if (IL_StageSelect_EventEntryPage_Logo* logo = Logo.Get()) logo->Show(show, anim);
  if (CL_StageSelect_EventEntryPage_StageButton* button = stageButton.Get()) {
    std::shared_ptr<CB_ChapterData> host = HostChapterData();
    // Looked up again on each call, hiding included; no host or no "StageEvent" gives empty text.
    button->Setup(host ? host->m_param()->GetString("StageEvent", "") : std::string());
  }
}

engine::IEnumerator CL_StageSelect_EventEntryPageSimple::SetUp(IL_StageSelect_3DMapEventPage* page) {
  engine::Ref<CL_StageSelect_EventEntryPageSimple> self(this);
  eventPage = engine::Ref<IL_StageSelect_3DMapEventPage>(page);

  // The character: one entry of the host chapter's list, at random. An empty list shows no
  // character and speaks nothing.
  EventEntryUnitList list;
  // Without a host the list stays empty and takes the same error path as a chapter with no
  // characters.
  if (std::shared_ptr<CB_ChapterData> host = HostChapterData()) CSON::ToObject(*host->m_param(), list);
  if (list.EntryUnitData.empty()) {
    CLog::Error("Event entry view has no character: " + HostChapterId);
  } else {
    const int32_t pick = engine::Random::Range(0, static_cast<int32_t>(list.EntryUnitData.size()));
    _currentEntryUnitData = list.EntryUnitData[pick];
    // Set before the picture loads, so the character can already speak, and still does if its unit
    // or picture is missing.
    hasEntryUnit_ = true;
    std::shared_ptr<CB_Database_UnitData> unit = CDatabase::Unit().GetData(_currentEntryUnitData.UnitId);
    if (!unit) {
      CLog::Error("Unit data not found : " + _currentEntryUnitData.UnitId);
    } else {
      std::shared_ptr<CB_UnitAsset> asset = unit->UnitAsset();
      const std::string pictureId = asset ? asset->FullImageAssetId : std::string();
      // Shared with the callback, which could otherwise write into a finished coroutine's locals
      // if it answered late.
      auto picture = std::make_shared<std::shared_ptr<CSpriteAsset>>();
      auto answered = std::make_shared<bool>(false);
      CPerSceneCacheQueueHelper<CSpriteAsset> request(pictureId, [picture, answered](std::shared_ptr<CSpriteAsset> a) {
        *picture = std::move(a);
        *answered = true;
      });
      // The wait below also stops when the load ends without an answer; the picture is then null
      // and set-up goes on to the logo.
      request.Load();
      while (!*answered && !request.IsLoadEnded()) co_yield nullptr;
      if (!self) co_return;
      CUI_UGUIAtlasSpriteAssigner* image = CharImage.Get();
      if (*picture && image) {
        image->SetSprite((*picture)->Image);
        // The picture asset carries its own position, scale and rotation for this view.
        const CSpriteAsset::PointData& point = (*picture)->GetPointTransform("EventEntryPage");
        engine::Transform* t = image->transform();
        t->localPosition(point.Position);
        t->localScale(point.Scale);
        t->localEulerAngles(point.Rotation);
      } else if (!*picture) {
        CLog::Error("Event character picture did not load: " + pictureId);
      }
    }
  }

  if (LogoAssetId.empty()) co_return;
  auto logoTemplate = std::make_shared<std::shared_ptr<engine::ObjectTemplate>>();
  auto logoAnswered = std::make_shared<bool>(false);
  CPerSceneCacheQueueHelper<engine::ObjectTemplate> logoRequest(
      LogoAssetId, [logoTemplate, logoAnswered](std::shared_ptr<engine::ObjectTemplate> t) {
        *logoTemplate = std::move(t);
        *logoAnswered = true;
      });
  logoRequest.Load();
  while (!*logoAnswered && !logoRequest.IsLoadEnded()) co_yield nullptr;
  if (!self) co_return;
  if (!*logoTemplate) {
    CLog::Error("Event logo did not load: " + LogoAssetId);
    co_return;
  }
  engine::Transform* parent = LogoParent ? static_cast<engine::Transform*>(LogoParent.Get()) : transform();
  engine::GameObject* made = (*logoTemplate)->Instantiate(parent);
  if (!made) co_return;
  CTransformExtension::Reset(made->transform());
  IL_StageSelect_EventEntryPage_Logo* logo = made->GetComponent<IL_StageSelect_EventEntryPage_Logo>();
  if (!logo) {
    CLog::Error("Event logo has no logo component: " + LogoAssetId);
    co_return;
  }
  // Stored before its own set-up runs, so a Show during that time already reaches it.
  Logo = engine::Ref<IL_StageSelect_EventEntryPage_Logo>(logo);
  auto logoSetUp = CB_Coroutine::StartSeamlessCoroutine(logo->SetUp());
  // Holds SetUp open until the logo's set-up is done.
  co_yield logoSetUp;
}
