/*
 * Shows photos whose pieces are the prizes of treasure boxes, and lets the player pay to draw
 * more. PreSetUp reads the photos from the event and fetches their boxes; SetUp, which relies on
 * that list, submits overdue missions, chooses the first photo and connects the buttons.
 * _SetPhotoIndex redraws the page for one photo and is the single place where the current index
 * changes. A submit press starts Submit, which asks for the cost, draws, redraws and, for a
 * finished photo, completes its mission and moves on. The coroutines check after waits that the
 * page still exists.
 */
#include "lobby/events/pages/EventPhotos.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/Utf16.h"
#include "data/CDatabase.h"
#include "data/CLockCondition.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/pages/TemplateViews.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CTreasureBox.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/LoadingBoxScope.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(EventPhotos);
CLIENT_REGISTER_COMPONENT(EventPhotos_ItemLeft);

namespace {

using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
constexpr const char* kPhotoTextGroup = "evPhoto01";

// Builds a dotted key under the photo texts: "NotComplete" becomes "Event.evPhoto01.NotComplete".
std::string PhotoFormatted(const char* key, std::initializer_list<CompositeFormat::Value> args) {
  return CLocalizationManager::GetFormattedString(std::string("Event.") + kPhotoTextGroup + "." + key, args);
}

void SetImageAlpha(engine::Image* image, float alpha) {
  if (!image) return;
  engine::Color c = image->color();
  c.a = alpha;
  image->color(c);
}

}  // namespace

// The caller gives only the end of the path: {"Info", "Title"} is looked up as Event, evPhoto01,
// Info, Title.
std::string EventPhotosText::Get(std::vector<std::string> path) {
  path.insert(path.begin(), {"Event", kPhotoTextGroup});
  return CLocalizationManager::GetString(path);
}

// ---- the photo records ----

PhotoEventInfo PhotoEventInfo::Read(const std::shared_ptr<CSON>& param) {
  PhotoEventInfo info;
  auto list = param ? param->GetArray("Photos") : nullptr;
  for (int32_t i = 0; list && i < list->Count(); ++i) {
    auto e = list->Item(i);
    // Entries that are not objects are left out, and the photos after them move up. If the second
    // of three entries is skipped, the third becomes photo 1, and that is the index the tabs use.
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    std::shared_ptr<CSON> row = e->Object();
    info.Photos.push_back(PhotoInfo{row->GetString("Name", ""), row->GetString("TreasureBoxId", ""),
                                    row->GetString("CompletedMissionId", ""), row});
  }
  return info;
}

// Looked up anew at each call, so a copied PhotoInfo still sees the player's current box. Null
// when there is no player or no box data.
std::shared_ptr<CPlayerInfo::CTreasureBox::TreasureBox> PhotoInfo::GetTreasureBox() const {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->TreasureBox()) return nullptr;
  return player->TreasureBox()->GetTreasureBox(TreasureBoxId);
}

// Adds up the current phase only. Prizes of 3 with 1 left and 2 with 2 left give 2 collected of 5.
std::pair<int32_t, int32_t> PhotoInfo::GetProgress() const {
  auto box = GetTreasureBox();
  if (!box) {
    CLog::L(CLog::LogLevel::Error, "treasureBox == null", "GameEvent");
    return {0, 0};
  }
  auto phase = box->CurrentPhase();
  int32_t collected = 0, total = 0;
  if (phase)
    for (const auto& item : phase->GetRewards()) {
      total += item.Count;
      collected += item.Count - item.Left;
    }
  return {collected, total};
}

bool PhotoInfo::IsCollected() const {
  // Checked here first because GetProgress logs an error for a missing box.
  if (!GetTreasureBox()) return false;
  const auto [collected, total] = GetProgress();
  // A phase without prizes gives 0 of 0, which must not pass for a finished photo.
  return total > 0 && collected == total;
}

// This follows the mission, not the pieces: a photo with all its pieces drawn is not yet done
// until its mission has been submitted. SetUp relies on that difference.
bool PhotoInfo::IsCompeted() const { return CMissionManager::IsMissionDone(CompletedMissionId); }

bool PhotoInfo::IsAvailable() const { return !Conditions || CLockCondition::Available(*Conditions); }

std::string PhotoInfo::GetLockedText() const { return Conditions ? CLockCondition::GetText(*Conditions) : std::string(); }

// The id is taken by value because the coroutine outlives the caller's argument. An id that finds
// no mission ends it quietly.
engine::IEnumerator PhotoInfo::SubmitMission(std::string missionId) {
  CMissionManager* missions = CGlobalManager::Mission();
  if (!missions) co_return;
  auto found = std::make_shared<CMissionManager::GetMissionClass>();
  engine::IEnumerator get = missions->GetMission(missionId, found);
  co_yield std::move(get);
  if (!found->allMission || found->allMission->empty() || !found->allMission->front()) co_return;
  std::shared_ptr<CMission> mission = found->allMission->front();
  // Shared with the callback, which may answer after the submit coroutine has ended; the loop
  // below waits for it. A refusal ends the wait as well as a success.
  auto answered = std::make_shared<bool>(false);
  engine::IEnumerator submit = mission->Submit(true, [answered](bool, const auto&) { *answered = true; });
  co_yield std::move(submit);
  while (!*answered) co_yield nullptr;
}

// ---- the prize left ----

void EventPhotos_ItemLeft::Set(const CPlayerInfo::CGeneralItem& item, int32_t left) {
  const auto type = static_cast<EItemType>(item.Type);
  if (type == EItemType::unit) {
    if (CUnitThumbView* thumb = UnitThumbView.Get()) {
      thumb->gameObject()->SetActive(true);
      thumb->SetUnitData(CDatabase::Unit().GetUnitDataWithLevel(item.ItemId, nullptr), nullptr, CUnitThumbView::EFrameSize::SMALL);
    }
    // A widget is used again for other photos, so the view of the other kind has to be hidden.
    if (CItemView* view = ItemView.Get()) view->gameObject()->SetActive(false);
  } else if (type == EItemType::item) {
    if (CItemView* view = ItemView.Get()) {
      view->gameObject()->SetActive(true);
      view->Set(item.ItemId);
      // A single item shows no number; a quantity of 3 shows "3".
      view->SetText(item.Quantity > 1 ? std::to_string(item.Quantity) : std::string());
    }
    if (CUnitThumbView* thumb = UnitThumbView.Get()) thumb->gameObject()->SetActive(false);
  }
  if (engine::Text* text = LeftCount.Get()) text->text(PhotoFormatted("ItemLeftCount", {left}));
}

// ---- the page ----

void EventPhotos::Awake() { BindTabs(); }

// Fills a tab control that came without tabs from its child objects. Once it has tabs, a further
// call changes nothing. The children's order becomes the tab index, which is also the photo index.
void EventPhotos::BindTabs() {
  CUI_Tab* tab = Tab.Get();
  if (!tab || !tab->Tabs.empty()) return;
  engine::Transform* root = tab->transform();
  for (int32_t i = 0; i < root->childCount(); ++i) {
    engine::Transform* child = root->GetChild(i);
    auto* button = child ? child->gameObject()->GetComponent<CUI_TabButton>() : nullptr;
    if (!button) continue;
    TemplateViews::BindObject(button->OnState, child, "On");
    TemplateViews::BindObject(button->OffState, child, "Off");
    if (!button->OffStateButton)
      if (engine::Transform* off = child->Find("Off"))
        if (auto* b = off->gameObject()->GetComponent<IUI_Button>()) button->OffStateButton = engine::Ref<IUI_Button>(b);
    tab->Tabs.emplace_back(button);
  }
  // An empty photo slot still adds a null entry, so contents and photos keep the same indexes.
  for (const auto& photo : Photos)
    tab->Contents.emplace_back(photo ? photo->gameObject() : nullptr);
}

void EventPhotos::Init(CL_EventPage*, std::shared_ptr<EventPageEvent> event) {
  _eventPageEvent = std::move(event);
  PlayTransition(_transition.Get(), false, false);
}

void EventPhotos::Show(bool show, bool) { PlayTransition(_transition.Get(), show, show); }

engine::IEnumerator EventPhotos::PreSetUp(CL_EventPage*, std::shared_ptr<EventPageEvent> event) {
  engine::Ref<EventPhotos> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  _eventPageEvent = event;
  _photoEventInfo = PhotoEventInfo::Read(event ? event->param : nullptr);
  // A copy, because the page and its list may be gone while a fetch is awaited; the loop touches
  // nothing of the page.
  const std::vector<PhotoInfo> photos = _photoEventInfo.Photos;
  for (const auto& photo : photos) {
    CGameServer* server = CGlobalManager::GameServer();
    if (!server) break;
    auto fetch = server->TreasureBox()->API_Fetch();
    engine::IEnumerator run = fetch->Request(photo.TreasureBoxId);
    co_yield std::move(run);
  }
  // Dismissed before the page is checked, so a page destroyed during the fetches does not leave
  // the loading box up.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (!self) co_return;
  if (CUI_Dialog* dialog = Dialog.Get()) dialog->Hide();
}

// The last open photo wins: with photo 0 done and photos 1 and 2 available but unfinished, the
// page starts on 2. With none open it starts on 0.
int32_t EventPhotos::StartPhotoIndex(const PhotoEventInfo& info) {
  int32_t start = 0;
  for (size_t i = 0; i < info.Photos.size(); ++i)
    if (info.Photos[i].IsAvailable() && !info.Photos[i].IsCompeted()) start = static_cast<int32_t>(i);
  return start;
}

engine::IEnumerator EventPhotos::SetUp(CL_EventPage*, std::shared_ptr<EventPageEvent> event) {
  engine::Ref<EventPhotos> self(this);
  if (event) _eventPageEvent = event;
  const std::vector<PhotoInfo> photos = _photoEventInfo.Photos;
  for (size_t i = 0; i < photos.size(); ++i) {
    // Pieces all drawn but the mission not yet rewarded: finish it now.
    if (!photos[i].IsCompeted() && photos[i].IsCollected()) {
      engine::IEnumerator submit = PhotoInfo::SubmitMission(photos[i].CompletedMissionId);
      co_yield std::move(submit);
      if (!self) co_return;
    }
    // Passing through every photo gives each view its pieces and its complete state; the call
    // after the loop decides which one stays selected.
    _SetPhotoIndex(static_cast<int32_t>(i), false, false);
  }
  _SetPhotoIndex(StartPhotoIndex(_photoEventInfo), false, false);
  _UpdateAllTabInfo();
  if (IUI_Button* submit = SubmitButton.Get(); submit && !submitSubscription_)
    submitSubscription_ = submit->OnPressed.Add([self](IUI_Button*) {
      if (EventPhotos* page = self.Get()) page->OnSubmitPressed();
    });
  if (IUI_Button* info = InfoButton.Get(); info && !infoSubscription_)
    infoSubscription_ = info->OnPressed.Add([](IUI_Button*) {
      if (CUI_Utility* ui = CGlobalManager::UIUtility())
        ui->ContentBox(EventPhotosText::Get({"Info", "Title"}), EventPhotosText::Get({"Info", "Content"}),
                       [](CUI_ContentBox* box, auto) {
                         if (box) box->Dismiss();
                       });
    });
  // The tab index is used directly as the photo index, so tabs, Photos and TabText must follow the
  // order of the event's photo list.
  if (CUI_Tab* tab = Tab.Get(); tab && !tabSubscription_)
    tabSubscription_ = tab->onTabChanged.Add([self](CUI_Tab*, int32_t index) {
      EventPhotos* page = self.Get();
      if (!page) return false;
      page->_SetPhotoIndex(index, false, false);
      return true;
    });
}

// Points into the event's list, which PreSetUp replaces, so the pointer must not be kept across a
// wait; Submit copies the photo for that reason.
const PhotoInfo* EventPhotos::_currentPhotoInfo() const {
  if (_currentPhotoIndex < 0 || _currentPhotoIndex >= static_cast<int32_t>(_photoEventInfo.Photos.size())) return nullptr;
  return &_photoEventInfo.Photos[static_cast<size_t>(_currentPhotoIndex)];
}

EventPhotos_Photo* EventPhotos::_currentPhotos() const {
  if (_currentPhotoIndex < 0 || _currentPhotoIndex >= static_cast<int32_t>(Photos.size())) return nullptr;
  return Photos[static_cast<size_t>(_currentPhotoIndex)].Get();
}

// Redraws tab, prizes, price, photo and submit button from the player's current box. The index is
// stored even when it fits no photo; then the error is logged, the submit button hidden and the
// rest left as it was. showComplete gives the photo its finished look before its mission is done.
void EventPhotos::_SetPhotoIndex(int32_t index, bool anim, bool showComplete) {
  _currentPhotoIndex = index;
  if (CUI_Tab* tab = Tab.Get(); tab && index >= 0 && index < tab->GetTabCount()) tab->SetTab(index);
  const PhotoInfo* photo = _currentPhotoInfo();
  auto box = photo ? photo->GetTreasureBox() : nullptr;
  if (!photo || !box) {
    CLog::L(CLog::LogLevel::Error, "treasureBox == null, EventPhotos", "GameEvent");
    if (IUI_Button* submit = SubmitButton.Get()) submit->gameObject()->SetActive(false);
    return;
  }
  auto phase = box->CurrentPhase();
  const std::vector<CPlayerInfo::CTreasureBox::PhaseItem> rewards = phase ? phase->GetRewards() : std::vector<CPlayerInfo::CTreasureBox::PhaseItem>{};
  const auto [collected, total] = photo->GetProgress();
  for (size_t i = 0; i < ItemLeft.size(); ++i) {
    EventPhotos_ItemLeft* widget = ItemLeft[i].Get();
    if (!widget) continue;
    // A widget beyond the phase's prizes has nothing to show.
    const bool has = i < rewards.size() && rewards[i].Item;
    widget->gameObject()->SetActive(has);
    if (has) widget->Set(*rewards[i].Item, rewards[i].Left);
  }
  if (const auto price = box->GetAPriceItem()) {
    // The icon is loaded again only when the price item changes, so drawing from the same box does
    // not make it blink.
    if (CDatabase::Item().GetData(price->ItemId) && costIconItemId_ != price->ItemId) {
      costIconItemId_ = price->ItemId;
      costAssignerLoader.reset();
      SetImageAlpha(CostAssigner1.Get(), 0.0f);
      SetImageAlpha(CostAssigner2.Get(), 0.0f);
      // One load serves both images. The callback holds the images and not the page, and skips
      // whichever is gone.
      engine::Ref<engine::Image> first = CostAssigner1, second = CostAssigner2;
      costAssignerLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
          CDatabase::Item().GetData(price->ItemId)->m_iconId(), [first, second](std::shared_ptr<engine::SpriteAsset> asset) {
            for (engine::Image* image : {first.Get(), second.Get()}) {
              if (!image || !asset) continue;
              image->sprite(asset->sprite());
              engine::DOFade(image, 1.0f, 0.3f);
            }
          });
      costAssignerLoader->Load();
    }
    for (const auto& text : PriceCount)
      if (engine::Text* t = text.Get()) t->text(std::to_string(price->Quantity));
  }
  if (index >= 0 && index < static_cast<int32_t>(Photos.size()))
    if (EventPhotos_Photo* view = Photos[static_cast<size_t>(index)].Get()) {
      view->Set(collected, anim);
      view->SetComplete(showComplete || photo->IsCompeted(), anim);
    }
  // Hidden for a locked photo and once nothing is left: 3 of 5 shows it, 5 of 5 does not, nor does
  // an empty phase with 0 of 0.
  if (IUI_Button* submit = SubmitButton.Get()) submit->gameObject()->SetActive(photo->IsAvailable() && collected != total);
}

// Texts beyond the last photo are emptied, and a locked photo shows only the locked text. An
// unfinished one has its progress after its name, and this goes once the mission is done.
void EventPhotos::_UpdateAllTabInfo() {
  for (size_t i = 0; i < TabText.size(); ++i) {
    engine::Text* text = TabText[i].Get();
    if (!text) continue;
    if (i >= _photoEventInfo.Photos.size()) {
      text->text("");
      continue;
    }
    const PhotoInfo& photo = _photoEventInfo.Photos[i];
    if (!photo.IsAvailable()) {
      text->text(EventPhotosText::Get({"Locked"}));
      continue;
    }
    std::string label = EventPhotosText::Get({photo.Name});
    if (!photo.IsCompeted()) {
      const auto [collected, total] = photo.GetProgress();
      label += PhotoFormatted("NotComplete", {collected, total});
    }
    text->text(label);
  }
}

void EventPhotos::OnSubmitPressed() {
  const PhotoInfo* photo = _currentPhotoInfo();
  if (!photo || !photo->IsAvailable() || !CGlobalManager::IsInstanceExist()) return;
  // Started on the global manager and not on the page, so the sequence does not depend on the
  // page's life; that is why Submit takes a Ref.
  CGlobalManager::Instance()->StartCoroutine(Submit(engine::Ref<EventPhotos>(this)));
}

engine::IEnumerator EventPhotos::Submit(engine::Ref<EventPhotos> self) {
  EventPhotos* page = self.Get();
  const PhotoInfo* current = page ? page->_currentPhotoInfo() : nullptr;
  if (!current) co_return;
  // The waits below can outlast the page and its list, so the ids are copied now.
  const PhotoInfo photo = *current;
  auto box = photo.GetTreasureBox();
  const auto price = box ? box->GetAPriceItem() : std::nullopt;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!price || !ui) co_return;
  const auto [collectedBefore, total] = photo.GetProgress();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // May stay null when the player has none of the item; the cost box is therefore also given the
  // item id.
  std::shared_ptr<CPlayerInfo::CInventory::Item> held =
      player && player->Inventory() ? player->Inventory()->GetAItemByItemId(price->ItemId, EItemType::item, EInventoryType::REGULAR) : nullptr;
  struct Answer {
    bool answered = false, accepted = false;
    int32_t count = 1;
  };
  auto answer = std::make_shared<Answer>();
  // The number passed after the callback is the pieces still missing, but at least 1: with 2 of 5
  // collected it is 3. The count that comes back with the answer is sent with the draw.
  ui->CostBox(EventPhotosText::Get({"SubmitMess"}),
              {CUI_CostBox::ItemConsume::FromInvItem(held.get(), price->Quantity, price->ItemId)},
              [answer](CUI_CostBox* costBox, CUI_CostBox::Result result, int32_t count) {
                if (costBox) costBox->Dismiss();
                answer->answered = true;
                answer->accepted = result == CUI_CostBox::Result::YES;
                answer->count = count;
              },
              std::max(1, total - collectedBefore), "", false, std::nullopt);
  while (!answer->answered) co_yield nullptr;
  if (!answer->accepted) co_return;

  LoadingBoxScope loading((ui = CGlobalManager::UIUtility()) ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed)
                                                              : std::nullopt);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto request = server->TreasureBox()->API_Submit();
  engine::IEnumerator run = request->Request(photo.TreasureBoxId, answer->count, nullptr);
  co_yield std::move(run);
  // Closed here and not at the end of the coroutine, so that the loading box is gone before the
  // prizes are shown.
  loading.Close();
  ui = CGlobalManager::UIUtility();
  if (request->isError() || !request->Respond) co_return;

  if (ui) {
    auto shown = std::make_shared<bool>(false);
    ui->ShowItemGetDisplay(request->Respond->itemGets, true, [shown](bool) { *shown = true; });
    while (!*shown) co_yield nullptr;
  }
  co_yield engine::WaitForSeconds(0.5f);
  if (!(page = self.Get())) co_return;
  // The new pieces are animated in, but the finished look is held back until the first line has
  // been spoken.
  page->_SetPhotoIndex(page->_currentPhotoIndex, true, false);
  page->_UpdateAllTabInfo();
  // The box is looked up again, so this judges the state after the draw. An unfinished photo ends
  // the sequence here.
  if (!photo.IsCollected()) co_return;

  // The photo is complete: the character comments on it in two lines.
  ui = CGlobalManager::UIUtility();
  LoadingBoxScope silent(ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt);
  const std::string speaker = EventPhotosText::Get({"NPC", "Name"});
  std::string message = EventPhotosText::Get({"Line1", photo.Name});
  // The time for a line grows with its UTF-16 length: 20 units give the dialog 20 * 0.1 + 1 = 3
  // seconds.
  float length = static_cast<float>(utf16::Length(message));
  if (CUI_Dialog* dialog = page->Dialog.Get()) dialog->Show(speaker, message, length * 0.1f + 1.0f);
  co_yield engine::WaitForSeconds(2.0f);
  if (!(page = self.Get())) co_return;
  // The mission is not submitted yet, so the finished look has to be asked for explicitly.
  page->_SetPhotoIndex(page->_currentPhotoIndex, true, true);
  // Together with the 2 seconds already waited this fills the first line's time: for 20 units, 2 +
  // 1 = 3 seconds.
  co_yield engine::WaitForSeconds(length * 0.1f - 1.0f);
  page = self.Get();
  message = EventPhotosText::Get({"Line2", photo.Name});
  length = static_cast<float>(utf16::Length(message));
  if (page)
    if (CUI_Dialog* dialog = page->Dialog.Get()) dialog->Show(speaker, message, length * 0.1f + 1.0f);
  // Closed before the page is checked, so it goes on both paths.
  silent.Close();
  if (!page) co_return;
  // If the page goes away before this point, the mission stays open with all pieces drawn, and the
  // next SetUp submits it.
  engine::IEnumerator mission = PhotoInfo::SubmitMission(photo.CompletedMissionId);
  co_yield std::move(mission);
  if (!(page = self.Get())) co_return;
  page->_UpdateAllTabInfo();
  // After the last photo there is no next one, so the page stays where it is.
  if (page->_currentPhotoIndex + 1 < static_cast<int32_t>(page->_photoEventInfo.Photos.size()))
    page->_SetPhotoIndex(page->_currentPhotoIndex + 1, true, false);
  co_yield engine::WaitForSeconds(1.0f);
}

// A zero id means the handler was never added, so Remove is given only ids that came from Add.
void EventPhotos::OnDestroy() {
  costAssignerLoader.reset();
  if (IUI_Button* submit = SubmitButton.Get(); submit && submitSubscription_) submit->OnPressed.Remove(submitSubscription_);
  if (IUI_Button* info = InfoButton.Get(); info && infoSubscription_) info->OnPressed.Remove(infoSubscription_);
  if (CUI_Tab* tab = Tab.Get(); tab && tabSubscription_) tab->onTabChanged.Remove(tabSubscription_);
}
