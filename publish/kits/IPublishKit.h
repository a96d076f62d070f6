#pragma once
// The edition's publish kit: build version, exit and logout.
#include <memory>
#include <string>

#include "engine/loop/IEnumerator.h"
#include "net/COperationResult.h"

class IPublishKit {
 public:
  // An operation whose Request is a step task that the caller waits on.
  class ISimpleOperation : public COperationResult {
   public:
    virtual engine::IEnumerator Request() = 0;
  };

  virtual ~IPublishKit() = default;
  virtual std::string BuildVersion() = 0;
  virtual std::shared_ptr<ISimpleOperation> Exit() = 0;
  virtual std::shared_ptr<ISimpleOperation> Logout() = 0;
};
