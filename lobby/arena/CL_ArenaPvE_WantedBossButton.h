#pragma once
// One wanted-boss event of the PvE list: the badge and caption of the event's type, its name and
// round, the boss icon (faded in once it has loaded), the status with its image, the time left of
// a running event and the dimmed look of one not open to fights. A press runs the action given
// at set-up. The button refreshes itself from the server clock once every 50 frames.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/arena/CWantedBossEventManager.h"

namespace engine {
class GameObject;
class Image;
class SpriteAsset;
class Text;
}  // namespace engine
template <class T>
class CLoadHelper;
class CUI_UGUIAtlasSpriteAssigner;
class IUI_Button;

class CL_ArenaPvE_WantedBossButton : public engine::MonoBehaviour {
 public:
  using Event = CWantedBossEventManager::CWantedBossEvent;
  using EStatus = CWantedBossEventManager::EWantedBossEventStatus;

  engine::Ref<IUI_Button> button;
  engine::Ref<engine::Image> eventTypeImage;
  engine::Ref<engine::Text> eventTypeLabel;
  engine::Ref<engine::Text> nameLabel;
  engine::Ref<engine::Text> countLabel;
  engine::Ref<engine::Text> statusLabel;
  engine::Ref<engine::Text> timeLabel;
  engine::Ref<engine::GameObject> off;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> eventStatusImage;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> bossIconImage;

  // Shows the event; the press action replaces the previous one when given.
  void Setup(std::shared_ptr<Event> event, std::function<void()> callback);
  // Status, its image, the dimmed look and the time left, by the server clock.
  void UpdateUI();

  const std::shared_ptr<Event>& WantedBossEvent() const { return _wantedBossEvent; }
  bool IsSetup() const { return isSetup; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Bind();
  void ShowStatusImage(const std::string& spriteName);

  std::shared_ptr<Event> _wantedBossEvent;
  std::function<void()> _callback;
  bool isSetup = false;
  bool bound_ = false;
  int64_t pressHandle_ = 0;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> iconLoader;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> statusLoader;
};
