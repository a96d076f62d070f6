#pragma once
// The forge badge: lit while a forge request of the player has finished and waits to be taken.
// Its state is kept as the "Lobby" badge entry "ForgeNotification" for the sub-page buttons.
#include <cstdint>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class CL_ForgeNotification : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kCheckFrames = 20;

  engine::Ref<engine::GameObject> ForgeNotificationBubble;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_ForgeNotification, ForgeNotificationBubble)}; }

  // Whether a forge request has reached its end by the server's clock.
  static bool AnyForgeRequestFinished();
  void Check();

 protected:
  void Start() override;
  void Update() override;
};
