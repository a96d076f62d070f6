#pragma once
// The mails of the player's mailbox: the current ones first, in the mailbox's order, then the
// history (collected or expired), none of them new.
#include <vector>

#include "lobby/pages/IMessageDataSource.h"

class DefaultMessageDataSource : public IMessageDataSource {
 public:
  // The category of the read marks, one per mail id.
  static constexpr const char* kReadCategory = "Mailbox_Read";
  // The device-local time of Unix time 0 (taken once): an end time that means "never ends".
  static CTime::LocalDateTime UnixTime0();

  const std::vector<CMessageData>& GetMessageData() override;

 private:
  std::vector<CMessageData> _list;
};
