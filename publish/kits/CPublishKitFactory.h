#pragma once
// Makes an edition's kit with its configuration: one maker per edition that has a kit in this
// system (the editions of the second publisher have none and make nothing).
#include <functional>
#include <memory>
#include <string>

#include "publish/kits/CPublisher.h"
#include "publish/kits/IPublishKit.h"

class CPublishKitFactory {
 public:
  using Maker = std::function<std::shared_ptr<IPublishKit>()>;

  // "_PublishKit_" and the edition's name.
  static std::string TemplateId(CPublisher edition);
  // The edition's kit with its configuration set; none when the edition has no kit.
  static std::shared_ptr<IPublishKit> Make(CPublisher edition);
  // The kit the build makes for the edition, whatever maker replaces it: a replacing maker starts
  // from it and changes only the configuration.
  static std::shared_ptr<IPublishKit> MakeBuilt(CPublisher edition);
  // The configuration an edition's kit starts with.
  static std::shared_ptr<CPublishKitData> DefaultData(CPublisher edition);
  // Replaces an edition's maker (tests); none restores the built one.
  static void Override(CPublisher edition, Maker maker);
};
