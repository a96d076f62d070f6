#pragma once
// The entry view of an event chapter: one of the event's characters, chosen at random, speaks a
// random line of its own every few seconds; the event's logo is built from pictures in the
// player's language; and the view's buttons report their event names to the owning page.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "lobby/events/eventpages/CL_StageSelect_EventEntryPage_StageButton.h"
#include "lobby/events/eventpages/IL_StageSelect_EventEntryPage_Logo.h"
#include "ui/widgets/CUI_Dialog.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class IL_StageSelect_3DMapEventPage;

class CL_StageSelect_EventEntryPageSimple : public engine::MonoBehaviour {
 public:
  struct ButtonSetting {
    engine::Ref<IUI_Button> Button;
    std::string CallbackEventName;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(ButtonSetting, Button), CLIENT_FIELD(ButtonSetting, CallbackEventName)};
    }
  };
  // One speaking character of the event, from the host chapter's "EntryUnitData".
  struct CEntryUnitData {
    std::string UnitId;
    std::string UnitName;             // text id
    std::vector<std::string> Dialog;  // text ids
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CEntryUnitData, UnitId), CLIENT_FIELD(CEntryUnitData, UnitName),
                               CLIENT_FIELD(CEntryUnitData, Dialog)};
    }
  };
  using Callback = std::function<void(IUI_Button*, const std::string&)>;

  engine::Ref<CUI_Transition> Transition;
  std::vector<ButtonSetting> Buttons;
  Callback ButtonCallback;
  engine::Ref<CL_StageSelect_EventEntryPage_StageButton> stageButton;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> CharImage;
  engine::Ref<engine::RectTransform> LogoParent;
  engine::Ref<IL_StageSelect_EventEntryPage_Logo> Logo;
  std::string LogoAssetId;
  float DialogWaitTime = 5.0f;
  float DialogStayTime = 4.0f;
  engine::Ref<IUI_Button> PlayDialogBtn;
  engine::Ref<CUI_Dialog> Dialog;
  std::string HostChapterId;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventEntryPageSimple;
    return record::FieldList{CLIENT_FIELD(C, Transition),     CLIENT_FIELD(C, Buttons),        CLIENT_FIELD(C, stageButton),
                             CLIENT_FIELD(C, CharImage),      CLIENT_FIELD(C, LogoParent),     CLIENT_FIELD(C, LogoAssetId),
                             CLIENT_FIELD(C, DialogWaitTime), CLIENT_FIELD(C, DialogStayTime), CLIENT_FIELD(C, PlayDialogBtn),
                             CLIENT_FIELD(C, Dialog),         CLIENT_FIELD(C, HostChapterId)};
  }

  // Chooses the character, loads its picture and the logo; runs once, from the owning page.
  engine::IEnumerator SetUp(IL_StageSelect_3DMapEventPage* eventPage);
  void Show(bool show, bool anim);
  bool IsShow() const { return _isShow; }
  std::shared_ptr<CB_ChapterData> HostChapterData() const;

  // Speaks one line of the chosen character; nothing before one is chosen.
  void EntryDialog();
  // Speaks, waits DialogWaitTime seconds of real time, and again, for ever.
  engine::IEnumerator AutoEntryDialog();

  const CEntryUnitData* CurrentEntryUnitData() const { return hasEntryUnit_ ? &_currentEntryUnitData : nullptr; }
  IL_StageSelect_3DMapEventPage* EventPage() const;
  // Whether a speaking loop runs now.
  bool IsSpeaking() const { return dialogTask_ && !dialogTask_.IsDone(); }

 protected:
  void Start() override;

 private:
  void RestartDialog();

  CEntryUnitData _currentEntryUnitData;
  bool hasEntryUnit_ = false;
  engine::Ref<IL_StageSelect_3DMapEventPage> eventPage;
  bool _isShow = true;
  engine::Coroutine dialogTask_;
};
