#pragma once
// Small battle-scene components: a field object kept turned toward the battle camera, an effect
// removed a fixed time after it appeared, and the battle's speech bubble (a portrait and one line
// that slide in and leave after 3 s) with the manager that shows a line in its first bubble.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

class CBE_BillBoard : public engine::MonoBehaviour {
 public:
  // Faces the battle camera, its up the camera's up; nothing without a battle camera.
  void LookAtCamera();
  void Start() override { LookAtCamera(); }
  void LateUpdate() override { LookAtCamera(); }
  static constexpr auto Fields() { return record::FieldList{}; }
};

class CBE_DestoryTimer : public engine::MonoBehaviour {
 public:
  // Seconds of scaled time to live.
  float timer = 1.5f;
  float t = 0.0f;
  void Start() override;
  void Update() override;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CBE_DestoryTimer, timer)}; }
};

class CB_Dialog : public engine::MonoBehaviour {
 public:
  static constexpr float kShowSeconds = 3.0f;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> icon;
  engine::Ref<engine::Text> dialog;
  engine::Ref<CUI_Transition> Transition;

  // Shows the portrait and the line at once; a line already up is replaced and its 3 s restart.
  void Show(std::shared_ptr<const engine::Sprite> iconsp, const std::string& line);
  void Start() override;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_Dialog, icon), CLIENT_FIELD(CB_Dialog, dialog), CLIENT_FIELD(CB_Dialog, Transition)};
  }

 private:
  void Appear(bool show, bool anim);
  engine::IEnumerator HideLater();
};

class CB_DialogManager : public CSingleton<CB_DialogManager> {
 public:
  // Only the first is used.
  std::vector<engine::Ref<CB_Dialog>> Dialogs;
  void Show(std::shared_ptr<const engine::Sprite> iconsp, const std::string& line);
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_DialogManager, Dialogs)}; }
};
