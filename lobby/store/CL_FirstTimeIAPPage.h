#pragma once
// The first-purchase offer over the lobby (Lobby/FirstTimeIAP): its presentation shows the reward,
// one unit and a few items, with a go button. Until the player has bought magic bars the button
// leads to the store's magic-bar tab; afterwards it claims the reward from the game server and
// plays the new-unit and items-got announcements. What the offer holds is fixed here; the game
// server grants it from its own catalogue.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "ui/presentations/QvFirstTimeIAPRewardMasterPrefab.h"

namespace engine {
class GameObject;
}  // namespace engine

class CL_FirstTimeIAPPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "FirstTimeIAP";
  // The product the claim buys, and the counter that says magic bars were bought.
  static constexpr const char* kProductId = "event_firstTimeIAP";
  static constexpr const char* kPurchaseCounter = "_Counter_MagicBarPurchase";

  struct URLParam {
    bool Animated = false;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(URLParam, Animated)}; }
  };

  engine::Ref<QvFirstTimeIAPRewardMasterPrefab> presentation;
  engine::Ref<engine::GameObject> Block;
  QvFirstTimeIAPRewardMasterPrefab::AllInfo allInfo;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_FirstTimeIAPPage, presentation), CLIENT_FIELD(CL_FirstTimeIAPPage, Block)};
  }

  // The offer as the page shows it: the content, the unit, the items and the price line.
  static QvFirstTimeIAPRewardMasterPrefab::AllInfo BuildInfo();

  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool anim) override;
  // Claims the reward and plays its announcements; runs on the global manager, past the page.
  static engine::IEnumerator GoGetItem(QvFirstTimeIAPRewardMasterPrefab::AllInfo info);

  // The go button: back one page, then the claim or the store.
  void OnGoButton();

 protected:
  void OnDestroy() override;

 private:
  int32_t exitHandle_ = 0, goHandle_ = 0;
  bool subscribed_ = false;
};
