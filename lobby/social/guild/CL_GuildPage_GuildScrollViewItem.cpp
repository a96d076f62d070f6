/*
 * Fills one guild row from a model and passes its button presses on to the guild page. OnSetData
 * is the way in: it stores the guild, writes the texts, cuts the type text into labels, restarts
 * the label loop and ends with the choice of buttons. The loop is two sequences that start each
 * other as they complete, steered by _shouldPlayLoop and _loopCount, and StopLabelLoop puts both
 * back to rest. Callbacks hold a Ref to the row and look it up again when they run, since a
 * sequence or a reply can end after the row is gone.
 */
#include "lobby/social/guild/CL_GuildPage_GuildScrollViewItem.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "lobby/social/guild/CL_GuildPage.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "core/text/CompositeFormat.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_GuildPage_GuildScrollViewItem);

namespace {

// A reference that resolves to nothing is skipped, so a row layout may lack some of these texts.
void GuildRowText(const engine::Ref<engine::Text>& ref, std::string text) {
  if (engine::Text* t = ref.Get()) {
    // Names and introductions are the players' own words, never markup.
    t->supportRichText(false);
    t->text(std::move(text));
  }
}
void GuildRowActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

std::vector<CL_GuildPage_GuildModel> CL_GuildPage_GuildModel::FromGuilds(
    const std::vector<std::shared_ptr<Guild>>& guilds, engine::Ref<CL_GuildPage> page,
    const std::vector<UserGuildRequest::ERequestStatus>& statuses) {
  std::vector<CL_GuildPage_GuildModel> out;
  // A short status list is allowed: with three guilds and one status, the second and third models
  // get NOT_REQUESTED. Statuses beyond the last guild are ignored.
  for (size_t i = 0; i < guilds.size(); ++i)
    out.push_back({guilds[i], page, i < statuses.size() ? statuses[i] : UserGuildRequest::ERequestStatus::NOT_REQUESTED});
  return out;
}

// For "A,,B," the pieces are "A" and "B": the second comma finds end equal to start and adds
// nothing, and the last comma moves start to 5, the size, where the final empty piece is dropped
// too. Empty text gives an empty list. Spaces are kept, which matters because ShowLabelPair makes
// each piece part of a localization key.
std::vector<std::string> CL_GuildPage_GuildScrollViewItem::Labels(const std::string& type) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= type.size()) {
    const size_t comma = type.find(',', start);
    const size_t end = comma == std::string::npos ? type.size() : comma;
    if (end > start) out.push_back(type.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

void CL_GuildPage_GuildScrollViewItem::Awake() { Bind(); }

void CL_GuildPage_GuildScrollViewItem::OnDestroy() {
  StopLabelLoop();
  // A button may be gone before the row, so each one is looked up again before its handler is
  // removed.
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
}

// Called from both Awake and OnSetData, because a row can be given data before it wakes. bound_
// makes the second call do nothing; without it each press would run its handler twice.
void CL_GuildPage_GuildScrollViewItem::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Ref<CL_GuildPage_GuildScrollViewItem> self(this);
  auto on = [&](engine::Ref<IUI_Button>& button, void (CL_GuildPage_GuildScrollViewItem::*fn)()) {
    // The button is kept beside the handle that Add returned, since OnDestroy needs the pair to
    // unsubscribe.
    if (IUI_Button* b = button.Get())
      subscriptions_.emplace_back(button, b->OnPressed.Add([self, fn](IUI_Button*) {
        if (CL_GuildPage_GuildScrollViewItem* row = self.Get()) (row->*fn)();
      }));
  };
  on(_applyButton, &CL_GuildPage_GuildScrollViewItem::OnApply);
  on(_cancelButton, &CL_GuildPage_GuildScrollViewItem::OnCancel);
  on(_guildButton, &CL_GuildPage_GuildScrollViewItem::OnOpenGuild);
}

// Safe to call again on a row in use: everything shown is written anew and the label loop starts
// over. The model's RequestStatus is not read here; the buttons follow the account through
// UpdateButtonType.
void CL_GuildPage_GuildScrollViewItem::OnSetData(const CL_GuildPage_GuildModel& model) {
  Bind();
  _guildPage = model.GuildPage;
  _guild = model.guild;
  // With no guild the texts and buttons stay as they were, but _guild is already null, so the
  // three press handlers do nothing.
  if (!_guild) return;
  const Guild& g = *_guild;
  GuildRowText(_name, g.Name);
  GuildRowText(_guildId, CompositeFormat::FormatLenient("ID: {0}", std::vector<CompositeFormat::Value>{g.Id}));
  GuildRowText(_memberCountText, CompositeFormat::FormatLenient("{0}/{1}", std::vector<CompositeFormat::Value>{g.MemberCount, g.MemberLimit}));
  GuildRowText(_introText, g.Introduction);
  GuildRowText(_publicText, CLocalizationManager::GetString(g.Public ? "Lobby.Guild.Public" : "Lobby.Guild.NonPublic"));
  GuildRowText(_autoAcceptText,
               CLocalizationManager::GetString(g.AutoAccept ? "Lobby.Guild.AutoAccept" : "Lobby.Guild.ManualAccept"));
  // Nothing in the guild feeds these two, so they are blanked to hide whatever text the objects
  // held before.
  GuildRowText(_rankText, "");
  GuildRowText(_levelText, "");
  GuildRowActive(_publicBacker.Get(), g.Public);
  GuildRowActive(_nonPublicBacker.Get(), !g.Public);
  GuildRowActive(_autoAcceptBacker.Get(), g.AutoAccept);
  GuildRowActive(_nonAutoAcceptBacker.Get(), !g.AutoAccept);
  _guildLabels = Labels(g.Type);
  // Must come before ShowLabelPair: a row refilled in the middle of a fade would otherwise keep
  // its partial alpha, its old turn count and a sequence still due to swap the labels.
  StopLabelLoop();
  ShowLabelPair(0);
  // One or two labels fit the two slots and stand still. A third starts the loop, which shows
  // indexes 0 and 1, then 2 and 3; labels past the fourth are not shown.
  if (_guildLabels.size() > 2) {
    _shouldPlayLoop = true;
    PlayFlashOut();
  }
  if (CUI_GuildIcon* icon = _guildIcon.Get()) icon->SetIcon(g.Icon, nullptr);
  UpdateButtonType(g.Id);
}

// Brings the loop to its resting state: no sequences, full alpha, count zero. The flag is cleared
// first, so LoopGoesOn refuses a further step from here on.
void CL_GuildPage_GuildScrollViewItem::StopLabelLoop() {
  _shouldPlayLoop = false;
  for (auto* seq : {&_flashOutSequence, &_flashInSequence}) {
    if (*seq) (*seq)->Kill(false);
    seq->reset();
  }
  // A killed fade leaves the group at whatever alpha it had reached, so it is made opaque again.
  SetLabelAlpha(1.0f);
  _loopCount = 0;
}

void CL_GuildPage_GuildScrollViewItem::SetLabelAlpha(float alpha) {
  if (engine::CanvasGroup* group = _labelCanvasGroup.Get()) group->alpha(alpha);
}

// Shows the labels first and first + 1 in the two slots; a slot without its label hides.
void CL_GuildPage_GuildScrollViewItem::ShowLabelPair(size_t first) {
  const std::pair<engine::Ref<engine::GameObject>*, engine::Ref<engine::Text>*> slots[] = {{&_labelObject, &_typeText},
                                                                                          {&_labelObject2, &_typeText2}};
  for (size_t i = 0; i < 2; ++i) {
    // With three labels and first at 2, slot 0 shows index 2, while slot 1 tests 3 < 3 and hides.
    // The same test keeps the lookup below inside the vector.
    const bool shown = first + i < _guildLabels.size();
    GuildRowActive(slots[i].first->Get(), shown);
    if (shown) GuildRowText(*slots[i].second, CLocalizationManager::GetString("Lobby.Guild." + _guildLabels[first + i]));
  }
}

// Asked only when a step completes, so a hidden page ends the loop at the next step's end and not
// in mid-fade. Nothing here resumes it; the next OnSetData starts it afresh.
bool CL_GuildPage_GuildScrollViewItem::LoopGoesOn() const {
  const CL_GuildPage* page = _guildPage.Get();
  return _shouldPlayLoop && page && page->IsGuildPageShowing();
}

// Takes 3.4 seconds in all: the pair holds for 3.0 and then fades for 0.4.
void CL_GuildPage_GuildScrollViewItem::PlayFlashOut() {
  if (_flashOutSequence) _flashOutSequence->Kill(false);
  engine::Ref<CL_GuildPage_GuildScrollViewItem> self(this);
  _flashOutSequence = engine::TweenManager::CreateSequence();
  _flashOutSequence->AppendInterval(kLabelHoldSeconds);
  // Without a canvas group an equal interval stands in for the fade, so the pairs still swap at
  // the same pace.
  if (engine::CanvasGroup* group = _labelCanvasGroup.Get()) _flashOutSequence->Append(engine::DOFade(group, 0.0f, kLabelFadeSeconds));
  else _flashOutSequence->AppendInterval(kLabelFadeSeconds);
  _flashOutSequence->SetTarget(gameObject());
  _flashOutSequence->OnComplete([self] {
    CL_GuildPage_GuildScrollViewItem* row = self.Get();
    if (!row) return;
    ++row->_loopCount;
    // The swap happens once the fade out is done, so the change of text is not seen. An odd count
    // shows the second pair and an even one the first: after the first fade the count is 1 and
    // index 2 leads, after the second it is 2 and index 0 leads again.
    row->ShowLabelPair(row->_loopCount % 2 == 1 ? 2 : 0);
    if (row->LoopGoesOn()) row->PlayFlashIn();
  });
}

void CL_GuildPage_GuildScrollViewItem::PlayFlashIn() {
  if (_flashInSequence) _flashInSequence->Kill(false);
  engine::Ref<CL_GuildPage_GuildScrollViewItem> self(this);
  // The fade runs from the current alpha to 1, so it is set to 0 first to give a full fade in
  // wherever the group stood.
  SetLabelAlpha(0.0f);
  _flashInSequence = engine::TweenManager::CreateSequence();
  if (engine::CanvasGroup* group = _labelCanvasGroup.Get()) _flashInSequence->Append(engine::DOFade(group, 1.0f, kLabelFadeSeconds));
  else _flashInSequence->AppendInterval(kLabelFadeSeconds);
  _flashInSequence->SetTarget(gameObject());
  _flashInSequence->OnComplete([self] {
    CL_GuildPage_GuildScrollViewItem* row = self.Get();
    if (row && row->LoopGoesOn()) row->PlayFlashOut();
  });
}

// Also called on its own after a request is answered, so the buttons can change without refilling
// the row. At most one of the two is active: withdraw when the account holds a pending or rejected
// request to this guild, apply otherwise.
void CL_GuildPage_GuildScrollViewItem::UpdateButtonType(int64_t guildId) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) return;
  const auto& ac = *player->AccountInfo();
  const bool withdraw = ac.HasPendingOrRejectedGuildRequestTo(guildId);
  if (IUI_Button* b = _cancelButton.Get()) GuildRowActive(b->gameObject(), withdraw);
  if (IUI_Button* b = _applyButton.Get()) {
    GuildRowActive(b->gameObject(), !withdraw);
    // A guild that takes members at once is joined by the press, not applied to.
    if (engine::Transform* label = b->transform()->Find("Label"))
      if (auto* text = label->gameObject()->GetComponent<engine::Text>())
        text->text(CLocalizationManager::GetString(_guild && _guild->AutoAccept ? "Lobby.Guild.Join" : "Lobby.Guild.Apply"));
  }
  if (!withdraw) return;
  // The account can hold several requests to one guild. A single pending one is enough for the
  // cancel caption; the rejected caption needs that none is pending.
  bool pending = false;
  for (const auto& r : ac.GetGuildRequestTo(guildId))
    pending = pending || r.Status == CPlayerInfo::CAccountInfo_Self::ERequestStatus::PENDING;
  GuildRowText(_cancelText,
               CLocalizationManager::GetString(pending ? "Lobby.Guild.CancelApplication" : "Lobby.Guild.IsRejected"));
}

// The reply decides what follows: PENDING switches this row to its withdraw button, JOINED leaves
// the list for the lobby, and other statuses change nothing.
void CL_GuildPage_GuildScrollViewItem::OnApply() {
  CL_GuildPage* page = _guildPage.Get();
  if (!page || !_guild) return;
  engine::Ref<CL_GuildPage_GuildScrollViewItem> self(this);
  const int64_t id = _guild->Id;
  page->JoinGuild(id, [self, id](const GuildStatus& status) {
    CL_GuildPage_GuildScrollViewItem* row = self.Get();
    if (!row) return;
    if (status.Status == UserGuildRequest::ERequestStatus::PENDING) {
      row->UpdateButtonType(id);
    } else if (status.Status == UserGuildRequest::ERequestStatus::JOINED) {
      if (CL_GuildPage* p = row->_guildPage.Get()) p->ShowGuildLobby(0);
    }
  });
}

// The buttons are chosen again from the account once the page calls back, not straight after the
// press.
void CL_GuildPage_GuildScrollViewItem::OnCancel() {
  CL_GuildPage* page = _guildPage.Get();
  if (!page || !_guild) return;
  engine::Ref<CL_GuildPage_GuildScrollViewItem> self(this);
  const int64_t id = _guild->Id;
  page->CancelUserGuildRequest(id, [self, id](const std::vector<UserGuildRequest>&) {
    if (CL_GuildPage_GuildScrollViewItem* row = self.Get()) row->UpdateButtonType(id);
  });
}

void CL_GuildPage_GuildScrollViewItem::OnOpenGuild() {
  if (CL_GuildPage* page = _guildPage.Get(); page && _guild) page->ShowGuildLobby(_guild->Id);
}
