#pragma once
// One row of the mailbox: title, text, time left, the new mark, the take button with its taken and
// expired marks, and the attachments as one item, one unit or a chest of several.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "lobby/pages/CChestView.h"
#include "lobby/pages/CMessageData.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/IUI_Button.h"

class CL_MessagePage;

class CL_MessageListItem : public engine::Cloneable<CL_MessageListItem, engine::MonoBehaviour> {
 public:
  CL_MessageListItem() = default;
  // A clone takes its views from its own objects when it wakes, not the original's.
  CL_MessageListItem(const CL_MessageListItem& other) : Cloneable(other) {}
  CL_MessageListItem& operator=(const CL_MessageListItem&) = delete;

  // Takes the views from the object's own children, once: when the row wakes, or when it is
  // given data first, as a row made under a list that is still hidden has not woken yet.
  void BindViews();

  // Chest lines shown at most; a longer list keeps one line fewer and ends in "...".
  static constexpr size_t kMaxChestLines = 5;

  engine::Ref<CL_MessagePage> MessagePage;
  engine::Ref<engine::Text> MessageTitle, MessageDetails, MessageRemainTime;
  engine::Ref<engine::GameObject> NewMessageTag;
  engine::Ref<IUI_Button> TakeButton;
  engine::Ref<engine::GameObject> TakeButtonVisual, TakenIndicator, ExpiredIndicator;
  engine::Ref<CItemView> ItemView;
  engine::Ref<CUnitThumbView> UnitThumbView;
  engine::Ref<CChestView> ChestView;

  // Bound to a slot of the list: marks the mail read and shows it.
  virtual void OnSetData(const CMessageData& model, int32_t slot);
  void SetUp(const CMessageData& model);
  const CMessageData& Message() const { return _message; }

  // The chest's lines for the attachments that are not flags: "name xN", a missing row or an
  // unknown kind as an empty line.
  static std::vector<std::string> ChestLines(const std::vector<CPlayerInfo::CMailbox::CMailBoxItem>& stacks);

 protected:
  void Awake() override { BindViews(); }
  void OnDestroy() override;

 private:
  bool bound_ = false;
  void SetUpAttachments(const CMessageData& model);
  void OnTake();

  CMessageData _message;
  int takeSubscription_ = 0;
};
