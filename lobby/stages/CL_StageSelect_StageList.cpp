/*
 * Shows a chapter's stages as a scrolling list of recycled entries, together with the chapter's
 * banner. The list's SetData turns the stages into models, each model derives its slot size from
 * its stage, and an entry draws itself from a model in SetItemModel; an entry standing for a whole
 * chapter passes on to a banner of its own. A press travels the other way, from the button through
 * Press to the model's callback. Views are looked up once by Bind, which the set-up calls run
 * first. Banner pictures arrive later through a loader, so the callback checks that its picture is
 * still wanted.
 */
#include "lobby/stages/CL_StageSelect_StageList.h"

#include <algorithm>
#include <chrono>

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/stages/CL_StageSelectPage_StageListManager.h"
#include "net/CGameServer.h"
#include "services/localization/CLanguageManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StageList);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_StageList_ListItem);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_StageList_ChapterBanner);

namespace {
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
const engine::Color kWhite(1, 1, 1, 1);
const engine::Color kGreen(0, 1, 0, 1);
const engine::Color kRed(1, 0, 0, 1);

// An empty reference is passed over, so callers need not check whether the template has the view.
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (engine::GameObject* g = go.Get()) g->SetActive(active);
}
// For a component the whole object it sits on is switched, not the component alone. A GameObject
// reference still goes to the overload above, because a non-template match wins.
template <class T>
void SetActive(const engine::Ref<T>& c, bool active) {
  if (T* t = c.Get()) t->gameObject()->SetActive(active);
}
void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (engine::Text* x = t.Get()) x->text(text);
}
// The atlas of the entries' pictures, shared while any entry holds it.
std::shared_ptr<CUI_SpriteAtlasCache> EntryAtlas() {
  // Held weakly, so this static does not keep the atlas in memory: once the last shared pointer is
  // gone the lock fails and the next call builds a new one.
  static std::weak_ptr<CUI_SpriteAtlasCache> shared;
  auto atlas = shared.lock();
  if (!atlas) {
    atlas = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(CL_StageSelect_StageList_ListItem::kEntryAtlas));
    shared = atlas;
  }
  return atlas;
}
// "1-3": the chapter's number and the stage's number.
std::string StageNumberText(const CB_ChapterStageData& stage) {
  auto chapter = stage.ChapterData();
  const std::string number(stage.m_stageNumber.view());
  // A stage without chapter data shows its own number alone, "3" instead of "1-3".
  return chapter ? chapter->ChapterNumber() + "-" + number : number;
}
}  // namespace

// The model ------------------------------------------------------------------------------------

void CL_StageSelect_StageList_ListItemModel::ChapterStageData(std::shared_ptr<CB_ChapterStageData> stage) {
  // The slot height is settled here, from the stage's type, so it is known before an entry draws
  // the model. No stage, or a type not named below, gets the battle height.
  chapterStageData_ = std::move(stage);
  float height = kBattleHeight;
  if (chapterStageData_) {
    const std::string_view type = chapterStageData_->m_type.view();
    if (type == CB_ChapterStageData::TYPE_STORY || type == CB_ChapterStageData::TYPE_CINEMATIC) {
      height = kStoryHeight;
    } else if (type == CB_ChapterStageData::TYPE_CHAPTER) {
      // For an entry of the chapter type the level id holds the id of the chapter it stands for.
      // That chapter may set its own banner height; 180 applies when it sets none.
      auto chapter = CDatabase::Chapter().GetData(chapterStageData_->m_levelId.view());
      height = chapter ? static_cast<float>(chapter->m_param()->GetInt("BannerHeight", 180)) : kBattleHeight;
    }
  }
  SetSlotSize({kWidth, height});
}

// The banner -----------------------------------------------------------------------------------

void CL_StageSelect_StageList_ChapterBanner::Bind() {
  // SetUp calls this each time, but the lookups must run once only: a second pass would take an
  // already dimmed or faded colour for the banner's own.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(ChapterName, root, "ChapterName");
  TemplateViews::Bind(ChapterDate, root, "ChapterDate");
  TemplateViews::Bind(TimeLeft, root, "TimeLeft/Text");
  TemplateViews::BindObject(TimeLeftTrs, root, "TimeLeft");
  if (!Banner)
    if (engine::Transform* t = root->Find("Banner")) Banner = engine::Ref<engine::Graphic>(t->gameObject()->GetComponent<engine::Graphic>());
  if (!BannerFrame) TemplateViews::Bind(BannerFrame, root, "BannerFrame");
  // The colour as the template has it, kept before SetUp changes it; the dim colour is worked out
  // from this value each time, so repeated set-ups do not darken it further.
  if (engine::Graphic* g = Banner.Get()) bannerColor_ = g->color();
}

void CL_StageSelect_StageList_ChapterBanner::ReleaseBanner() {
  // The loader is unloaded before the pointer to it is dropped. SetUp comes here before it starts
  // a new picture, and OnDestroy when the banner goes.
  if (bannerLoader.value) bannerLoader.value->Unload();
  bannerLoader.value.reset();
}

void CL_StageSelect_StageList_ChapterBanner::OnDestroy() { ReleaseBanner(); }

void CL_StageSelect_StageList_ChapterBanner::SetBannerSprite(std::shared_ptr<const engine::Sprite> sprite) {
  // Banner may be any kind of graphic, and only an Image can take a sprite; another kind keeps its
  // plain colour. A null sprite clears both pictures.
  if (auto* image = dynamic_cast<engine::Image*>(Banner.Get())) image->sprite(sprite);
  if (engine::Image* frame = BannerFrame.Get()) frame->sprite(sprite);
}

// The date is shown only when the chapter has one and the banner has a picture behind it, so SetUp
// calls this after clearing the sprite and the loader's callback calls it again once the picture
// is in.
void CL_StageSelect_StageList_ChapterBanner::ShowDateWithBanner() {
  const auto* image = dynamic_cast<const engine::Image*>(Banner.Get());
  SetActive(ChapterDate, hasDate_ && image && image->sprite());
}

std::string CL_StageSelect_StageList_ChapterBanner::CountdownText(int64_t seconds) {
  // An end that has already passed reads as 00:00:00 rather than as negative time.
  if (seconds < 0) seconds = 0;
  constexpr int64_t kDay = 24 * 3600;
  // From a full day upwards only whole days are told, rounded down: 172799 seconds, one short of
  // two days, gives 1.
  if (seconds >= kDay)
    return CompositeFormat::Format(CLocalizationManager::GetString({"Lobby", "StageSelect", "DaysLeft"}), seconds / kDay);
  // Less than a day is left here, so the hours stay below 24: 3661 seconds become 01:01:01, and
  // 86399 become 23:59:59.
  const std::string span = CompositeFormat::Format("{0:00}:{1:00}:{2:00}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  return CompositeFormat::FormatLenient(CLocalizationManager::GetString({"Lobby", "StageSelect", "TimeLeft"}),
                                        std::vector<CompositeFormat::Value>{span});
}

std::string CL_StageSelect_StageList_ChapterBanner::EventPeriodText(CGameServer::Instant start, CGameServer::Instant end,
                                                                   const CGameServer::TimeZone& zone) {
  auto written = [&zone](CGameServer::Instant at, bool withYear) {
    const auto local = zone.ToLocal(at);
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(local)};
    // The time of day is what remains after taking off the local midnight, cut to whole minutes.
    // The zone has to be applied before this, or both the day and the hour would be those of
    // another zone.
    const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::minutes>(local - std::chrono::floor<std::chrono::days>(local))};
    const std::string year = withYear ? CompositeFormat::Format("{0}年", static_cast<int>(date.year())) : std::string();
    return CompositeFormat::Format("{0}{1}/{2} {3:00}:{4:00}", year, static_cast<unsigned>(date.month()),
                                   static_cast<unsigned>(date.day()), clock.hours().count(), clock.minutes().count());
  };
  // Only the start carries the year. A start on 5 March at four in the morning is written as its
  // year, then "3/5 04:00": month and day are unpadded, hours and minutes have two digits.
  return "活动时间:" + written(start, true) + "~" + written(end, false) + "为止";
}

// Fills the banner from the chapter's parameters: texts first, then the time limit, then the
// picture, which is loaded in the background. It can be called again for another chapter, so each
// part is reset before it is filled.
void CL_StageSelect_StageList_ChapterBanner::SetUp(const std::shared_ptr<CB_ChapterData>& chapter, bool dimWhenLocked) {
  Bind();
  if (!chapter) return;
  // False does not mean "never dim": it dims the banner whatever the chapter's state. With true
  // the banner is dim only while the chapter is unavailable.
  dimmed_ = dimWhenLocked ? !chapter->Available() : true;
  const auto& p = chapter->m_param();
  const bool showName = p->GetBoolean("StageList_ShowName", true);
  SetActive(ChapterName, showName);
  if (showName) SetText(ChapterName, chapter->ChapterName());
  const std::string dateId = p->GetString("StageList_DateLzId", "");
  hasDate_ = !dateId.empty();
  SetActive(ChapterDate, hasDate_);
  if (!dateId.empty()) {
    std::string period = CLocalizationManager::GetString({"Stage", dateId, "Date"});
    // While the chapter's event runs, its period stands in for the fixed text.
    const std::string eventId = p->GetString("StageEvent", "");
    if (CGameEventManager* events = CGlobalManager::GameEvent(); events && !eventId.empty())
      if (auto running = events->GetGameEventActive(eventId))
        period = EventPeriodText(running->TimeStart, running->TimeEnd, CGameServer::GetServerTimeZone());
    SetText(ChapterDate, period);
  }
  // A missing or unreadable value becomes NoLimit, for which UpdateTimeLeft finds no end and hides
  // the countdown.
  _timeLimitType = enumnames::Parse<ETimeLimitType>(p->GetString("StageList_TimeLimit", "NoLimit")).value_or(ETimeLimitType::NoLimit);
  // The event a chapter lasts for: the one it opens with, or the one the older banners name.
  eventId_.value = p->GetString("StageEvent", "");
  if (eventId_.value.empty()) eventId_.value = p->GetString("Event", "");
  // Without the banner's sprite its own colour stands for it; a dim banner is that colour halved.
  if (engine::Graphic* g = Banner.Get()) {
    // A fade still running from an earlier set-up would go on writing over the colour set next, so
    // it is stopped first.
    engine::TweenManager::Kill(g);
    g->color(dimmed_ ? engine::Color(bannerColor_.r * 0.5f, bannerColor_.g * 0.5f, bannerColor_.b * 0.5f, bannerColor_.a) : bannerColor_);
  }
  SetBannerSprite(nullptr);
  // With the wanted id cleared, a picture still loading for the earlier chapter no longer matches
  // when it arrives, even if this chapter names no banner at all.
  bannerId_.value.clear();
  const std::string format = p->GetString("Banner", "");
  if (!format.empty()) {
    ReleaseBanner();
    CLanguageManager* language = CGlobalManager::IsInstanceExist() ? CGlobalManager::Language() : nullptr;
    // The parameter is a format whose {0} takes the current language, so each language can have
    // its own picture. If it cannot be formatted the id stays empty, nothing is loaded and the
    // plain colour remains.
    const std::optional<std::string> id = CompositeFormat::TryFormat(
        format, std::vector<CompositeFormat::Value>{language ? language->CurrentLanguage() : CLocalizationManager::GetDefaultLanguage()});
    if (id) bannerId_.value = *id;
  }
  if (engine::Graphic* g = Banner.Get(); g && !bannerId_.value.empty()) {
    // The picture arrives faded out (greyed when dim) and fades in over its time.
    g->color(dimmed_ ? engine::Color(0.5f, 0.5f, 0.5f, 0.0f) : engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    // The load may finish after the banner is gone, so the callback holds references it can test
    // instead of bare pointers, and its own copy of the id it was started for.
    engine::Ref<engine::Graphic> target(g);
    engine::Ref<CL_StageSelect_StageList_ChapterBanner> self(this);
    const std::string wanted = bannerId_.value;
    bannerLoader.value = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
        wanted, [target, self, wanted](std::shared_ptr<engine::SpriteAsset> asset) {
          CL_StageSelect_StageList_ChapterBanner* banner = self.Get();
          engine::Graphic* graphic = target.Get();
          // A banner set up for another chapter meanwhile keeps that chapter's picture.
          if (!banner || !graphic || banner->bannerId_.value != wanted || !asset) return;
          banner->SetBannerSprite(asset->sprite());
          // Only the alpha moves, from 0 to 1; the grey or white set before the load stays, which
          // is what keeps a dim banner dim.
          engine::DOFade(graphic, 1.0f, kBannerFade);
          banner->ShowDateWithBanner();
        });
    bannerLoader.value->Load();
  }
  // The sprite was cleared above, so this hides the date until a picture has arrived, although the
  // date was switched on earlier.
  ShowDateWithBanner();
  UpdateTimeLeft();
}

std::optional<CGameServer::Instant> CL_StageSelect_StageList_ChapterBanner::EventEndOf(const std::string& eventId) {
  const CGameEventManager* events = CGlobalManager::GameEvent();
  if (!events || eventId.empty()) return std::nullopt;
  // The end comes from the cached event whether or not the event is still running, so a past end
  // is returned too and CountdownText shows it as zero.
  auto event = events->GameEventCache().Get(eventId);
  // An event without an end, or with none after its start, never ends.
  if (!event || event->TimeEnd <= event->TimeStart) return std::nullopt;
  return event->TimeEnd;
}

void CL_StageSelect_StageList_ChapterBanner::UpdateTimeLeft() {
  const auto now = CGameServer::ServerNow();
  std::optional<CGameServer::Instant> end;
  // The next game day is worked out from the present moment on each refresh, so once the boundary
  // passes the countdown starts again towards the following one.
  if (_timeLimitType == ETimeLimitType::EndOfDay) end = CGameServer::NextGameDayAfter(now, CGameServer::GetServerTimeZone());
  else if (_timeLimitType == ETimeLimitType::EndOfEvent) end = EventEndOf(eventId_.value);
  // A chapter whose event is unknown or never ends shows no countdown rather than a zero one.
  SetActive(TimeLeftTrs, end.has_value());
  if (end) SetText(TimeLeft, CountdownText(std::chrono::duration_cast<std::chrono::seconds>(*end - now).count()));
}

void CL_StageSelect_StageList_ChapterBanner::Update() {
  // Refreshes on one frame in fifty, at frames 10, 60, 110 and so on, since the text need not be
  // rebuilt every frame.
  if (engine::Time::frameCount() % 50 == 10) UpdateTimeLeft();
}

// One entry -----------------------------------------------------------------------------------

void CL_StageSelect_StageList_ListItem::Bind() {
  // Runs once for each entry, however many models it shows later; a second run would add the
  // button handlers again and lose the handles of the first ones.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!Button) Button = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "."));
  TemplateViews::Bind(StageNumber, root, "StageNumber");
  TemplateViews::BindObject(Locked, root, "Locked");
  TemplateViews::BindObject(New, root, "New");
  TemplateViews::BindObject(Battle_Transforms, root, "Battle");
  // The entry's pictures are in the common atlas.
  auto assigner = [root](engine::Ref<IUI_AtlasSpriteAssigner_Single>& ref, const std::string& path) {
    // A reference that is already set is kept, and so is an atlas cache it already has; only the
    // gaps are filled.
    if (!ref)
      if (auto* a = TemplateViews::On<CUI_UGUIAtlasSpriteAssigner>(root, path)) ref = engine::Ref<IUI_AtlasSpriteAssigner_Single>(a);
    if (IUI_AtlasSpriteAssigner_Single* a = ref.Get(); a && !a->AtlasCache) a->AtlasCache = EntryAtlas();
  };
  assigner(Battle_Base1, "Battle/Base1");
  assigner(Battle_Base2, "Battle/Base2");
  assigner(Battle_Base3, "Battle/Base3");
  assigner(Battle_LockedHover, "Battle/LockedHover");
  assigner(Battle_BossTag1, "Battle/BossTag/Tag1");
  assigner(Battle_BossTag2, "Battle/BossTag/Tag2");
  assigner(Battle_BossTag3, "Battle/BossTag/Tag3");
  TemplateViews::BindObject(MaterialTag_Transform, root, "Battle/MaterialTag");
  TemplateViews::BindObject(StaminaHalf_Transform, root, "Battle/StaminaHalf");
  TemplateViews::BindObject(BossTag_Transforms, root, "Battle/BossTag");
  // Only the stars that are found are added, so the list can be shorter than kStarCount.
  // SetItemModel therefore checks its size before it indexes.
  if (Battle_Star.empty())
    for (int32_t i = 0; i < kStarCount; ++i) {
      engine::Ref<IUI_AtlasSpriteAssigner_Single> star;
      assigner(star, "Battle/Stars/Star" + std::to_string(i));
      if (star) Battle_Star.push_back(star);
    }
  if (ButtonPressGrahpics.empty())
    for (const char* path : {"Plate", "Battle/Base1", "Battle/Base2", "Battle/Base3"})
      if (engine::Transform* t = root->Find(path))
        if (auto* g = t->gameObject()->GetComponent<engine::Graphic>()) ButtonPressGrahpics.emplace_back(g);
  TemplateViews::Bind(Battle_StageName, root, "Battle/StageName");
  TemplateViews::Bind(Battle_TeamLevel, root, "Battle/TeamLevel");
  TemplateViews::Bind(Battle_Stamina, root, "Battle/Stamina");
  TemplateViews::BindObject(Battle_LevelWarning, root, "Battle/LevelWarning");
  TemplateViews::BindObject(BattleEvent_CountFlag, root, "Battle/CountFlag");
  TemplateViews::Bind(BattleEvent_CountText, root, "Battle/CountFlag/Text");
  TemplateViews::BindObject(Story_Transforms, root, "Story");
  TemplateViews::BindObject(Story_LockedHover, root, "Story/LockedHover");
  TemplateViews::Bind(Story_StageName, root, "Story/StageName");
  TemplateViews::BindObject(Cinematic_Transforms, root, "Cinematic");
  TemplateViews::BindObject(Cinematic_LockedHover, root, "Cinematic/LockedHover");
  TemplateViews::Bind(Cinematic_StageName, root, "Cinematic/StageName");
  TemplateViews::BindObject(Chapter_Transforms, root, "Chapter");
  TemplateViews::Bind(ChapterBanner, root, "Chapter/Banner");
  // Both lists get the same two graphics, so the later recolouring reaches the stage number and
  // the stage name whichever list it picks.
  if (EventBattle_Text.empty() && Regular_Text.empty())
    for (const char* path : {"StageNumber", "Battle/StageName"})
      if (engine::Transform* t = root->Find(path))
        if (auto* g = t->gameObject()->GetComponent<engine::Graphic>()) {
          EventBattle_Text.emplace_back(g);
          Regular_Text.emplace_back(g);
          // The regular colour is read from the stage name before anything recolours it, and the
          // stage number is given this colour too.
          if (std::string_view(path) == "Battle/StageName") Regular_TextColor = g->color();
        }
  if (IUI_Button* b = Button.Get()) {
    engine::Ref<CL_StageSelect_StageList_ListItem> self(this);
    // The handlers hold a reference to the entry and test it, so an event that comes after the
    // entry is gone does nothing. The handles are kept for OnDestroy to remove.
    pressHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_StageSelect_StageList_ListItem* item = self.Get()) item->Press();
    });
    downHandle_ = b->OnDown.Add([self](IUI_Button*) {
      if (CL_StageSelect_StageList_ListItem* item = self.Get()) item->PressLook(true);
    });
    upHandle_ = b->OnUp.Add([self](IUI_Button*) {
      if (CL_StageSelect_StageList_ListItem* item = self.Get()) item->PressLook(false);
    });
  }
}

void CL_StageSelect_StageList_ListItem::PressLook(bool down) {
  // Held down the entry greys over a fifth of a second of real time, and comes back as quickly.
  const engine::Color to = down ? engine::Color(0.5f, 0.5f, 0.5f, 1.0f) : engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
  for (const auto& ref : ButtonPressGrahpics)
    if (engine::Graphic* g = ref.Get()) {
      // A quick tap releases before the greying is done; without stopping that tween, two of them
      // would pull the same graphic towards different colours.
      engine::TweenManager::Kill(g);
      if (auto tween = engine::DOColor(g, to, kPressFade)) tween->SetUpdate(true);
    }
}

void CL_StageSelect_StageList_ListItem::OnDestroy() {
  // The button is a separate component, so the entry takes its own three handlers off it and
  // leaves those of others in place.
  if (IUI_Button* b = Button.Get()) {
    b->OnPressed.Remove(pressHandle_);
    b->OnDown.Remove(downHandle_);
    b->OnUp.Remove(upHandle_);
  }
  pressHandle_ = downHandle_ = upHandle_ = 0;
}

// A stage counts as new until it is cleared. The lock check near the end of SetItemModel overrides
// this, so it has to run after it.
void CL_StageSelect_StageList_ListItem::UpdateNew(const CB_ChapterStageData& stage) {
  _isNew = !stage.IsCleared();
  SetActive(New, _isNew);
}

// Draws one model. Entries are recycled, so each type switches the other types' groups off as well
// as its own on, and marks such as the lock and the tags are set both ways; otherwise parts of the
// previous stage would stay visible.
void CL_StageSelect_StageList_ListItem::SetItemModel(const std::shared_ptr<CL_StageSelect_StageList_ListItemModel>& model) {
  Bind();
  if (!model || !model->ChapterStageData()) return;
  const CB_ChapterStageData& stage = *model->ChapterStageData();
  const bool available = stage.Available();
  _stageType = std::string(stage.m_type.view());
  // Points at the name view of the type chosen below. It stays empty for a chapter entry, whose
  // name is written by the banner, and the name step is then skipped.
  engine::Ref<engine::Text> nameText;
  if (_stageType == CB_ChapterStageData::TYPE_REGULAR) {
    SetActive(Chapter_Transforms, false);
    SetActive(Story_Transforms, false);
    SetActive(Cinematic_Transforms, false);
    SetActive(Battle_Transforms, true);
    starSprites_.clear();
    for (int32_t i = 0; i < kStarCount; ++i) {
      // A star is won when the inventory holds the flag for it. Flags count from 1 and the views
      // from 0, so the view Star0 stands for the flag that ends in "_Star1".
      const bool on = CPlayerInfo::CurrentInventory().ItemExist(
          CompositeFormat::Format("{0}_Star{1}", stage.m_id, i + 1), EItemType::flag, EInventoryType::REGULAR);
      starSprites_.emplace_back(on ? BattleSprite_Star_On : BattleSprite_Star_Off);
      if (i < static_cast<int32_t>(Battle_Star.size()))
        if (IUI_AtlasSpriteAssigner_Single* star = Battle_Star[static_cast<size_t>(i)].Get()) star->SetSpriteByName(starSprites_.back());
    }
    SetText(Battle_TeamLevel, stage.TeamLevelText());
    const int32_t cost = CPlayerInfo::GetStageStamina(stage);
    // Stamina is kept in hundredths and shown in whole points, rounded down: 650 reads "6".
    SetText(Battle_Stamina, std::to_string(cost / 100));
    // The price the player pays now is compared with the stage's own. With 1000 on the stage and
    // 500 to pay, the entry shows a green "5" and the lowered-price mark.
    const bool lowered = cost < stage.m_stamina;
    SetActive(StaminaHalf_Transform, lowered);
    if (engine::Text* t = Battle_Stamina.Get()) t->color(lowered ? kGreen : kWhite);
    SetActive(Battle_LevelWarning, model->ShowLevelWarning);
    SetActive(Battle_LockedHover, !available);
    nameText = Battle_StageName;
    SetText(StageNumber, StageNumberText(stage));
    if (auto* rt = StageNumber ? dynamic_cast<engine::RectTransform*>(StageNumber->transform()) : nullptr)
      rt->anchoredPosition({rt->anchoredPosition().x, 24.5f});
    const int32_t limit = stage.GetDailyLimit();
    // A negative limit means the stage has none, and the flag is hidden. With a limit of 3, two
    // clears today leave a white "1" and a third leaves a red "0".
    SetActive(BattleEvent_CountFlag, limit >= 0);
    if (limit >= 0) {
      const int32_t left = limit - stage.TodayClearCount();
      SetText(BattleEvent_CountText, std::to_string(left));
      if (engine::Text* t = BattleEvent_CountText.Get()) t->color(left >= 1 ? kWhite : kRed);
    }
    UpdateNew(stage);
  } else if (_stageType == CB_ChapterStageData::TYPE_STORY || _stageType == CB_ChapterStageData::TYPE_CINEMATIC) {
    const bool story = _stageType == CB_ChapterStageData::TYPE_STORY;
    SetActive(Chapter_Transforms, false);
    SetActive(Battle_Transforms, false);
    // Story and cinematic entries differ only in their views: the other kind's group goes off
    // before this one's comes on.
    SetActive(story ? Cinematic_Transforms : Story_Transforms, false);
    SetActive(story ? Story_Transforms : Cinematic_Transforms, true);
    SetActive(story ? Story_LockedHover : Cinematic_LockedHover, !available);
    nameText = story ? Story_StageName : Cinematic_StageName;
    SetText(StageNumber, StageNumberText(stage));
    UpdateNew(stage);
  } else if (_stageType == CB_ChapterStageData::TYPE_CHAPTER) {
    SetActive(Battle_Transforms, false);
    SetActive(Story_Transforms, false);
    SetActive(Cinematic_Transforms, false);
    SetActive(Chapter_Transforms, true);
    // The entry's availability is passed as the dimming switch: a locked entry gets false and is
    // dim in any case, while an open one is dim only if the chapter it leads to is unavailable.
    if (CL_StageSelect_StageList_ChapterBanner* banner = ChapterBanner.Get())
      banner->SetUp(CDatabase::Chapter().GetData(stage.m_levelId.view()), available);
    SetActive(New, false);
    _isNew = false;
  }
  auto chapter = stage.ChapterData();
  // The battle plate's pictures follow the chapter's kind and the stage's difficulty; chapters of
  // other kinds keep the pictures they have.
  const std::string_view chapterType = chapter ? chapter->m_type.view() : std::string_view();
  // Null stands for a kind without pictures of its own, and the whole block of assignments is then
  // skipped. A stage without a chapter ends up there too.
  const char* kind = chapterType == CB_ChapterData::TYPE_EVENT ? "Event"
                     : chapterType == "Regular" || chapterType == "SideQuest" ? "Regular"
                                                                               : nullptr;
  if (kind) {
    const std::string level(enumnames::Text(stage.m_stageLevelName));
    auto assign = [&](const engine::Ref<IUI_AtlasSpriteAssigner_Single>& ref, const std::string& format) {
      // The formats receive the kind as {0} and the difficulty's name as {1}, so one format covers
      // every pairing of the two.
      if (IUI_AtlasSpriteAssigner_Single* a = ref.Get()) a->SetSpriteByName(CompositeFormat::Format(format, kind, level));
    };
    assign(Battle_Base1, Battle_Base1SpriteNameFormat);
    assign(Battle_Base2, Battle_Base2SpriteNameFormat);
    assign(Battle_Base3, Battle_Base3SpriteNameFormat);
    assign(Battle_LockedHover, Battle_BaseLockedSpriteNameFormat);
    assign(Battle_BossTag1, Battle_Base1BossTagSprite);
    assign(Battle_BossTag2, Battle_Base2BossTagSprite);
    assign(Battle_BossTag3, Battle_Base3BossTagSprite);
  }
  // A battle of an event chapter is written in the event's colour, every other entry in the
  // regular one.
  const bool eventBattle = _stageType == CB_ChapterStageData::TYPE_REGULAR && chapter &&
                           chapter->m_type.view() == CB_ChapterData::TYPE_EVENT;
  for (const auto& g : eventBattle ? EventBattle_Text : Regular_Text)
    if (engine::Graphic* graphic = g.Get()) graphic->color(eventBattle ? EventBattle_TextColor : Regular_TextColor);
  if (engine::Text* t = nameText.Get()) {
    const std::string name = stage.Name();
    // A stage without a name shows its id, so the entry is not left blank or with the name of the
    // stage it showed before.
    t->text(name.empty() ? stage.m_id : name);
  }
  if (available) {
    SetActive(Locked, false);
  } else {
    // A locked stage is not marked new even though it is uncleared. This comes after the branches
    // above because they have already switched the mark on.
    SetActive(New, false);
    _isNew = false;
    SetActive(Locked, true);
  }
  // Without parameters both tags are off, and they are written either way so that a recycled entry
  // loses the tags of its last stage.
  const bool boss = stage.m_param && stage.m_param->GetBoolean("BossLevel", false);
  const bool material = stage.m_param && stage.m_param->GetBoolean("MaterialLevel", false);
  SetActive(BossTag_Transforms, boss);
  SetActive(MaterialTag_Transform, material);
  tutorialRefId_ = "StageSelectButtons-" + stage.m_id;
  // Tutorials find an entry's button by its stage; a recycled entry takes its new stage's id.
  if (auto* ref = QvTutorialCUIUGUIButtonRef::On(Button.Get())) ref->ID = tutorialRefId_;
}

void CL_StageSelect_StageList_ListItem::Press() {
  auto model = ItemData();
  if (!model || !model->ChapterStageData()) return;
  // Availability is asked again at the press instead of being remembered from the drawing, so a
  // stage that has opened since then can be entered. A locked one explains itself in a box and
  // does not reach the callback.
  if (!model->ChapterStageData()->Available()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(model->ChapterStageData()->GetLockedText());
    return;
  }
  // The callback gets bare pointers; the local shared pointer keeps the model alive during the
  // call, even if the callback gives the list new data.
  if (model->BtnCallback) model->BtnCallback(this, model.get());
}

// The scroll view ------------------------------------------------------------------------------

engine::Vector2 CL_StageSelect_StageList_List::GetScrollViewCurrentNormalizedPos() const {
  // Without a scroll view the answer is the zero position, so callers need no check of their own.
  engine::ScrollRect* scroll = ScrollView.Get();
  return scroll ? scroll->normalizedPosition() : engine::Vector2(0.0f, 0.0f);
}

// The list ------------------------------------------------------------------------------------

void CL_StageSelect_StageList::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(ChapterBanner, root, "ChapterBanner");
  if (!InfoBtn)
    if (root->Find("InfoBtn")) InfoBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "InfoBtn"));
  if (!StageList) {
    engine::Transform* viewport = root->Find("Viewport");
    engine::Transform* content = root->Find("Viewport/Content");
    engine::Transform* item = root->Find("Viewport/Content/Item");
    // The scroll view is put together only when viewport, content and item are all there.
    // Otherwise StageList stays empty, and SetData and ScrollToStage pass over it.
    if (viewport && content && item) {
      auto* scroll = TemplateViews::On<engine::ScrollRect>(viewport, ".");
      scroll->horizontal(false);
      scroll->content(dynamic_cast<engine::RectTransform*>(content));
      scroll->viewport(dynamic_cast<engine::RectTransform*>(viewport));
      auto* list = TemplateViews::On<CL_StageSelect_StageList_List>(content, ".");
      list->ScrollView = engine::Ref<engine::ScrollRect>(scroll);
      list->Viewport = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(viewport));
      list->SpacingY = 8.0f;
      // The template's own item serves as the model for the entries, so changing it changes them
      // all.
      list->Prefab = engine::Ref<BaseScrollViewItemCore>(TemplateViews::On<CL_StageSelect_StageList_ListItem>(item, "."));
      StageList = engine::Ref<CL_StageSelect_StageList_List>(list);
    }
  }
  if (IUI_Button* b = InfoBtn.Get()) {
    engine::Ref<CL_StageSelect_StageList> self(this);
    infoHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      // Opened by hand the box is not recorded as seen; only the automatic opening in SetData asks
      // for that.
      if (CL_StageSelect_StageList* list = self.Get()) list->OpenInfoBox(false);
    });
  }
}

void CL_StageSelect_StageList::OnDestroy() {
  if (IUI_Button* b = InfoBtn.Get()) b->OnPressed.Remove(infoHandle_);
  infoHandle_ = 0;
}

void CL_StageSelect_StageList::SetStageListManager(CL_StageSelectPage_StageListManager* manager, const std::string& name) {
  StageListManager = engine::Ref<CL_StageSelectPage_StageListManager>(manager);
  StageListName = name;
  gameObject()->name(name);
}

void CL_StageSelect_StageList::Show(bool show, bool) {
  Bind();
  shown_ = show;
  gameObject()->SetActive(show);
  // The manager is told only about showing, not about hiding, and after the object is active, so
  // it can already work with a visible list.
  if (show)
    if (CL_StageSelectPage_StageListManager* manager = StageListManager.Get()) manager->OnStageListShow(this);
}

void CL_StageSelect_StageList::OpenInfoBox(bool markSeen) {
  if (_infoBoxId.empty()) return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  // The box is answered later, when the list may show another chapter; the copy makes sure the
  // mark goes to the box that was opened.
  const std::string id = _infoBoxId;
  ui->ContentBox(CLocalizationManager::GetString({"Stage", id, "InfoBoxTitle"}),
                 CLocalizationManager::GetString({"Stage", id, "InfoBoxContent"}),
                 [id, markSeen](CUI_ContentBox* box, CUI_ContentBox::Result result) {
                   // Only leaving the box with EXIT records it as seen. After another result it
                   // opens by itself again the next time this chapter's data is set. The box is
                   // dismissed in either case.
                   if (markSeen && result == CUI_ContentBox::Result::EXIT) CPlayerPrefs::SetPlayerPrefs(kInfoBoxCategory, id, true);
                   if (box) box->Dismiss();
                 });
}

void CL_StageSelect_StageList::SetData(std::shared_ptr<Param> param) {
  Bind();
  // A null param becomes an empty one, so _param can be read without a check from here on and the
  // list is emptied instead of keeping its old stages.
  _param = param ? std::move(param) : std::make_shared<Param>();
  // The last stage the sub page added is the first entry.
  std::vector<std::shared_ptr<ListItemModel>> models(_param->Stages.rbegin(), _param->Stages.rend());
  if (CL_StageSelect_StageList_List* list = StageList.Get()) list->SetData(models);
  if (const auto& chapter = _param->ChapterData) {
    const bool banner = chapter->m_param()->GetBoolean("StageList_ShowChapterBanner", true);
    SetActive(ChapterBanner, banner);
    // Here true is passed, so the banner is dim only while the chapter itself is locked.
    if (banner && ChapterBanner) ChapterBanner->SetUp(chapter, true);
    _infoBoxId = chapter->m_param()->GetString("InfoBox", "");
    SetActive(InfoBtn, !_infoBoxId.empty());
    if (!_infoBoxId.empty() && !CPlayerPrefs::GetPlayerPrefs(kInfoBoxCategory, _infoBoxId, false)) OpenInfoBox(true);
  } else {
    SetActive(ChapterBanner, false);
    // Clearing the id also makes OpenInfoBox return at once, so the last chapter's text cannot be
    // opened without a chapter.
    _infoBoxId.clear();
    SetActive(InfoBtn, false);
  }
  // The scroll position is set last, once the new models are in the list.
  if (CL_StageSelect_StageList_List* list = StageList.Get()) list->ScrollTo(0.0f, 1.0f);
}

void CL_StageSelect_StageList::ScrollToStage(const std::string& chapterStageId, bool animated) {
  if (chapterStageId.empty()) return;
  CL_StageSelect_StageList_List* list = StageList.Get();
  if (!list) return;
  const auto& models = list->ItemModelsBase();
  // The index belongs to the list's order, which is the reverse of Stages: of five stages the last
  // one added is item 0. The first match wins, and an unknown id leaves the position as it is.
  for (size_t i = 0; i < models.size(); ++i) {
    // The cast relies on SetData, which fills this list with ListItemModel objects; a model of
    // another type must not be put in it.
    auto* m = static_cast<ListItemModel*>(models[i].get());
    if (m && m->ChapterStageData() && m->ChapterStageData()->m_id == chapterStageId) {
      list->ScrollToItem(static_cast<int32_t>(i), animated);
      return;
    }
  }
}
