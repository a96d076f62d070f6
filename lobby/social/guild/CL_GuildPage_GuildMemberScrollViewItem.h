#pragma once
// One row of a guild lobby's member list: the member's or applicant's name, level, role, when they
// were last seen, and the management buttons the viewer may use on it. The row sends nothing
// itself: every button hands its work to the lobby, which asks the server. Its picture is the
// user's favourite unit, drawn as a stranger's unit at level 1; a press on it opens the user's
// profile.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/Component.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "lobby/social/guild/CL_GuildPage_GuildMemberModel.h"

class CL_GuildPage_GuildLobby;
class CUnitThumbView;
class IUI_Button;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

class CL_GuildPage_GuildMemberScrollViewItem
    : public engine::Cloneable<CL_GuildPage_GuildMemberScrollViewItem, BaseScrollViewItem<CL_GuildPage_GuildMemberModel>> {
 public:
  engine::Ref<engine::Text> _nameText, _levelText, _roleText, _statusText, _contributionText;
  engine::Ref<engine::GameObject> _statusMarker, _guildMasterMarker, _viceGuildMasterMarker, _contributionFrame;
  engine::Ref<IUI_Button> _acceptButton, _rejectButton, _kickButton, _appointButton, _appointViceButton, _revokeViceButton,
      _detailButton, _quitButton, _dismissButton, _iconButton;
  // Taken from the row's "UnitThumb" object, whose "Icon" image shows the unit's face.
  engine::Ref<CUnitThumbView> _unitThumbView;
  engine::Ref<CL_GuildPage_GuildLobby> GuildLobby;

  static constexpr auto Fields() {
    using F = CL_GuildPage_GuildMemberScrollViewItem;
    return record::FieldList{CLIENT_FIELD(F, _nameText),          CLIENT_FIELD(F, _levelText),
                             CLIENT_FIELD(F, _roleText),          CLIENT_FIELD(F, _statusText),
                             CLIENT_FIELD(F, _contributionText),  CLIENT_FIELD(F, _contributionFrame),
                             CLIENT_FIELD(F, _statusMarker),      CLIENT_FIELD(F, _guildMasterMarker),
                             CLIENT_FIELD(F, _viceGuildMasterMarker), CLIENT_FIELD(F, _acceptButton),
                             CLIENT_FIELD(F, _rejectButton),      CLIENT_FIELD(F, _kickButton),
                             CLIENT_FIELD(F, _appointButton),     CLIENT_FIELD(F, _appointViceButton),
                             CLIENT_FIELD(F, _revokeViceButton),  CLIENT_FIELD(F, _detailButton),
                             CLIENT_FIELD(F, _quitButton),        CLIENT_FIELD(F, _dismissButton),
                             CLIENT_FIELD(F, _iconButton)};
  }

  void OnSetData(const CL_GuildPage_GuildMemberModel& model);
  void OnSetData(const std::shared_ptr<CL_GuildPage_GuildMemberModel>& model, int32_t slotId) override;
  const CL_GuildPage_GuildMemberModel& Data() const { return _data; }
  // The row as read: name, role (member rows) and status, two spaces apart.
  std::string RowText() const;
  // The buttons now shown on the row.
  CL_GuildPage_GuildMemberModel::Buttons ShownButtons() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void Wire(const engine::Ref<IUI_Button>& button, void (CL_GuildPage_GuildMemberScrollViewItem::*action)());
  void OnAccept();
  void OnReject();
  void OnKick();
  void OnAppoint();
  void OnAppointVice();
  void OnRevokeVice();
  void OnDetail();
  void OnQuit();
  void OnDismiss();
  void OnIcon();
  void ShowFavoriteUnit();
  int64_t RowUserId() const;
  std::string RowPlayerName() const;

  // The row object the widgets were found below: a copy made by the pool finds and wires its own.
  engine::GameObject* boundTo_ = nullptr;
  CL_GuildPage_GuildMemberModel _data;
  std::vector<std::pair<engine::Ref<IUI_Button>, int64_t>> subscriptions_;
};

// The lobby's member list: every member or join request of the guild, scrolled, with pooled rows.
class CL_GuildPage_GuildMemberScrollViewLayout
    : public engine::Cloneable<CL_GuildPage_GuildMemberScrollViewLayout,
                               CUI_ScrollViewLayout<CL_GuildPage_GuildMemberScrollViewItem, CL_GuildPage_GuildMemberModel>> {};
