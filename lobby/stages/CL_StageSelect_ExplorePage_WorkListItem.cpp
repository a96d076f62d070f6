/*
 * Shows one work slot as locked, free, running or finished, and passes its button presses to
 * whoever filled it. SetWork is the way in: it stores the work and the callback, picks the view
 * and calls updateWork, which Update then repeats until the finished view is up. Presses travel
 * back through Raise with the stored work, so the slot itself does not change that work. A
 * finished slot stays as it is until SetWork is called again.
 */
#include "lobby/stages/CL_StageSelect_ExplorePage_WorkListItem.h"

#include <algorithm>
#include <chrono>

#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_UnitData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/pages/UnitThumbParts.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUnitThumbView.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_ExplorePage_WorkListItem);

// Cuts to whole seconds and treats a negative time as 0. 3725 seconds give 01:02:05; hours are not
// wrapped into days, so 90000 seconds give 25:00:00.
std::string CL_StageSelect_ExplorePage_WorkListItem::FormatTimeLeft(CTime::TimeSpan left) {
  using namespace std::chrono;
  const int64_t total = std::max<int64_t>(0, duration_cast<seconds>(left).count());
  return CompositeFormat::Format("{0:00}:{1:00}:{2:00}", total / 3600, (total / 60) % 60, total % 60);
}

// Does its work once, on the first SetWork; a second pass would attach the handlers again and
// raise an event twice per press.
void CL_StageSelect_ExplorePage_WorkListItem::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  auto button = [root](engine::Ref<IUI_Button>& ref, const char* path) {
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  if (!UnitThumb) UnitThumb = engine::Ref<CUnitThumbView>(UnitThumbParts::Bind(root, "Unit", CUnitThumbView::EFrameSize::SMALL));
  TemplateViews::Bind(UnitName, root, "Unit/Name");
  TemplateViews::BindObject(LockedMode, root, "Locked");
  button(LockedBtn, "Locked");
  TemplateViews::BindObject(AvailableMode, root, "Available");
  button(AvailableBtn, "Available");
  TemplateViews::BindObject(InProgressMode, root, "InProgress");
  button(CancelBtn, "InProgress/Cancel");
  button(BoostBtn, "InProgress/Boost");
  TemplateViews::Bind(TimeLeft, root, "InProgress/TimeLeft");
  TemplateViews::Bind(inProgressWorkNameText, root, "InProgress/Name");
  TemplateViews::Bind(inProgressProgressBar, root, "InProgress/Bar/Fill");
  TemplateViews::BindObject(FinishedMode, root, "Finished");
  button(CollectBtn, "Finished/Collect");
  button(CollectReSendBtn, "Finished/CollectReSend");
  button(CollectReSendFailBtn, "Finished/CollectReSendFail");
  TemplateViews::Bind(finishedNameText, root, "Finished/Name");
  // Views set beforehand are kept. Otherwise up to four are looked up, and a missing one is
  // skipped, so the list can be shorter.
  if (ItemViews.empty())
    for (int i = 0; i < 4; ++i)
      if (root->Find("Finished/Items/Item" + std::to_string(i)))
        ItemViews.emplace_back(TemplateViews::On<CItemView>(root, "Finished/Items/Item" + std::to_string(i)));

  engine::Ref<CL_StageSelect_ExplorePage_WorkListItem> self(this);
  auto wire = [self](IUI_Button* b, EEvent e) {
    if (!b) return;
    b->OnPressed.Add([self, e](IUI_Button*) {
      if (auto* item = self.Get()) item->Raise(e);
    });
  };
  wire(LockedBtn.Get(), EEvent::Locked);
  wire(AvailableBtn.Get(), EEvent::AddWork);
  wire(CancelBtn.Get(), EEvent::Cancel);
  wire(BoostBtn.Get(), EEvent::Boost);
  wire(CollectBtn.Get(), EEvent::Collect);
  wire(CollectReSendBtn.Get(), EEvent::CollectAndReSend);
  // This button raises no event to the page; it only shows a message.
  if (IUI_Button* fail = CollectReSendFailBtn.Get())
    fail->OnPressed.Add([](IUI_Button*) {
      if (CUI_Utility* ui = CGlobalManager::UIUtility())
        ui->MessageBoxOk(CLocalizationManager::GetString("Lobby.StageSelect.Explore.Mess_CanNotResend"));
    });
}

void CL_StageSelect_ExplorePage_WorkListItem::Raise(EEvent e) {
  if (callback_) callback_(e, userWorkSchemeData_);
}

void CL_StageSelect_ExplorePage_WorkListItem::SetWork(EMode mode, const std::optional<Work>& work, Callback callback) {
  Bind();
  callback_ = std::move(callback);
  mode_ = mode;
  auto active = [](const engine::Ref<engine::GameObject>& g, bool on) {
    if (engine::GameObject* o = g.Get()) o->SetActive(on);
  };
  active(LockedMode, mode == EMode::LOCKED);
  active(AvailableMode, mode == EMode::AVAILABLE);
  // Both working views go off here, and updateWork turns the fitting one on. For a locked or free
  // slot they stay off.
  active(FinishedMode, false);
  active(InProgressMode, false);
  // Stored before the early return, so a slot that turns free drops its old work and updateWork
  // has nothing to draw.
  userWorkSchemeData_ = work;
  workSchemeData_.reset();
  CUnitThumbView* thumb = UnitThumb.Get();
  if (mode != EMode::WORKING || !work) {
    if (thumb) thumb->gameObject()->SetActive(false);
    return;
  }
  workSchemeData_ = CDatabase::Branch().GetWorkSchemeData(work->SchemeId);
  // Each lookup below needs the one before it. If the player, unit or unit data is missing, the
  // name stays empty and replaces the text of the slot's last work.
  std::string unitName;
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> unit;
  std::shared_ptr<CB_UnitData> data;
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo())
    if ((unit = player->UnitInventory()->GetUnitByInvId(work->UnitInvId)))
      if ((data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, true))) unitName = data->m_name();
  if (engine::Text* t = UnitName.Get()) t->text(unitName);
  if (thumb) {
    thumb->SetUnitData(data, unit, CUnitThumbView::EFrameSize::SMALL);
    thumb->gameObject()->SetActive(true);
  }
  // Written into both views now, because updateWork later swaps them without touching the names.
  const std::string name = CBranchData::CBranchWorkScheme::GetName(work->SchemeId);
  if (engine::Text* t = inProgressWorkNameText.Get()) t->text(name);
  if (engine::Text* t = finishedNameText.Get()) t->text(name);
  updateWork();
}

// Looks at the finished view rather than the clock, so the redraws stop once the end has been
// drawn. Until then they run on even frames.
void CL_StageSelect_ExplorePage_WorkListItem::Update() {
  const bool finished = FinishedMode && FinishedMode->activeSelf();
  if (!finished && engine::Time::frameCount() % 2 == 0) updateWork();
}

void CL_StageSelect_ExplorePage_WorkListItem::updateWork() {
  if (!userWorkSchemeData_) return;
  const Work& work = *userWorkSchemeData_;
  const auto end = work.StartTime + work.TimeNeeded;
  const auto now = CGameServer::ServerTime();
  // Strictly later than the end: at the exact end the slot still shows a full bar and 00:00:00.
  if (now > end) {
    if (FinishedMode) FinishedMode->SetActive(true);
    if (InProgressMode) InProgressMode->SetActive(false);
    if (CollectReSendBtn) CollectReSendBtn->gameObject()->SetActive(true);
    if (CollectReSendFailBtn) CollectReSendFailBtn->gameObject()->SetActive(false);
    for (size_t i = 0; i < ItemViews.size(); ++i) {
      CItemView* view = ItemViews[i].Get();
      if (!view) continue;
      // With 2 items and 4 views, views 0 and 1 are filled and 2 and 3 hidden; items past the last
      // view are not shown.
      const bool shown = i < work.Items.size();
      if (shown) {
        view->Set(work.Items[i].ItemId);
        view->SetText(std::to_string(work.Items[i].Quantity));
      }
      view->gameObject()->SetActive(shown);
    }
    return;
  }
  const auto remaining = std::chrono::duration_cast<CTime::TimeSpan>(end - now);
  if (engine::Image* bar = inProgressProgressBar.Get()) {
    const double needed = static_cast<double>(work.TimeNeeded.count());
    // With a quarter of the time left this gives 1 - 0.25 = 0.75. A work that needs no time counts
    // as full, which avoids dividing by zero, and the clamp below keeps the bar at 0 if the start
    // lies after the server's clock.
    const double fill = needed > 0 ? 1.0 - static_cast<double>(remaining.count()) / needed : 1.0;
    bar->fillAmount(static_cast<float>(std::clamp(fill, 0.0, 1.0)));
  }
  if (engine::Text* t = TimeLeft.Get()) t->text(FormatTimeLeft(remaining));
  if (FinishedMode) FinishedMode->SetActive(false);
  if (InProgressMode) InProgressMode->SetActive(true);
}
