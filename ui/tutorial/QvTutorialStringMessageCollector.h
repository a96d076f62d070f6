#pragma once
// Messages by which the lobby tells the tutorial that something happened; once sent, a message
// counts as received for the collector's life unless removed.
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/assets/ComponentRegistry.h"

class QvTutorialStringMessageCollector
    : public engine::Cloneable<QvTutorialStringMessageCollector, CSingleton<QvTutorialStringMessageCollector>> {
 public:
  void AddMessage(const std::string& message);
  bool isMessageReceived(const std::string& messageToCheckExist) const;
  void RemoveMessage(const std::string& message);

 private:
  std::vector<std::string> allMessage_;
};
