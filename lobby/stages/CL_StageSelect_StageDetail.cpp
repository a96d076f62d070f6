/*
 * Presents one chapter stage in the lobby and leads from there into battle. Go reads the address
 * and its parameters, Set looks the stage up and fills the views that Bind found, and Show
 * switches between the detail's own view and the team formation nested inside the page. From
 * GoButton the road goes through CheckLevel, then either to the formation, whose chosen team comes
 * back through OnSelectTeamToStage into EnterStageCor, or straight to loadBattle. The stage last
 * accepted by Set is the shared state these steps rely on. Work that finishes later checks that
 * its page, banner or showing is still the current one before it acts.
 */
#include "lobby/stages/CL_StageSelect_StageDetail.h"

#include "ui/presentations/CL_StageQuickClearFullScreenUGUIMasterPrefabController.h"

#include <exception>

#include "assets/bundles/CAssetBundleManager.h"
#include "battle/core/targets/IStageTarget.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/RectTransform.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_ResourcesBar_Item.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/team/CL_TeamFormationPage.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/team/CTeamSelectPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StageDetail);

namespace {
// The captureless lambda runs only when the registry calls it; constructing this constant during
// static initialisation is what enrols the class.
const engine::ResetRegistry::Registration kReset_CL_StageSelect_StageDetail("CL_StageSelect_StageDetail", [] { CL_StageSelect_StageDetail::ResetCache(); });

using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

// A reference that resolves to nothing is passed over, so a layout lacking some of the views can
// still be filled without a test at each call.
void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (engine::Text* x = t.Get()) x->text(text);
}
void SetActive(const engine::Ref<engine::GameObject>& g, bool active) {
  if (engine::GameObject* x = g.Get()) x->SetActive(active);
}
std::string Lz(const char* key) { return CLocalizationManager::GetString({"Lobby", "StageSelect", key}); }
// The localized string is itself the format, so a translation decides where the arguments stand in
// the sentence.
std::string LzFormat(const char* key, std::vector<CompositeFormat::Value> args) {
  return CompositeFormat::FormatLenient(Lz(key), args);
}
// Each link of the chain may be absent, and then the result is null, so callers test it. It is
// looked up afresh at each use instead of being kept across a wait, during which the lobby may go.
CL_ResourcesBar_Item* StaminaEntry() {
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  CL_ResourcesBar* bar = top ? top->ResourcesBar.Get() : nullptr;
  return bar ? bar->GetResources("_RB_STAMINA") : nullptr;
}
}  // namespace

// Fills the view references and subscribes to the buttons, once per page. SetUp, Show and Set all
// call it first, so whichever comes first does the work; without the bound_ guard each of them
// would add another set of press handlers.
void CL_StageSelect_StageDetail::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  // A button reference that is already set is kept, and a path missing from the layout leaves it
  // empty; the subscriptions below therefore test each button.
  auto button = [root](engine::Ref<IUI_Button>& ref, const char* path) {
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  if (!Transition)
    if (auto* own = gameObject()->GetComponent<CUI_Transition>()) Transition = engine::Ref<CUI_Transition>(own);
  if (engine::Transform* frame = root->Find("TeamFormation")) {
    if (!TransitionForSubPage)
      if (auto* own = frame->gameObject()->GetComponent<CUI_Transition>()) TransitionForSubPage = engine::Ref<CUI_Transition>(own);
    // The formation's frame comes and goes by its own transition, not the page's fade.
    if (auto* group = frame->gameObject()->GetComponent<engine::CanvasGroup>()) group->ignoreParentGroups(true);
  }
  button(goStaminBtn, "GoStamina");
  button(goCountBtn, "GoCount");
  button(skipBtn, "Skip");
  button(skipFailBtn, "SkipFail");
  // A list that already has entries is left entirely alone; paths are not merged into it one by
  // one. The objects and rows helpers follow the same rule.
  auto texts = [root](std::vector<engine::Ref<engine::Text>>& list, std::initializer_list<const char*> paths) {
    if (!list.empty()) return;
    for (const char* path : paths)
      if (root->Find(path)) list.emplace_back(TemplateViews::On<engine::Text>(root, path));
  };
  texts(FreeSkipCountTexts, {"SkipCounters/Free"});
  texts(TotalSkipCountTexts, {"SkipCounters/Total"});
  auto objects = [root](std::vector<engine::Ref<engine::GameObject>>& list, std::initializer_list<const char*> paths) {
    if (!list.empty()) return;
    for (const char* path : paths)
      if (engine::Transform* t = root->Find(path)) list.emplace_back(t->gameObject());
  };
  objects(SkipType_DailyFree, {"SkipCounters"});
  // Both the normal and the failing skip button carry a ticket mark, so the two must be switched
  // together.
  objects(SkipType_TicketStamina, {"Skip/Ticket", "SkipFail/Ticket"});
  if (!SkipOption && root->Find("SkipOption")) TemplateViews::Bind(SkipOption, root, "SkipOption");
  if (!tab && root->Find("Tabs")) TemplateViews::Bind(tab, root, "Tabs");
  if (!StageQuickClearController && root->Find("QuickClear")) TemplateViews::Bind(StageQuickClearController, root, "QuickClear");
  if (StaminaNeededTexts.empty())
    if (auto* t = TemplateViews::On<engine::Text>(root, "GoStamina/Text")) StaminaNeededTexts.emplace_back(t);
  if (GoCountTexts.empty())
    if (auto* t = TemplateViews::On<engine::Text>(root, "GoCount/Text")) GoCountTexts.emplace_back(t);
  if (!bannerImage && root->Find("Title/Banner")) TemplateViews::Bind(bannerImage, root, "Title/Banner");
  TemplateViews::Bind(stageNumber, root, "Title/StageNumber");
  TemplateViews::Bind(stageName, root, "Title/StageName");
  // The order is a contract with Set, whose switch turns a stage level into an index of these
  // arrays: "Hard" stands at 1 here and HARD gives 1 there. Reordering one side alone would light
  // the wrong mark.
  static const char* const kLevels[4] = {"Normal", "Hard", "Lunatic", "SideQuest"};
  for (size_t i = 0; i < 4; ++i) {
    TemplateViews::BindObject(difficulties[i], root, std::string("Title/Difficulty/") + kLevels[i]);
    TemplateViews::BindObject(TitleDifficultyBackground[i], root, std::string("Title/Background/") + kLevels[i]);
  }
  TemplateViews::Bind(suggestedLevel, root, "Info/SuggestedLevel");
  TemplateViews::Bind(staminaNeeded, root, "Info/Stamina");
  TemplateViews::Bind(wave, root, "Info/Wave");
  // Missing rows are skipped without leaving a gap, so list positions can differ from the numbers
  // in the names: without a row 0, row 1 would sit at index 0.
  auto rows = [root](std::vector<engine::Ref<engine::Text>>& list, const std::string& path) {
    if (!list.empty()) return;
    for (int32_t i = 0; i < kRows; ++i)
      if (root->Find(path + std::to_string(i))) list.emplace_back(TemplateViews::On<engine::Text>(root, path + std::to_string(i)));
  };
  rows(winWay, "Targets/Win");
  rows(loseWay, "Targets/Lose");
  rows(extraTarget, "Targets/Extra");
  if (extraTargetStar.empty())
    for (int32_t i = 0; i < kRows; ++i)
      if (engine::Transform* t = root->Find("Targets/Extra" + std::to_string(i) + "/Crown")) extraTargetStar.emplace_back(t->gameObject());
  if (!TeamFormationPage)
    if (engine::Transform* t = root->Find("TeamFormation"))
      TeamFormationPage = engine::Ref<CLobbyPageBase>(t->gameObject()->GetComponent<CL_TeamFormationPage>());
  TemplateViews::Bind(monsterList, root, "Enemies");
  TemplateViews::Bind(itemDropList, root, "Drops");
  // The handlers hold this reference, not a bare this, and resolve it at each press, so a press
  // arriving after the page is gone does nothing.
  engine::Ref<CL_StageSelect_StageDetail> self(this);
  // Both go buttons lead to the same handler; Set shows one or the other depending on whether the
  // stage has a daily limit.
  for (engine::Ref<IUI_Button>* ref : {&goStaminBtn, &goCountBtn})
    if (IUI_Button* b = ref->Get())
      subscriptions_.emplace_back(*ref, b->OnPressed.Add([self](IUI_Button*) {
        if (CL_StageSelect_StageDetail* p = self.Get()) p->GoButton();
      }));
  if (IUI_Button* b = skipBtn.Get())
    subscriptions_.emplace_back(skipBtn, b->OnPressed.Add([self](IUI_Button*) {
      if (CL_StageSelect_StageDetail* p = self.Get()) p->OnSkipButton();
    }));
  // This button only explains why skipping is refused. The text is read from skipFailError at the
  // moment of the press, so it can change after binding.
  if (IUI_Button* b = skipFailBtn.Get())
    subscriptions_.emplace_back(skipFailBtn, b->OnPressed.Add([self](IUI_Button*) {
      CL_StageSelect_StageDetail* p = self.Get();
      if (CUI_Utility* ui = CGlobalManager::UIUtility(); p && ui) ui->MessageBoxOk(p->skipFailError);
    }));
  // The two groups are exclusive: every mode other than DAILY_FREE gets the ticket and stamina
  // marks.
  const bool dailyFree = StageSkipMode() == CPublishKitData::EStageSkipMode::DAILY_FREE;
  for (auto& g : SkipType_DailyFree) SetActive(g, dailyFree);
  for (auto& g : SkipType_TicketStamina) SetActive(g, !dailyFree);
  if (CL_StageSelect_StageDetail_SkipOption* panel = SkipOption.Get()) panel->Show(false, false);
}

// Takes the handlers off the buttons that still exist; a button may have been destroyed before the
// page, hence the test on each reference.
void CL_StageSelect_StageDetail::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  // The skip's presentation may stand outside the page by now: it goes with the page.
  if (CL_StageQuickClearFullScreenUGUIMasterPrefabController* quick = StageQuickClearController.Get())
    if (!quick->transform()->IsChildOf(transform())) engine::Object::Destroy(quick->gameObject());
  ReleaseBanner();
}

// May be called with no loader or twice in a row, because the pointer is emptied after the unload.
// The unload has to come first, as the reset gives up this page's hold on the loader.
void CL_StageSelect_StageDetail::ReleaseBanner() {
  if (bannerLoader) bannerLoader->Unload();
  bannerLoader.reset();
}

// Clears the old banner at once and loads the new one in the background. With no image view or no
// "Banner" format in the chapter's parameters, the page simply stays without a banner.
void CL_StageSelect_StageDetail::SetBanner(const CB_ChapterData& chapter) {
  engine::Image* image = bannerImage.Get();
  if (image) image->sprite(nullptr);
  // Emptied before any return below, so a load still running for the previous stage no longer
  // finds its own id here and drops its result.
  bannerId_.clear();
  const std::string format = chapter.m_param() ? chapter.m_param()->GetString("Banner", "") : std::string();
  if (!image || format.empty()) return;
  // Fully transparent until the sprite arrives, so the empty image does not show; the load
  // callback sets the alpha back to 1.
  image->color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
  // The image let go of its sprite above, so the earlier asset is no longer on display when it is
  // unloaded.
  ReleaseBanner();
  CLanguageManager* language = CGlobalManager::IsInstanceExist() ? CGlobalManager::Language() : nullptr;
  // The current language is the format's only argument: a format "Title_{0}" with the language
  // "en" would give the id "Title_en". Without a language manager the default language is used.
  const std::optional<std::string> id = CompositeFormat::TryFormat(
      format, std::vector<CompositeFormat::Value>{language ? language->CurrentLanguage() : CLocalizationManager::GetDefaultLanguage()});
  if (!id) {
    CLog::Warn("[StageDetail] banner format of " + chapter.m_id + " does not format: " + format);
    return;
  }
  bannerId_ = *id;
  engine::Ref<engine::Image> target(image);
  engine::Ref<CL_StageSelect_StageDetail> self(this);
  // The callback keeps its own copy of the id to compare with bannerId_, which may have moved on
  // to another stage by the time the asset is there.
  const std::string wanted = bannerId_;
  bannerLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
      wanted, [target, self, wanted](std::shared_ptr<engine::SpriteAsset> asset) {
        CL_StageSelect_StageDetail* page = self.Get();
        engine::Image* banner = target.Get();
        // A page set up for another stage meanwhile keeps that stage's banner.
        if (!page || !banner || page->bannerId_ != wanted || !asset || !asset->sprite()) return;
        const std::shared_ptr<const engine::Sprite>& sprite = asset->sprite();
        banner->sprite(sprite);
        banner->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        // sizeDelta belongs to RectTransform only; a banner on a plain transform gets its sprite
        // but keeps its size.
        if (auto* rect = dynamic_cast<engine::RectTransform*>(banner->transform()))
          rect->sizeDelta(BannerSize(sprite->rect.width, sprite->rect.height));
      });
  // Started last, so bannerId_ and bannerLoader are already in place even if the callback runs
  // during this call.
  bannerLoader->Load();
}

// Binds first, because TeamFormationPage may only be found there, then waits for the formation's
// own setup to finish before ending.
engine::IEnumerator CL_StageSelect_StageDetail::SetUp() {
  Bind();
  if (CLobbyPageBase* formation = TeamFormationPage.Get()) {
    // The formation page hands the chosen team back here, which enters the stage with it.
    if (auto* teams = dynamic_cast<CL_TeamFormationPage*>(formation)) {
      engine::Ref<CL_StageSelect_StageDetail> self(this);
      // The formation waits for an answer through done, so a vanished page still answers, with
      // false. The support class crosses over as a plain integer, the type used by the entry
      // methods here.
      teams->OnSelectTeamCallback = [self](int32_t teamIndex, const std::string& friendUserId, int32_t friendPlace,
                                           CL_TeamFormationPage::FriendSupportClass supportClass,
                                           std::function<void(bool)> done) {
        if (CL_StageSelect_StageDetail* page = self.Get())
          page->OnSelectTeamToStage(teamIndex, friendUserId, friendPlace, static_cast<int32_t>(supportClass), std::move(done));
        else if (done)
          done(false);
      };
    }
    co_yield formation->SetUp();
  }
  co_return;
}

// Has three outcomes: the formation shown in place of the detail, a change made at once, or a hide
// that plays first and switches the object off at its end. Hiding always takes the formation and
// the skip option panel along.
void CL_StageSelect_StageDetail::Show(bool show, bool animated) {
  Bind();
  // While the address goes on into the team formation, the formation stands in for the detail:
  // showing the detail shows the formation inside it, not the detail's own view.
  auto* history = CLobbyManager::History();
  const bool inFormation = CUI_URL::UrlSeparateFirst(Url()).first == "TeamFormation" ||
                           (history && !history->Urls.empty() && history->CurrentUrl().IsSubPageOf("TeamFormation"));
  // Marks this call as the latest. If a hide takes number 4 and a show takes 5 before the
  // animation ends, the hide's callback finds 5 instead of 4 and leaves the page on.
  const int32_t serial = ++showSerial_;
  if (show && inFormation) {
    // False although the object is active: the detail's own view is hidden and only the formation
    // inside it is visible.
    shown_ = false;
    gameObject()->SetActive(true);
    if (CUI_Transition* own = Transition.Get()) own->Show(false, false);
    if (CUI_Transition* frame = TransitionForSubPage.Get()) frame->Show(true, animated);
    if (CLobbyPageBase* formation = TeamFormationPage.Get()) formation->Show(true, animated);
    return;
  }
  shown_ = show;
  if (show) gameObject()->SetActive(true);
  // Read after the activation above, so a page just switched on can animate. A page under an
  // inactive parent does not, and its hide is completed at once.
  const bool playing = animated && gameObject()->activeInHierarchy();
  if (CUI_Transition* frame = TransitionForSubPage.Get()) frame->Show(show, playing);
  if (CLobbyPageBase* formation = TeamFormationPage.Get()) formation->Show(false, animated);
  if (CL_StageSelect_StageDetail_SkipOption* panel = SkipOption.Get()) panel->Show(false, animated);
  CUI_Transition* own = Transition.Get();
  // Without a transition to play, no callback would come to switch the object off, so that is done
  // here directly.
  if (show || !own || !playing) {
    if (own) own->Show(show, playing);
    if (!show) gameObject()->SetActive(false);
    return;
  }
  // The page plays its hide to the end before it is switched off; a showing meanwhile keeps it on.
  engine::Ref<CL_StageSelect_StageDetail> self(this);
  own->Show(false, true, [self, serial] {
    if (CL_StageSelect_StageDetail* page = self.Get(); page && page->showSerial_ == serial) page->gameObject()->SetActive(false);
  });
}

// Handles an address in order: parameters, stage data, then visibility. The data is set before
// anything is shown, so an exception leaves the page's visibility as it was and ends in an error
// box.
void CL_StageSelect_StageDetail::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  // Reset first so that a value from the previous address cannot survive where the new parameters
  // lack that key.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  const bool formation = first == "TeamFormation";
  try {
    // An address without a stage id reuses the last one given, so returning to the page brings up
    // the same stage again.
    if (!_param.ChapterStageId.empty()) _cachedChapterStageId = _param.ChapterStageId;
    // The team formation opened on its own (its address, no stage shown before) edits the teams
    // with no stage to enter: no stage is its normal road, not missing data.
    if (!formation || !_cachedChapterStageId.empty()) Set(_cachedChapterStageId);
  } catch (const std::exception& e) {
    CLog::Exception(e, "StageDetail");
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_DATA_NOT_FOUND");
    return;
  }
  if (formation) {
    // Used here to put away the detail's view and skip option panel. Depending on the animation it
    // switches the page off now or later; the two lines below undo the first and cancel the
    // second.
    Show(false, _param.Animated);
    ++showSerial_;                  // the page's hide does not switch it off:
    gameObject()->SetActive(true);  // the formation page lives inside this page
    if (CUI_Transition* frame = TransitionForSubPage.Get()) frame->Show(true, _param.Animated);
    // The first part of the address is used up here: it joins the parent path, and the formation
    // receives only the rest, with the same parameters.
    if (CLobbyPageBase* formation = TeamFormationPage.Get()) formation->Go(CUI_URL::CombineUrl(parent, first), rest, cson);
    return;
  }
  Show(true, _param.Animated);
  // (A group not yet started keeps the tab chosen here as its first selection.)
  if (CUI_Tab* tabs = tab.Get(); tabs && tabs->GetTabCount() > kOpeningTab) tabs->SetTab(kOpeningTab);
}

// Scales the sprite to cover the banner frame while keeping its proportions, so one side fits and
// the other may overhang. A 100 by 100 sprite has ratio 1; if the frame is wider than it is tall,
// the result is a square with sides of kBannerWidth. A zero or negative size, which would give no
// usable ratio, falls back to the frame itself.
engine::Vector2 CL_StageSelect_StageDetail::BannerSize(float width, float height) {
  if (width <= 0.0f || height <= 0.0f) return {kBannerWidth, kBannerHeight};
  const float ratio = width / height;
  if (ratio <= kBannerWidth / kBannerHeight) return {kBannerWidth, kBannerWidth / ratio};
  return {kBannerHeight * ratio, kBannerHeight};
}

// The list sits under "Wave" inside an object also called "Wave", so three entries there give "3".
// A missing outer object or the PER_SCENE mode gives "?", while an object without a list gives
// "0".
std::string CL_StageSelect_StageDetail::WaveCountText(const CSON* levelParam) {
  CSON::CSONPtr waves = levelParam && levelParam->ContainsKey("Wave") ? levelParam->GetObject("Wave") : nullptr;
  if (!waves || waves->GetString("WaveAnimationMode", "") == "PER_SCENE") return "?";
  CSON::CSONPtr list = waves->ContainsKey("Wave") ? waves->GetArray("Wave") : nullptr;
  return std::to_string(list ? list->Count() : 0);
}

// Looks up stage, chapter and level before changing any stage data or text, so a failed lookup
// returns false with the previous stage still in place. Once all three exist, every view is
// rewritten for the new stage.
bool CL_StageSelect_StageDetail::Set(const std::string& chapterStageId) {
  Bind();
  auto fail = [](const char* text) {
    CLog::Error(text, "StageDetail");
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_DATA_NOT_FOUND");
    return false;
  };
  auto stage = CDatabase::Chapter().GetChapterStageData(chapterStageId);
  if (!stage) return fail("_chapterStageData == null");
  auto chapter = stage->ChapterData();
  if (!chapter) return fail("chapterData == null");
  auto level = CDatabase::Level().GetData(stage->m_levelId.view());
  if (!level) return fail("levelData == null");
  _chapterStageData = stage;
  _levelId = std::string(stage->m_levelId.view());

  SetBanner(*chapter);
  // Event chapters hide the stage number. For the others, chapter "3" and stage "5" read "3-5".
  const bool event = chapter->m_type == CB_ChapterData::TYPE_EVENT;
  if (engine::Text* t = stageNumber.Get()) {
    t->gameObject()->SetActive(!event);
    t->text(chapter->ChapterNumber() + "-" + std::string(stage->m_stageNumber.view()));
  }
  // Stays -1 for a level not listed below; no position matches it, so all four marks and
  // backgrounds are switched off.
  int32_t index = -1;
  switch (stage->m_stageLevelName) {
    case EStageLevelName::NORMAL: index = 0; break;
    case EStageLevelName::HARD: index = 1; break;
    case EStageLevelName::LUNATIC: index = 2; break;
    case EStageLevelName::SIDE_QUEST: index = 3; break;
    default: break;
  }
  for (int32_t i = 0; i < 4; ++i) {
    SetActive(difficulties[static_cast<size_t>(i)], i == index);
    SetActive(TitleDifficultyBackground[static_cast<size_t>(i)], i == index);
  }
  SetText(stageName, stage->Name());
  SetText(suggestedLevel, stage->TeamLevelText());
  // The cost is held in hundredths of the displayed stamina, and the integer division drops the
  // remainder: 1250 is shown as 12.
  const int32_t cost = CPlayerInfo::GetStageStamina(*stage);
  SetText(staminaNeeded, std::to_string(cost / 100));
  SetText(wave, WaveCountText(level->m_param().get()));

  // Rows are emptied and crowns hidden first, because the new stage may have fewer targets than
  // the last and would leave old entries standing.
  for (auto* rows : {&winWay, &loseWay, &extraTarget})
    for (auto& r : *rows) SetText(r, "");
  for (auto& crown : extraTargetStar) SetActive(crown, false);
  // Numbers the conditions from 1, so the second one is formatted with 2 and its text. A condition
  // without a target keeps its number with an empty text, and conditions beyond the available rows
  // are not shown.
  auto fillRows = [](std::vector<engine::Ref<engine::Text>>& rows, const ParamList& conditions) {
    size_t i = 0;
    for (const auto& condition : conditions) {
      if (i >= rows.size()) break;
      auto target = condition ? IStageTarget::GetStageTarget(condition) : nullptr;
      const std::string text = target ? target->GetText() : std::string();
      SetText(rows[i], CompositeFormat::FormatLenient(Lz("GoalIndexFormat"), std::vector<CompositeFormat::Value>{static_cast<int64_t>(i + 1), text}));
      ++i;
    }
  };
  fillRows(winWay, stage->m_win);
  fillRows(loseWay, stage->m_lose);
  // Unlike the win and lose rows, extra targets that yield no target are left out and the rest
  // move up: if the second of three drops out, the third appears in the second row and the last
  // row stays blank.
  std::vector<std::string> valid;
  for (const auto& record : stage->m_extraTarget)
    if (auto target = record ? IStageTarget::GetStageTarget(record) : nullptr) valid.push_back(target->GetText());
  size_t row = 0;
  for (const auto& record : stage->m_extraTarget) {
    (void)record;
    if (row < extraTarget.size()) SetText(extraTarget[row], row < valid.size() ? valid[row] : std::string());
    ++row;
  }
  // n counts from 1 for the flag's name and n - 1 is the crown's index: for a stage id "S", owning
  // the flag "S_Star1" lights crown 0. The numbers follow the closed-up list, as the rows do.
  for (size_t n = 1; n <= valid.size(); ++n)
    if (n - 1 < extraTargetStar.size() &&
        CPlayerInfo::CurrentInventory().ItemExist(stage->m_id + "_Star" + std::to_string(n), EItemType::flag, EInventoryType::REGULAR))
      SetActive(extraTargetStar[n - 1], true);

  for (auto& t : StaminaNeededTexts) SetText(t, LzFormat("GoStaminaNeededFormat", {static_cast<int64_t>(cost / 100)}));
  // A negative limit means the stage has none and is entered by stamina; zero or more shows the
  // count button instead. With a limit of 3 and one clear today, the text says 2.
  const int32_t limit = stage->GetDailyLimit();
  for (auto& t : GoCountTexts) SetText(t, LzFormat("GoCountRemainingFormat", {static_cast<int64_t>(limit - stage->TodayClearCount())}));
  if (IUI_Button* b = goCountBtn.Get()) b->gameObject()->SetActive(limit >= 0);
  if (IUI_Button* b = goStaminBtn.Get()) b->gameObject()->SetActive(limit < 0);
  if (CL_StageSelect_StageDetail_MonsterList* list = monsterList.Get()) list->SetUp(_levelId);
  if (CL_StageSelect_StageDetail_ItemDropList* list = itemDropList.Get()) list->SetUp(stage->m_id, _levelId);
  SetSkipStageInformation();
  return true;
}

// Calls back only if the level's scene check agrees. Without a bundle manager there is nothing to
// ask, and the callback runs straight away.
engine::IEnumerator CL_StageSelect_StageDetail::CheckLevel(std::function<void()> callback) {
  CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager();
  bool proceed = bundles == nullptr;
  if (bundles) {
    // The lambda may write to a local by reference because that local lives in this coroutine's
    // frame, which is kept while it waits for the check on the next line.
    engine::IEnumerator check = bundles->CheckLevelScene(_levelId, [&proceed](bool ok) { proceed = ok; });
    co_yield check;
  }
  if (proceed && callback) callback();
}

// Needs a stage accepted by Set, and tests for it again after the check, since time may have
// passed and the page may be gone by then.
void CL_StageSelect_StageDetail::GoButton() {
  if (!_chapterStageData) return;
  engine::Ref<CL_StageSelect_StageDetail> self(this);
  StartCoroutine(CheckLevel([self] {
    CL_StageSelect_StageDetail* p = self.Get();
    if (!p || !p->_chapterStageData) return;
    const auto& stage = *p->_chapterStageData;
    // The team formation is the default; only a stage whose parameters set "ShowTeamSelect" to
    // false skips it.
    const bool teamSelect = !stage.m_param || stage.m_param->GetBoolean("ShowTeamSelect", true);
    if (teamSelect) {
      auto cson = std::make_shared<CSON>();
      cson->SetBoolean("Animated", true);
      cson->SetString("LevelId", p->_levelId);
      cson->SetString("ChapterStageId", stage.m_id);
      // Written only when the stage turns the friend button off, so a missing key leaves the
      // formation at its own default.
      if (stage.m_param && !stage.m_param->GetBoolean("ShowFriendButton", true)) cson->SetBoolean("ShowFriendButton", false);
      p->GoToSubPage("TeamFormation", cson);
      return;
    }
    // Enters with team 0, no friend and -1 as the friend's place. The coroutine belongs to the
    // global manager, not to the page, which may go while the battle loads.
    if (CGlobalManager* global = CGlobalManager::Instance())
      global->StartCoroutine(p->loadBattle(stage.m_id, p->_levelId, 0, "", -1, [](bool) {}));
  }));
}

void CL_StageSelect_StageDetail::OnSelectTeamToStage(int32_t teamIndex, const std::string& friendUserId, int32_t friendReplaceIndex,
                                                     int32_t friendSupportClass, std::function<void(bool)> callback) {
  if (CGlobalManager* global = CGlobalManager::Instance())
    global->StartCoroutine(EnterStageCor(teamIndex, friendUserId, friendReplaceIndex, friendSupportClass, std::move(callback)));
}

// Removes entries from the end until one lies outside "StageDetail"; older ones below it stay.
// With D for a matching entry, the history A, D, B, D, D becomes A, D, B.
void CL_StageSelect_StageDetail::DropStageDetailHistory() {
  auto* history = CLobbyManager::History();
  if (!history) return;
  while (!history->Urls.empty() && history->CurrentUrl().IsSubPageOf("StageDetail")) history->RemoveLast();
}

// Asks for entry through StageEntry and reports the answer to the formation. The friend id is
// taken by value because a reference parameter of a coroutine could dangle once the caller has
// returned.
engine::IEnumerator CL_StageSelect_StageDetail::EnterStageCor(int32_t teamIndex, std::string friendUserId, int32_t friendReplaceIndex,
                                                              int32_t friendSupportClass, std::function<void(bool)> callback) {
  // The page may go while the entry runs: what it needs afterwards is copied now.
  engine::Ref<CL_StageSelect_StageDetail> self(this);
  std::shared_ptr<CB_ChapterStageData> stage = _chapterStageData;
  // The stamina preview is cleared for the time of the entry and set again at the end if the entry
  // is refused.
  if (CL_ResourcesBar_Item* entry = StaminaEntry()) entry->SetStaminaUsing(0);
  // The team view steps aside while the entry asks its questions; it comes back on a refusal.
  if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->Show(false, true);
  std::optional<bool> answer;
  if (!stage) {
    CLog::Error("_chapterStageData == null, EnterStageCor");
    answer = false;
  } else {
    CL_StageSelect_StageEntry::EnterWithUIParam param;
    param.TeamIndex = teamIndex;
    param.FriendUserId = friendUserId;
    param.FriendReplaceIndex = friendReplaceIndex;
    param.FriendSupportClass = friendSupportClass;
    param.ChapterStageId = stage->m_id;
    // The optional tells "not answered yet" apart from an answer of false, which a plain bool
    // could not. It is shared because the callback may hold it independently of this coroutine; if
    // the answer comes at once, the loop below does not wait at all.
    auto shared = std::make_shared<std::optional<bool>>();
    CL_StageSelect_StageEntry::EnterStageWithUI(param, [shared](bool ok) { *shared = ok; });
    while (!shared->has_value()) co_yield nullptr;
    answer = **shared;
  }
  if (*answer) {
    // The order matters: once the detail's entries are gone, the last entry is the one that stays
    // in the history, and it receives the stage id. Written earlier, the id could be removed along
    // with its entry. stage is not null here, as a missing one answers false.
    DropStageDetailHistory();
    if (auto* history = CLobbyManager::History(); history && !history->Urls.empty() && history->Urls.back().cson)
      history->Urls.back().cson->SetString("LastChapterStageId", stage->m_id);
    if (callback) callback(true);
    co_return;
  }
  if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->Show(true, true);
  if (callback) callback(false);
  // Receives the cost undivided, in contrast to the texts in Set, which show a hundredth of it.
  if (CL_ResourcesBar_Item* entry = StaminaEntry(); entry && stage) entry->SetStaminaUsing(CPlayerInfo::GetStageStamina(*stage));
}

// Enters the battle without the questions of EnterStageWithUI, under a loading box. The strings
// are taken by value since GoButton passes temporaries, which would be gone after the first wait.
engine::IEnumerator CL_StageSelect_StageDetail::loadBattle(std::string chapterStageId, std::string levelId, int32_t teamIndex,
                                                           std::string friendUserId, int32_t friendReplaceIndex,
                                                           std::function<void(bool)> callback) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->Show(false, true);
  // Shared with EnterStage, which fills it in while this coroutine is suspended; it is read only
  // after the wait.
  auto result = std::make_shared<COperationResult>();
  // A named parameter: a braced temporary inside a suspending expression is not safe with GCC 12.
  CL_StageSelect_StageEntry::EnterParam param{chapterStageId, levelId, teamIndex, friendUserId, friendReplaceIndex};
  // The friend's lent unit goes with the request as the user cache knows it.
  param.FriendUnitData = CL_StageSelect_StageEntry::FriendUnitOf(friendUserId, _currentFriendSupportClass);
  engine::IEnumerator entry = CL_StageSelect_StageEntry::EnterStage(std::move(param), result);
  co_yield entry;
  // Fetched again because the pointer obtained before the wait may no longer be valid after it.
  ui = CGlobalManager::UIUtility();
  if (result->isError()) {
    if (ui) ui->MessageBoxErrorCode(result->err);
    if (callback) callback(false);
  } else {
    if (callback) callback(true);
    DropStageDetailHistory();
  }
  // Reached on success and on error alike, so the loading box does not stay up after a refused
  // entry.
  if (ui) ui->DismissLoadingBox(box);
}
