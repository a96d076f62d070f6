/*
 * Fills a pooled list row from a model and turns its button presses into calls on the lobby. Bind
 * finds the widgets below the row's own object and wires the buttons once per object; OnSetData
 * then copies the model and sets texts, markers and buttons from it. The handlers read that stored
 * copy at the time of the press, so they act on the user last given to the row. Appointing and
 * revoking first ask for confirmation, and widgets that were not found are skipped throughout.
 */
#include "lobby/social/guild/CL_GuildPage_GuildMemberScrollViewItem.h"

#include <exception>

#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/social/guild/CL_GuildPage_GuildLobby.h"
#include "lobby/social/profile/CL_PlayerInfoPage.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_GuildPage_GuildMemberScrollViewItem);
CLIENT_REGISTER_COMPONENT(CL_GuildPage_GuildMemberScrollViewLayout);

namespace {

void MemberRowText(const engine::Ref<engine::Text>& ref, std::string text) {
  if (engine::Text* t = ref.Get()) {
    // Player names are the players' own words, never markup.
    t->supportRichText(false);
    t->text(std::move(text));
  }
}
void MemberRowActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void MemberRowButton(const engine::Ref<IUI_Button>& ref, bool on) {
  if (IUI_Button* b = ref.Get()) b->gameObject()->SetActive(on);
}
// A button that was not found counts as not shown.
bool MemberRowShown(const engine::Ref<IUI_Button>& ref) { return ref && ref->gameObject()->activeSelf(); }

const char* MemberRoleKey(GuildMember::GuildRole role) {
  switch (role) {
    case GuildMember::GuildRole::GuildMaster: return "Lobby.Guild.GuildMaster";
    case GuildMember::GuildRole::ViceGuildMaster: return "Lobby.Guild.ViceGuildMaster";
    case GuildMember::GuildRole::Member: return "Lobby.Guild.Member";
  }
  // Reached only for a role value outside the enumeration, which is then labelled as a plain
  // member.
  return "Lobby.Guild.Member";
}

// Gives an empty id while there is no player. A number's text is never empty, so no row then
// counts as the viewer's own.
std::string SelfId() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player ? player->AccountInfo()->PlayerId : std::string();
}

// A YES/NO box with the localised format and the row's player name; only YES acts.
void ConfirmWithName(const char* formatKey, const std::string& name, std::function<void()> onYes) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // Without the UI utility no question can be asked, and the action is not run unasked.
  if (!ui) return;
  const std::string text = CompositeFormat::FormatLenient(CLocalizationManager::GetString(std::string_view(formatKey)),
                                                          std::vector<CompositeFormat::Value>{name});
  ui->MessageBox(text, CUI_MessageBox::MessageBoxType::YES_NO,
                 [onYes = std::move(onYes)](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   // The box is closed on either answer, and before the action, so whatever onYes
                   // opens does not meet this box still standing.
                   if (box) box->Dismiss();
                   if (result == CUI_MessageBox::Result::YES && onYes) onYes();
                 });
}

}  // namespace

// Connects a button to a member function of this row and keeps the button together with the
// handle, which OnDestroy needs to disconnect it. A missing button is passed over, so the row
// works with a layout that lacks some of them.
void CL_GuildPage_GuildMemberScrollViewItem::Wire(const engine::Ref<IUI_Button>& button,
                                                  void (CL_GuildPage_GuildMemberScrollViewItem::*action)()) {
  IUI_Button* b = button.Get();
  if (!b) return;
  // The handler holds a reference that it looks up again at each press instead of a bare this, so
  // a press after the row is gone does nothing.
  engine::Ref<CL_GuildPage_GuildMemberScrollViewItem> self(this);
  subscriptions_.emplace_back(button, b->OnPressed.Add([self, action](IUI_Button*) {
    if (CL_GuildPage_GuildMemberScrollViewItem* row = self.Get()) (row->*action)();
  }));
}

void CL_GuildPage_GuildMemberScrollViewItem::Awake() { Bind(); }

// Called from both Awake and OnSetData, so whichever comes first does the work. boundTo_ makes a
// repeated call on the same object return at once, which keeps a button from being wired twice and
// acting twice per press.
void CL_GuildPage_GuildMemberScrollViewItem::Bind() {
  engine::GameObject* go = gameObject();
  if (!go || boundTo_ == go) return;
  // A copy holds the original's widgets and handlers: it lets go of them and takes its own.
  if (boundTo_) {
    // The copied entries name the original's buttons and handles. They are dropped without Remove,
    // because removing them would disconnect the original row.
    subscriptions_.clear();
    // Cleared by hand because the thumb is assigned below only when "UnitThumb" exists. The other
    // references need no clearing: each lookup overwrites them, with null when the path is not
    // found.
    _unitThumbView = engine::Ref<CUnitThumbView>();
  }
  boundTo_ = go;
  engine::Transform* root = transform();
  auto text = [root](engine::Ref<engine::Text>& ref, const char* path) {
    engine::Transform* t = root->Find(path);
    ref = engine::Ref<engine::Text>(t ? t->gameObject()->GetComponent<engine::Text>() : nullptr);
  };
  auto object = [root](engine::Ref<engine::GameObject>& ref, const char* path) {
    engine::Transform* t = root->Find(path);
    ref = engine::Ref<engine::GameObject>(t ? t->gameObject() : nullptr);
  };
  auto button = [root](engine::Ref<IUI_Button>& ref, const char* path) {
    engine::Transform* t = root->Find(path);
    ref = engine::Ref<IUI_Button>(t ? t->gameObject()->GetComponent<IUI_Button>() : nullptr);
  };
  // These paths are relative to the row's root and must match the object names in its template. A
  // renamed object raises no error here; its widget simply stays empty and is skipped later.
  text(_nameText, "Name");
  text(_levelText, "Level");
  text(_roleText, "Role");
  text(_statusText, "Status");
  text(_contributionText, "Contribution");
  object(_contributionFrame, "ContributionFrame");
  object(_statusMarker, "StatusMarker");
  object(_guildMasterMarker, "MasterMarker");
  object(_viceGuildMasterMarker, "ViceMarker");
  button(_acceptButton, "AcceptButton");
  button(_rejectButton, "RejectButton");
  button(_kickButton, "KickButton");
  button(_appointButton, "AppointButton");
  button(_appointViceButton, "AppointViceButton");
  button(_revokeViceButton, "RevokeViceButton");
  button(_detailButton, "DetailButton");
  button(_quitButton, "QuitButton");
  button(_dismissButton, "DismissButton");
  button(_iconButton, "UnitThumb/IconButton");
  // A row without this object keeps an empty thumb reference, and ShowFavoriteUnit then draws
  // nothing.
  if (root->Find("UnitThumb")) {
    CUnitThumbView* thumb = TemplateViews::On<CUnitThumbView>(root, "UnitThumb");
    TemplateViews::Bind(thumb->UnitIcon, root, "UnitThumb/Icon");
    _unitThumbView = engine::Ref<CUnitThumbView>(thumb);
  }
  using R = CL_GuildPage_GuildMemberScrollViewItem;
  // Wiring has to follow the lookups above, since Wire reads the references they fill.
  Wire(_acceptButton, &R::OnAccept);
  Wire(_rejectButton, &R::OnReject);
  Wire(_kickButton, &R::OnKick);
  Wire(_appointButton, &R::OnAppoint);
  Wire(_appointViceButton, &R::OnAppointVice);
  Wire(_revokeViceButton, &R::OnRevokeVice);
  Wire(_detailButton, &R::OnDetail);
  Wire(_quitButton, &R::OnQuit);
  Wire(_dismissButton, &R::OnDismiss);
  Wire(_iconButton, &R::OnIcon);
}

void CL_GuildPage_GuildMemberScrollViewItem::OnDestroy() {
  // A copy destroyed before it was bound still carries the original's subscriptions. Comparing
  // boundTo_ with the row's own object stops it from disconnecting the original's buttons; it only
  // forgets its list.
  if (boundTo_ == gameObject())
    for (auto& [ref, handle] : subscriptions_)
      if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
}

void CL_GuildPage_GuildMemberScrollViewItem::OnSetData(const std::shared_ptr<CL_GuildPage_GuildMemberModel>& model, int32_t) {
  // A null model leaves the row showing its previous data. The slot number is not used.
  if (model) OnSetData(*model);
}

void CL_GuildPage_GuildMemberScrollViewItem::OnSetData(const CL_GuildPage_GuildMemberModel& model) {
  // Must come before any widget is touched, as a row may receive data before its Awake has run.
  Bind();
  // Stored as a copy and before the widgets are filled, because ShowFavoriteUnit and the button
  // handlers read _data and not the parameter.
  _data = model;
  try {
    const std::string selfId = SelfId();
    const auto* ac = _data.UserData ? _data.UserData->AccountInfo.get() : nullptr;
    // An uncached user is not an error: the row is still shown, with blank name and level, and
    // PresenceAt reports it as online.
    if (!ac) {
      const int64_t id = RowUserId();
      CLog::Warn("The user data of guild member " + std::to_string(id) + " is not cached", "Guild");
    }
    ShowFavoriteUnit();
    MemberRowText(_nameText, ac ? ac->PlayerName() : std::string());
    MemberRowText(_levelText, ac ? std::to_string(ac->PlayerLevel()) : std::string());
    // Request rows have no role, so the label is blanked; a reused row would otherwise keep the
    // last member's role.
    MemberRowText(_roleText, _data.GuildMember ? CLocalizationManager::GetString(MemberRoleKey(_data.GuildMember->Role)) : std::string());
    // The contribution frame and text are hidden for every row, and no value is written to them.
    MemberRowActive(_contributionFrame.Get(), false);
    if (engine::Text* t = _contributionText.Get()) t->gameObject()->SetActive(false);
    const auto presence = _data.PresenceAt(selfId, CGameServer::ServerTime());
    MemberRowText(_statusText, _data.StatusText(selfId, CGameServer::ServerTime()));
    // Compares the text id and not the displayed text, so the marker works in any language.
    MemberRowActive(_statusMarker.Get(), presence.key == "Lobby.Guild.Online");
    using Role = GuildMember::GuildRole;
    MemberRowActive(_guildMasterMarker.Get(), _data.GuildMember && _data.GuildMember->Role == Role::GuildMaster);
    MemberRowActive(_viceGuildMasterMarker.Get(), _data.GuildMember && _data.GuildMember->Role == Role::ViceGuildMaster);
    // Each button is switched on or off explicitly, so a reused row does not keep buttons from the
    // user it showed before.
    const auto b = _data.VisibleButtons(selfId);
    MemberRowButton(_acceptButton, b.accept);
    MemberRowButton(_rejectButton, b.reject);
    MemberRowButton(_kickButton, b.kick);
    MemberRowButton(_appointButton, b.appoint);
    MemberRowButton(_appointViceButton, b.appointVice);
    MemberRowButton(_revokeViceButton, b.revokeVice);
    MemberRowButton(_detailButton, b.detail);
    MemberRowButton(_quitButton, b.quit);
    MemberRowButton(_dismissButton, b.dismiss);
  } catch (const std::exception& e) {
    // The row keeps what was set before the fault.
    CLog::L(CLog::LogLevel::Exception, std::string("A guild member row could not be filled: ") + e.what(), "Guild");
  }
}

void CL_GuildPage_GuildMemberScrollViewItem::ShowFavoriteUnit() {
  const auto* ac = _data.UserData ? _data.UserData->AccountInfo.get() : nullptr;
  CUnitThumbView* thumb = _unitThumbView.Get();
  // A pooled row keeps its earlier picture when the new user's unit cannot be shown.
  if (!ac || !thumb) return;
  // The unit is drawn at level 1 with the accessories from the account data, not at the level the
  // player has it.
  const CUnitLevel level(1);
  const std::string unitId = ac->FavoriteUnit();
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unitId, &ac->FavoriteUnitAccessoryIds, &level, true);
  // An id missing from the unit table only logs a warning; the thumb is not touched and the rest
  // of the row is still filled.
  if (!data) {
    CLog::Warn("The favourite unit " + unitId + " of guild member " + ac->PlayerId + " is not in the unit table", "Guild");
    return;
  }
  // Another player's unit: no inventory of ours holds it.
  auto record = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord(unitId, level, CPlayerInfo::EOwnership::STRANGER,
                                                                  &ac->FavoriteUnitAccessoryIds);
  // Both objects are handed over by move, so neither may be used after this call.
  thumb->SetUnitData(std::move(data), std::move(record), CUnitThumbView::EFrameSize::SMALL);
  thumb->ShowHappiness(false);
  thumb->ShowStars(false);
  thumb->ShowClass(false);
  thumb->ShowBonus(false);
  // The level is the fixed 1 from above and would tell the viewer nothing about the player's unit.
  thumb->ShowLevel(false);
}

// Reads the label widgets and not _data, so it returns what was really put on the row. A member
// row reads "name  role  status"; with an empty role that part and its spaces are left out, giving
// "name  status".
std::string CL_GuildPage_GuildMemberScrollViewItem::RowText() const {
  auto textOf = [](const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string(); };
  std::string out = textOf(_nameText);
  if (const std::string role = textOf(_roleText); !role.empty()) out += "  " + role;
  out += "  " + textOf(_statusText);
  return out;
}

// Reads the state back from the button objects, so it can differ from VisibleButtons when a widget
// is missing from the row.
CL_GuildPage_GuildMemberModel::Buttons CL_GuildPage_GuildMemberScrollViewItem::ShownButtons() const {
  CL_GuildPage_GuildMemberModel::Buttons b;
  b.accept = MemberRowShown(_acceptButton);
  b.reject = MemberRowShown(_rejectButton);
  b.kick = MemberRowShown(_kickButton);
  b.appoint = MemberRowShown(_appointButton);
  b.appointVice = MemberRowShown(_appointViceButton);
  b.revokeVice = MemberRowShown(_revokeViceButton);
  b.detail = MemberRowShown(_detailButton);
  b.quit = MemberRowShown(_quitButton);
  b.dismiss = MemberRowShown(_dismissButton);
  return b;
}

// A member's id comes first, then a request's; 0 means the row holds neither.
int64_t CL_GuildPage_GuildMemberScrollViewItem::RowUserId() const {
  if (_data.GuildMember) return _data.GuildMember->Id;
  if (_data.GuildRequest) return _data.GuildRequest->Id;
  return 0;
}

// The confirmation boxes need something to show for an uncached user, so they get "--" where the
// name label stays blank.
std::string CL_GuildPage_GuildMemberScrollViewItem::RowPlayerName() const {
  return _data.UserData && _data.UserData->AccountInfo ? _data.UserData->AccountInfo->PlayerName() : std::string("--");
}

void CL_GuildPage_GuildMemberScrollViewItem::OnAccept() {
  // Accepting and rejecting share one lobby call and differ only in the flag. A row without a
  // request does nothing.
  if (CL_GuildPage_GuildLobby* lobby = GuildLobby.Get(); lobby && _data.GuildRequest) lobby->DoAcceptRequest(_data.GuildRequest->Id, true);
}
void CL_GuildPage_GuildMemberScrollViewItem::OnReject() {
  if (CL_GuildPage_GuildLobby* lobby = GuildLobby.Get(); lobby && _data.GuildRequest) lobby->DoAcceptRequest(_data.GuildRequest->Id, false);
}
void CL_GuildPage_GuildMemberScrollViewItem::OnKick() {
  // Goes to the lobby without a confirmation box of its own, unlike the appoint and revoke
  // handlers.
  if (CL_GuildPage_GuildLobby* lobby = GuildLobby.Get(); lobby && _data.GuildMember) lobby->DoKick(_data.GuildMember->Id);
}

void CL_GuildPage_GuildMemberScrollViewItem::OnAppoint() {
  if (!_data.GuildMember) return;
  // The lobby and the id are captured before the question is asked. The list may give this row to
  // another user while the box is open, and reading _data on YES could then promote someone other
  // than the person named in the box.
  engine::Ref<CL_GuildPage_GuildLobby> lobby = GuildLobby;
  const int64_t id = _data.GuildMember->Id;
  ConfirmWithName("Lobby.Guild.ConfirmAppointGMFormat", RowPlayerName(), [lobby, id] {
    // The lobby is looked up again at the answer, since it may have gone while the box was open.
    if (CL_GuildPage_GuildLobby* l = lobby.Get()) l->DoTransferGuildMaster(id);
  });
}
void CL_GuildPage_GuildMemberScrollViewItem::OnAppointVice() {
  if (!_data.GuildMember) return;
  engine::Ref<CL_GuildPage_GuildLobby> lobby = GuildLobby;
  // Fixed here for the same reason as in OnAppoint: the answer must apply to the member named in
  // the question.
  const int64_t id = _data.GuildMember->Id;
  ConfirmWithName("Lobby.Guild.ConfirmAppointViceGMFormat", RowPlayerName(), [lobby, id] {
    if (CL_GuildPage_GuildLobby* l = lobby.Get()) l->DoAppointViceGuildMaster(id);
  });
}
void CL_GuildPage_GuildMemberScrollViewItem::OnRevokeVice() {
  if (!_data.GuildMember) return;
  engine::Ref<CL_GuildPage_GuildLobby> lobby = GuildLobby;
  // Taken before the box opens, so a row reused in the meantime cannot redirect the revocation.
  const int64_t id = _data.GuildMember->Id;
  ConfirmWithName("Lobby.Guild.ConfirmRevokeViceGMFormat", RowPlayerName(), [lobby, id] {
    if (CL_GuildPage_GuildLobby* l = lobby.Get()) l->DoRevokeViceGuildMaster(id);
  });
}

void CL_GuildPage_GuildMemberScrollViewItem::OnDetail() {
  // VisibleButtons offers this button on member rows only, so the 0 is a fallback for a row
  // without a member.
  CL_PlayerInfoPage::GoToPlayerInfo(std::to_string(_data.GuildMember ? _data.GuildMember->Id : 0));
}
void CL_GuildPage_GuildMemberScrollViewItem::OnIcon() {
  // Uses the cached account instead of the membership, so the picture also opens the profile of an
  // applicant, whose row has no GuildMember.
  const auto* ac = _data.UserData ? _data.UserData->AccountInfo.get() : nullptr;
  CL_PlayerInfoPage::GoToPlayerInfo(ac ? ac->PlayerId : std::string());
}
void CL_GuildPage_GuildMemberScrollViewItem::OnQuit() {
  // Quitting and dismissing pass no id: they concern the viewer and the viewer's guild, and
  // VisibleButtons offers them on the viewer's own row alone.
  if (CL_GuildPage_GuildLobby* lobby = GuildLobby.Get()) lobby->DoQuit();
}
void CL_GuildPage_GuildMemberScrollViewItem::OnDismiss() {
  if (CL_GuildPage_GuildLobby* lobby = GuildLobby.Get()) lobby->DoDismiss();
}
