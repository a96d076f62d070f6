/*
 * Builds an edition's kit and attaches its configuration. Make looks in a table of replacement
 * makers first and falls back on MakeBuilt, whose switch picks the kit class; MakeKit then fills
 * in the values from DefaultData. The table is shared by the whole process and emptied by the
 * reset registry.
 */
#include "publish/kits/CPublishKitFactory.h"

#include <map>

#include "engine/base/ResetRegistry.h"
#include "publish/kits/CPublishKit_Dovrel.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishKit_Steam.h"
#include "publish/kits/CPublishKit_Velmora.h"

namespace {
std::map<CPublisher, CPublishKitFactory::Maker>& Overrides() {
  static std::map<CPublisher, CPublishKitFactory::Maker> overrides;
  return overrides;
}
const engine::ResetRegistry::Registration kReset_CPublishKitFactory{"CPublishKitFactory", [] { Overrides().clear(); }};

// Every call creates a new kit with its own data object, so changing one kit's configuration does
// not reach another.
template <class Kit>
std::shared_ptr<IPublishKit> MakeKit(CPublisher edition) {
  auto kit = std::make_shared<Kit>();
  kit->PublishKitData = CPublishKitFactory::DefaultData(edition);
  return kit;
}
}  // namespace

std::string CPublishKitFactory::TemplateId(CPublisher edition) { return "_PublishKit_" + enumnames::Text(edition); }

std::shared_ptr<CPublishKitData> CPublishKitFactory::DefaultData(CPublisher edition) {
  auto data = std::make_shared<CPublishKitData>();
  // The edition without publisher runs against the local servers.
  if (edition == CPublisher::NoPublisher) data->ServerCode = "local";
  // The studio's second region is the English edition: it offers English alone, so a first start
  // (which stores simplified Chinese as the player's choice) shows English.
  if (edition == CPublisher::VelmoraEN) data->ja_jp = data->zh_cn = data->zh_tw = false;
  return data;
}

std::shared_ptr<IPublishKit> CPublishKitFactory::Make(CPublisher edition) {
  // A replacement's result is returned as it is, even null. A maker that starts from the built kit
  // has to call MakeBuilt: calling Make for its own edition would recurse without end.
  if (auto o = Overrides().find(edition); o != Overrides().end()) return o->second();
  return MakeBuilt(edition);
}

std::shared_ptr<IPublishKit> CPublishKitFactory::MakeBuilt(CPublisher edition) {
  switch (edition) {
    case CPublisher::NoPublisher: return MakeKit<CPublishKit_NoPublish>(edition);
    case CPublisher::Velmora:
    // Both editions share one kit class; the edition passed on still selects their different
    // language defaults.
    case CPublisher::VelmoraEN: return MakeKit<CPublishKit_Velmora>(edition);
    case CPublisher::Steam: return MakeKit<CPublishKit_Steam>(edition);
    case CPublisher::Dovrel: return MakeKit<CPublishKit_Dovrel>(edition);
    default: return nullptr;
  }
}

// A second maker for an edition replaces the first; an empty one removes the entry, which does
// nothing if there was none.
void CPublishKitFactory::Override(CPublisher edition, Maker maker) {
  if (maker) Overrides()[edition] = std::move(maker);
  else Overrides().erase(edition);
}
