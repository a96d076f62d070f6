/*
 * Keeps distinct message strings in insertion order, each call searching the list for an exact
 * match.
 */
#include "ui/tutorial/QvTutorialStringMessageCollector.h"

#include <algorithm>

CLIENT_REGISTER_COMPONENT(QvTutorialStringMessageCollector);

void QvTutorialStringMessageCollector::AddMessage(const std::string& message) {
  if (!isMessageReceived(message)) allMessage_.push_back(message);
}

bool QvTutorialStringMessageCollector::isMessageReceived(const std::string& messageToCheckExist) const {
  return std::find(allMessage_.begin(), allMessage_.end(), messageToCheckExist) != allMessage_.end();
}

void QvTutorialStringMessageCollector::RemoveMessage(const std::string& message) {
  // Erasing one entry is enough because AddMessage keeps out duplicates; an unlisted message
  // changes nothing.
  auto it = std::find(allMessage_.begin(), allMessage_.end(), message);
  if (it != allMessage_.end()) allMessage_.erase(it);
}
