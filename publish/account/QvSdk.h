#pragma once
// The account SDK's single instance; the requests read the service's root URL from it at the
// moment they start.
#include <memory>
#include <string>

namespace publish::account {

class QvSdk {
 public:
  static QvSdk* Instance();
  // Makes the instance with the service's root URL (scheme and host, no trailing "/").
  static QvSdk* Create(std::string apiRootUrl);
  static void Destroy();

  const std::string& ApiRootUrl() const { return apiRootUrl_; }

 private:
  std::string apiRootUrl_;
};

}  // namespace publish::account
