#pragma once
// A channelled action: prepared in one turn by the action that attaches this buff, released at
// the start of its owner's next own turn as a single action of the owner. While it lasts its area
// is drawn on the field; the area keeps where it was aimed while its unit finishes the turn it
// channelled in and follows the unit (at the same offset) from the end of that turn, or at once
// when another unit's action put the channel on it. Fainting breaks the channel. "OnChannel"
// buffs of the owner hear the launch and its end.
//
// The action's area is shown with the action time "DELAY_IN_FEILD": the buff changes its own copy
// of the action row for that, never the row every unit shares.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/modes/IB_ModePresentation.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class CB_Action;
class CB_ActionNodeView;

class CB_Buff_Channel : public CB_Buff_General, public IB_ModePresentation::IAreaPreviewer {
 public:
  ~CB_Buff_Channel() override;
  enum class EChannelFollowType : int32_t { None = 0, UnitPosition = 1 };

  // Puts (or binds again) the presentation's follower on a drawn area: the component that keeps the
  // area in step with the unit's view frame by frame. The battle's presentation installs it; unset,
  // an area stays where it was drawn.
  using AreaFollower = std::function<engine::MonoBehaviour*(CB_ActionNodeView& view, const UnitPtr& unit,
                                                            const NodePtr& node, EChannelFollowType follow)>;
  static AreaFollower& FollowArea();

  struct BuffInfo {
    std::string ActionId;
    EChannelFollowType Follow = EChannelFollowType::None;
    bool ShowUI = true;
  };

  std::string GetBuffClassName() const override { return "Channel"; }
  const std::vector<std::string>* DefaultBuffTag() const override;
  std::shared_ptr<CIcon> GetIcon() override { return nullptr; }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  void OnSetup() override;
  void OnAttach() override;
  void OnDetach() override;
  void OnFaint() override;
  engine::IEnumerator OnSelfTurnEnd() override;
  engine::IEnumerator OnSelfTurnStart() override;
  void OnGetState() override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

  // What the player's move preview asks: whether the unit, standing at the place, would be hit
  // by the channelled action as it stands now. Leaves the unit and the aim as they were.
  bool PreviewHit(const UnitPtr& unit, CGridVector position);
  void OnPreview(const UnitPtr& unit, CGridVector position) override { PreviewHit(unit, position); }
  void OnCancelPreview() override;

  const BuffInfo& buffInfo() const { return buffInfo_; }
  const NodePtr& actionNode() const { return actionNode_; }
  // This buff's own copy of the action row (none when the row is missing).
  const std::shared_ptr<CB_ActionData>& actionRow() const { return row_; }
  CB_ActionNodeView* areaView() const;

 private:
  std::shared_ptr<CB_Action> Action() const;
  void SetFollow(EChannelFollowType follow);
  void DrawArea();
  void ParkAreaView(bool queued);
  void UnregisterPreviewer();

  BuffInfo buffInfo_;
  NodePtr actionNode_;
  std::shared_ptr<CB_ActionData> row_;
  engine::Ref<CB_ActionNodeView> anv_;
  engine::Ref<engine::MonoBehaviour> anvHelper_;
  bool previewerRegistered_ = false;
};

CLIENT_ENUM(CB_Buff_Channel::EChannelFollowType, None, UnitPosition);

CLIENT_REGISTER_BUFF(CB_Buff_Channel, "Channel");
