#pragma once
// The entry view of the relic event: the event's guide character, its logo in the player's
// language and a dialog bubble in which the guide speaks one of three lines every few seconds,
// with the buttons to the map, the shop and the event's tutorial text.
#include <functional>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/CUI_Dialog.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_Relic01_Entry : public engine::MonoBehaviour {
 public:
  static constexpr const char* kChapterId = "_Chapter_evRelic01_01";
  static constexpr const char* kCharacterPictureId = "_SpriteAsset__FullImage_c0042";
  static constexpr const char* kLogoSpriteId = "_Logo_Relic01_{0}";
  static constexpr const char* kLogoMaterialId = "_Logo_Relic01_AnimUGUIMat_{0}";

  engine::Ref<IUI_Button> StageBtn;
  engine::Ref<IUI_Button> ShopBtn;
  engine::Ref<IUI_Button> InfoBtn;
  engine::Ref<IUI_Button> PlayDialogBtn;
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> CharImage;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> LogoImage;
  engine::Ref<engine::GameObject> effectsGO;
  float DialogWaitTime = 5.0f;
  float DialogStayTime = 4.0f;
  engine::Ref<CUI_Dialog> Dialog;
  std::function<void()> StageCallback;
  std::function<void()> ShopCallback;

  static constexpr auto Fields() {
    using C = CL_StageSelect_Relic01_Entry;
    return record::FieldList{CLIENT_FIELD(C, StageBtn),       CLIENT_FIELD(C, ShopBtn),        CLIENT_FIELD(C, InfoBtn),
                             CLIENT_FIELD(C, PlayDialogBtn),  CLIENT_FIELD(C, Transition),     CLIENT_FIELD(C, CharImage),
                             CLIENT_FIELD(C, LogoImage),      CLIENT_FIELD(C, effectsGO),      CLIENT_FIELD(C, DialogWaitTime),
                             CLIENT_FIELD(C, DialogStayTime), CLIENT_FIELD(C, Dialog)};
  }

  // Loads the guide's picture and the logo; run once by the page's set-up.
  engine::IEnumerator SetUp();
  void Show(bool show, bool anim);
  bool IsShow() const { return _isShow; }
  // Says one of the guide's three lines.
  void EntryDialog();
  engine::IEnumerator AutoEntryDialog();
  bool IsSpeaking() const { return dialogTask_ && !dialogTask_.IsDone(); }

 protected:
  void Start() override;
  // A page hidden and shown again deactivates the view, which stops its loop: the loop comes back
  // with the view, so the guide speaks whenever the view is active.
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void RestartDialog();

  bool _isShow = true;
  bool started_ = false;
  engine::Coroutine dialogTask_;
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
};
