#pragma once
// The mailbox, drawn over the lobby: the player's mails with their attachments on one tab, those
// already taken or expired on the other; take one mail or every mail still valid at once. The
// page asks the server for a fresh copy when it opens (at most every 5 s) and after every take.
// Every mail row shown is marked read for the top menu's mail badge.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/pages/CL_MessageList.h"
#include "lobby/pages/IMessageDataSource.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "net/CGameServer_CGeneralServerItem.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CL_MessagePage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "Message";
  // Seconds of device time within which opening the page again uses the mails it holds.
  static constexpr double kFetchInterval = 5.0;

  enum class MessageFilter : int32_t { NotCollected = 0, Collected = 1 };
  struct URLParam {
    bool Animated = false;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(URLParam, Animated)}; }
  };

  engine::Ref<IUI_Button> GetAllButton;
  engine::Ref<engine::GameObject> GetAllDisabled;
  engine::Ref<IUI_Button> Block, Exit;
  engine::Ref<CL_MessageList> MessageList;
  engine::Ref<CUI_Tab> Tab;
  engine::Ref<engine::GameObject> NoMessageIndicator;
  engine::Ref<engine::Text> MessageCountText;
  engine::Ref<CUI_Transition> Transition;

  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;

  void UpdateMessageList(MessageFilter filter);
  void RefreshMessageData();
  void UpdateGetAllButton();
  void SubmitMessage(const CMessageData& message);
  void SubmitMessages(const std::vector<CMessageData>& messages);

  // The ids a take sends: mails not collected and still valid, in order.
  static std::vector<std::string> IdsToTake(const std::vector<CMessageData>& messages);
  // Presents the items a take gave, then calls done.
  static void ShowItemsAcquired(const std::vector<CGameServer::CGeneralServerItem>& items, std::function<void()> done);

  const std::optional<std::vector<CMessageData>>& Messages() const { return _messages; }
  const std::vector<CMessageData>& FilteredMessages() const { return _filteredMessages; }
  MessageFilter CurrentFilter() const { return _currentFilter; }
  // Fetches sent by the page since it was made.
  int32_t FetchCount() const { return fetchCount_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::IEnumerator DelayUpdateMessageList(engine::Ref<CL_MessagePage> page, bool forceFetch);
  static engine::IEnumerator Submit(engine::Ref<CL_MessagePage> page, std::vector<std::string> ids);
  void StartFetch(bool force);

  std::optional<std::vector<CMessageData>> _messages;
  std::vector<CMessageData> _filteredMessages;
  MessageFilter _currentFilter = MessageFilter::NotCollected;
  std::shared_ptr<IMessageDataSource> _messageDataSource;
  double _lastFetchTime = -std::numeric_limits<double>::infinity();
  int32_t fetchCount_ = 0;
  int getAllSubscription_ = 0, blockSubscription_ = 0, exitSubscription_ = 0, tabSubscription_ = 0;
};
