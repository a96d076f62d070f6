#pragma once
// Where the mailbox page takes its mails from.
#include <vector>

#include "lobby/pages/CMessageData.h"

class IMessageDataSource {
 public:
  virtual ~IMessageDataSource() = default;
  virtual const std::vector<CMessageData>& GetMessageData() = 0;
};
