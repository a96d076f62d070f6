/*
 * Hands a unit and its break ranks to the presentation that GetNewUnit refers to, and answers
 * waiting callers oldest first as finishes are reported. Clicks on the share button arrive from
 * the same presentation and lead to OnShare, which changes the visible parts for a screenshot and
 * gives the share service a callback that puts them back. OnShare is static and works from the
 * click data alone, so it needs no page instance.
 */
#include "ui/presentations/CL_GetNewUnitPage.h"

#include <utility>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "publish/kits/CPublishManager.h"
#include "data/CLocalizationManager.h"
#include "services/device/CShareManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/QvAnnouncementPages.h"

CLIENT_REGISTER_COMPONENT(CL_GetNewUnitPage);

engine::IEnumerator CL_GetNewUnitPage::CreateInstance() {
  return QvAnnouncementPages::CreateInstance<CL_GetNewUnitPage>(kTemplateId, false, true);
}

void CL_GetNewUnitPage::Play(const std::string& unitId, std::function<void()> callback) {
  // Ranks 0 and 0 stand for a new unit; the target rank of 0 later makes OnShare choose the plain
  // description instead of the break one.
  Play(unitId, 0, 0, std::move(callback));
}

void CL_GetNewUnitPage::Play(const std::string& unitId, int32_t fromBreakLv, int32_t toBreakLv,
                             std::function<void()> callback) {
  CLog::Debug("OnPlay " + unitId, "CL_GetNewUnitPage");
  Presentation* presentation = GetNewUnit.Get();
  if (presentation == nullptr) {
    engine::Debug::LogError("CL_GetNewUnitPage has no presentation; unit " + unitId + " is not shown");
    if (callback) callback();
    return;
  }
  // Handlers are added once per presentation, not once per play; otherwise one finish would take
  // several callbacks off the queue.
  if (subscribed_.Get() != presentation) {
    if (Presentation* old = subscribed_.Get()) {
      old->OnFinish.Remove(finishHandler_);
      old->OnShareButtonClicked.Remove(shareHandler_);
    }
    subscribed_ = presentation;
    finishHandler_ = presentation->OnFinish.Add([this] { OnFinish(); });
    // The presentation is shared with the lottery scene, which shares its own plays: answering
    // those too would share every picture twice.
    shareHandler_ = presentation->OnShareButtonClicked.Add([](const Presentation::ShareButtonOnClickData& d) {
      if (d.mode != Presentation::Mode::Lottery) OnShare(d);
    });
  }
  callbacks_.Push(std::move(callback));
  presentation->PlayNow(unitId, fromBreakLv, toBreakLv, Presentation::Mode::Regular);
}

void CL_GetNewUnitPage::OnFinish() {
  callbacks_.CallOldest();
}

void CL_GetNewUnitPage::OnShare(const Presentation::ShareButtonOnClickData& data, const std::string& logCategory) {
  CLog::Debug("Onshare ShareScreenshot", logCategory);
  // Looked up before any part of the screen is touched, so an unknown unit returns with nothing to
  // restore.
  auto row = CDatabase::Unit().GetData(data.charID);
  if (!row) return;

  if (data.shareButton) data.shareButton->gameObject()->SetActive(false);
  if (data.gameLOGO) data.gameLOGO->enabled(true);
  if (engine::Text* copyright = data.gameCopyRightText.Get()) {
    copyright->enabled(true);
    CPublishManager* publish = CGlobalManager::Publish();
    // In the other case the line is enabled but set to empty, which also clears text left from an
    // earlier share.
    copyright->text(publish != nullptr && publish->IsBrevane()
                        ? CLocalizationManager::GetString("Lobby.Share.BrevaneCopyright") + "\n"
                        : std::string());
  }
  if (data.frameGO) data.frameGO->SetActive(true);
  if (data.dialogGO) data.dialogGO->gameObject()->SetActive(false);

  std::string playerName;
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo())
    if (const auto& account = player->AccountInfo()) playerName = account->PlayerName();
  const std::string title = CLocalizationManager::GetString("Lobby.Lottery.Share.Title");
  const std::string format = CLocalizationManager::GetString(data.toCharRank != 0 ? "Lobby.Lottery.Share.DescriptionBreak"
                                                                                  : "Lobby.Lottery.Share.Description");
  // The arguments fill {0} with the rank, {1} with the unit's name and {2} with the player's name,
  // which stays empty without account data. With toCharRank 2, "{1} of {2} reached rank {0}" gives
  // "Bram of Kim reached rank 2".
  const std::string text = CUI_Utility::FormatText(format, {std::to_string(data.toCharRank), row->m_name(), playerName});

  // Copied by value because the capture callback may run after this call has returned, when the
  // reference to the click data may no longer be valid.
  Presentation::ShareButtonOnClickData restore = data;
  std::function<void()> onCaptured = [restore] {
    if (restore.shareButton) restore.shareButton->gameObject()->SetActive(true);
    if (restore.gameLOGO) restore.gameLOGO->enabled(false);
    if (restore.gameCopyRightText) restore.gameCopyRightText->enabled(false);
    if (restore.frameGO) restore.frameGO->SetActive(false);
    if (restore.dialogGO) restore.dialogGO->gameObject()->SetActive(true);
  };
  // Without a share service the callback is run directly, or the share button and speech bubble
  // would stay hidden.
  if (CShareManager* share = CGlobalManager::Share())
    share->ShareScreenshot(title, text, text, onCaptured);
  else
    onCaptured();
}

void CL_GetNewUnitPage::OnDestroy() {
  // The finish handler captures this page, so it has to come off before the page is gone.
  if (Presentation* presentation = subscribed_.Get()) {
    presentation->OnFinish.Remove(finishHandler_);
    presentation->OnShareButtonClicked.Remove(shareHandler_);
  }
  subscribed_.Reset();
  // A page that goes mid-play still answers its callers.
  callbacks_.CallAll();
  CSingleton::OnDestroy();
}
