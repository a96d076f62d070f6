#pragma once
// The "UserMailbox" API module (fetching the mail, collecting the items of mails) and the writer
// of the "_mailbox" section of every reply: it reads the section and hands it to the player's
// state, whose merge adds, replaces and removes mails of the player's mailbox and its history.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CGeneralServerItem.h"
#include "net/HeldItem.h"

class CGameServer::CMailbox : public CGameServer::IGameServerModule, public CGameServer::IGameServerSaveDataModule {
 public:
  // Milliseconds of reading or of merging after which the writer waits for the next frame; the
  // clock is read before every mail read and every fifth mail merged, so a section of a thousand
  // mails spreads over frames and the frame keeps room for the rest of the game.
  static constexpr int64_t kFrameBudgetMs = 2;
  // Sections of up to this many mails are read in the frame they arrive in.
  static constexpr size_t kMailsReadAtOnce = 50;

  // A mail as the player's mailbox keeps it (CPlayerInfo::CMailbox names these as its own).
  struct CMailBoxItem {
    std::string ItemId;
    HeldItem::EItemType Type{};
    int32_t Quantity = 0;
  };
  // The latest date-time: 9999-12-31 23:59:59.999.
  static constexpr CTime::LocalDateTime kTimeMax =
      CTime::LocalDateTime(std::chrono::milliseconds(253402300799999LL));
  struct CMail {
    std::string Id, Title, Content;
    std::vector<CMailBoxItem> Items;
    CTime::LocalDateTime TimeEnd = kTimeMax;
    CTime::LocalDateTime TimeStart = CTime::MinValue;
    std::string Status;
  };

  struct ModifiedSave {
    struct MailItem {
      std::string itemId, type;
      int32_t quantity = 0;
    };
    struct Mail {
      std::string id, title, content, timeStart, timeEnd, status;
      std::vector<MailItem> items;
      // Empty times mean a mail shown from the start of time and never ending.
      CMail ToMailData() const;
    };
    std::vector<Mail> mailbox, mailboxRemove, mailboxHistory, mailboxHistoryRemove;
    bool clear = false;
    bool notifyUpdate = false;
  };

  class CAPI_Fetch : public ServerRespond {
   public:
    engine::IEnumerator Request();
  };
  class CAPI_Collect : public ServerRespond {
   public:
    struct APIRespond {
      std::vector<CGeneralServerItem> itemAdded;
    };
    engine::IEnumerator Request(std::vector<std::string> mailIds);
    std::optional<APIRespond> Respond;
  };

  explicit CMailbox(CGameServer* gameServer);
  ~CMailbox() override;

  std::shared_ptr<CAPI_Fetch> API_Fetch();
  std::shared_ptr<CAPI_Collect> API_Collect();

  std::string ModifiedKey() const override { return "_mailbox"; }
  engine::IEnumerator OnSaveModified(std::string section) override;

  // False (logged, nothing read) when the text is no JSON object or a member has the wrong type.
  static bool ReadSection(const std::string& json, ModifiedSave& out);

  // The merge of a read section into the player's state, which installs it; without one a read
  // section goes nowhere. It runs inside the writer's step task.
  using Merge = std::function<engine::IEnumerator(CMailbox& writer, ModifiedSave section)>;
  static void SetMerge(Merge merge);
};
