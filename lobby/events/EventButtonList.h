#pragma once
// The event hub's column of event buttons: one per open event page with the event's name and
// banner (the event's sprite id in the player's language, faded in once it arrives), the chosen
// one in its "on" look; a press chooses the event.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "net/GameEvent.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "ui/widgets/IUI_Button.h"

using EventPageEventPtr = std::shared_ptr<EventPageEvent>;

struct EventButtonListModel : BaseItemModel {
  std::string Id;
  std::string SpriteId;
  EventPageEventPtr EventPageEvent;
  std::function<void()> OnSelectedPage;
  bool Selected = false;
};

class EventButtonListItem : public engine::Cloneable<EventButtonListItem, BaseScrollViewItem<EventButtonListModel>> {
 public:
  EventButtonListItem() = default;
  EventButtonListItem(const EventButtonListItem& other)
      : Cloneable(other), _names(other._names), _spriteAssigners(other._spriteAssigners), _button(other._button),
        _on(other._on), _off(other._off) {}

  std::vector<engine::Ref<engine::Text>> _names;
  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> _spriteAssigners;
  engine::Ref<IUI_Button> _button;
  engine::Ref<engine::GameObject> _on, _off;
  // The banner's loader; a copy of an item loads its own.
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> bannerLoader;

  static constexpr auto Fields() {
    using C = EventButtonListItem;
    return record::FieldList{CLIENT_FIELD(C, _names), CLIENT_FIELD(C, _spriteAssigners), CLIENT_FIELD(C, _button),
                             CLIENT_FIELD(C, _on), CLIENT_FIELD(C, _off)};
  }

  // The banner's sprite id: the model's sprite id with the language code as its {0}; empty when
  // the id cannot be formatted.
  static std::string BannerId(const std::string& spriteId, const std::string& languageCode);

  void SetButtonActive(bool active);
  bool IsButtonActive() const { return _active; }
  const std::shared_ptr<EventButtonListModel>& Data() const { return _data; }

 protected:
  void OnSetData(const std::shared_ptr<EventButtonListModel>& model, int32_t slotId) override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<EventButtonListModel> _data;
  bool _active = false;
  int pressSubscription_ = 0;
};

class EventButtonList : public engine::Cloneable<EventButtonList, CUI_ScrollViewLayout<EventButtonListItem, EventButtonListModel>> {};
