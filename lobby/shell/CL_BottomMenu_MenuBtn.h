#pragma once
// A button of the bottom menu: it opens a lobby page with its parameters, stays locked until the
// player owns its unlock flag, and can refuse a press that ended as a drag.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/cson/CSON.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CL_BottomMenu_MenuBtn : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kLockCheckFrames = 30;

  enum class ExtraParamType : int32_t { STRING = 0, INT = 1, FLOAT = 2, BOOL = 3 };
  class ExtraParam {
   public:
    std::string key;
    std::string value;
    ExtraParamType type = ExtraParamType::STRING;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(ExtraParam, key), CLIENT_FIELD(ExtraParam, value), CLIENT_FIELD(ExtraParam, type)};
    }
  };

  // What a press does, in the order it is decided.
  enum class EPressResult : int32_t { Disabled, NotAvailable, Locked, Dragged, AlreadyThere, Navigated };

  engine::Ref<IUI_Button> Button;
  std::string SubUrl;
  std::vector<ExtraParam> extraParams;
  bool ClearHistory = true;
  bool Available = true;
  bool MouseInputPositionLimit = false;
  float MouseInputPositionLimitFraction = 0.02f;
  std::string UnlockFlag;
  std::string LockedTextLzId;
  engine::Ref<engine::GameObject> LockedGameObject;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_BottomMenu_MenuBtn, Button),
                      CLIENT_FIELD(CL_BottomMenu_MenuBtn, SubUrl),
                      CLIENT_FIELD(CL_BottomMenu_MenuBtn, extraParams),
                      CLIENT_FIELD(CL_BottomMenu_MenuBtn, ClearHistory),
                      CLIENT_FIELD(CL_BottomMenu_MenuBtn, Available),
                      CLIENT_FIELD(CL_BottomMenu_MenuBtn, MouseInputPositionLimit),
                      CLIENT_FIELD(CL_BottomMenu_MenuBtn, MouseInputPositionLimitFraction),
                      CLIENT_FIELD(CL_BottomMenu_MenuBtn, UnlockFlag),
                      CLIENT_FIELD(CL_BottomMenu_MenuBtn, LockedTextLzId),
                      CLIENT_FIELD(CL_BottomMenu_MenuBtn, LockedGameObject)};
  }

  // The parameter object of the extra parameters, with "Animated" true.
  static std::shared_ptr<CSON> BuildParams(const std::vector<ExtraParam>& params);
  // The frame phase (0..kLockCheckFrames-1) at which a button at local x checks its lock.
  static int32_t LockCheckPhase(float localX);

  void CheckLock();
  bool Unlocked() const { return unlocked; }
  void OnDown();
  EPressResult OnPress();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator WaitAndCheckLock();
  bool OwnsUnlockFlag() const;

  engine::Vector2 mousePos;
  bool unlocked = false;
  int downSubscription_ = 0;
  int pressSubscription_ = 0;
};

CLIENT_ENUM(CL_BottomMenu_MenuBtn::ExtraParamType, STRING, INT, FLOAT, BOOL);
