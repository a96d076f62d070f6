/*
 * Holds one script line as pairs of a command and its parameter block, with queries that tell the
 * player which commands are present and which to carry out. The field tables map script keys to
 * members; what the script leaves out keeps the initial value, and the queries recognise those
 * initial values. For on/off commands the order is the Defined query first, then the Needed query,
 * which logs anything it cannot accept. A parameter block holds usable defaults even when its
 * command is absent, so the command and not the block decides whether something happens.
 */
#pragma once
// One line of a story script: a bundle of optional commands for the story player's stage managers,
// read from one keyed object of the story row's "Dialogs" list. A text command not given holds
// "N/A", a number command not given minus infinity; every query below only reads (and logs the
// invalid values it meets, each time it is asked).
#include <cstdint>
#include <limits>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/tween/Ease.h"

class CB_StoryDialogData {
 public:
  // Compared as exact text. An empty string or "n/a" therefore counts as a command that was given.
  static constexpr const char* NOT_AVAIABLE = "N/A";
  // A second marker, used for attachment positions, where leaving a value out means the usual
  // place rather than no command.
  static constexpr const char* DEFAULT = "Default";
  static constexpr const char* BGIMAGE_SWITCH_TO_CLEAR = "Clear";
  // Lies below every threshold the queries use, so tests such as >= 0 or > -1 are false for it
  // without a separate check. Unlike NaN it equals itself, which isCameraZoomToDefined relies on.
  static constexpr float kNotGiven = -std::numeric_limits<float>::infinity();

  // Target and timing of a single camera move. A script may give just some of the keys: with only
  // PosX set to 3, the move still has a duration of 1, PosY 0 and the OutCubic ease.
  struct CameraMoveParam {
    float duration = 1.0f;
    float posX = 0.0f;
    float posY = 0.0f;
    engine::Ease easeMethod = engine::Ease::OutCubic;
    static constexpr auto Fields() {
      using P = CameraMoveParam;
      // Key gives the name used in the script, so easeMethod is filled from "TimeEaseMethod".
      // Changing a Key breaks existing scripts, while renaming a member does not.
      return record::FieldList{CLIENT_FIELD(P, duration).Key("Duration"), CLIENT_FIELD(P, posX).Key("PosX"),
                               CLIENT_FIELD(P, posY).Key("PosY"), CLIENT_FIELD(P, easeMethod).Key("TimeEaseMethod")};
    }
  };
  // Timing only; the zoom value itself is the command, m_CameraZoomTo.
  struct CameraZoomParam {
    float duration = 1.0f;
    engine::Ease easeMethod = engine::Ease::OutCubic;
    static constexpr auto Fields() {
      using P = CameraZoomParam;
      return record::FieldList{CLIENT_FIELD(P, duration).Key("Duration"), CLIENT_FIELD(P, easeMethod).Key("TimeEaseMethod")};
    }
  };
  // Shared by the one-time and the looping camera shake, each with its own copy, so a new default
  // here changes both.
  struct CameraShackParam {
    float duration = 1.0f;
    float intensityX = 1.0f;
    float intensityY = 1.0f;
    int32_t vibrato = 10;
    float randomness = 90.0f;
    bool fadeout = true;
    static constexpr auto Fields() {
      using P = CameraShackParam;
      return record::FieldList{CLIENT_FIELD(P, duration).Key("Duration"), CLIENT_FIELD(P, intensityX).Key("IntensityX"),
                               CLIENT_FIELD(P, intensityY).Key("IntensityY"), CLIENT_FIELD(P, vibrato).Key("Vibrato"),
                               CLIENT_FIELD(P, randomness).Key("Randomness"), CLIENT_FIELD(P, fadeout).Key("FadeOut")};
    }
  };
  // The transition is kept as free text, so an unknown method name passes through this class
  // unnoticed.
  struct BGImageSwitchParam {
    float m_duration = 0.5f;
    engine::Ease m_easeMethod = engine::Ease::OutCubic;
    std::string m_transitionMethod = "CrossFade";
    static constexpr auto Fields() {
      using P = BGImageSwitchParam;
      return record::FieldList{CLIENT_FIELD(P, m_duration).Key("Duration"), CLIENT_FIELD(P, m_easeMethod).Key("TimeEaseMethod"),
                               CLIENT_FIELD(P, m_transitionMethod).Key("TransitionMethod")};
    }
  };
  // Duration and ease only: the background darkening, the dialogue log fade, the hide-all.
  struct TimedParam {
    float m_duration = 0.5f;
    engine::Ease m_easeMethod = engine::Ease::OutCubic;
    static constexpr auto Fields() {
      using P = TimedParam;
      return record::FieldList{CLIENT_FIELD(P, m_duration).Key("Duration"), CLIENT_FIELD(P, m_easeMethod).Key("TimeEaseMethod")};
    }
  };
  using BGDarkenParam = TimedParam;
  // Differs from TimedParam just in its default ease, which is fixed by the member initialiser and
  // so needs a type of its own. The dialogue log fade, the hide-all and the music switch use this
  // one.
  struct LinearTimedParam {
    float m_duration = 0.5f;
    engine::Ease m_easeMethod = engine::Ease::Linear;
    static constexpr auto Fields() {
      using P = LinearTimedParam;
      return record::FieldList{CLIENT_FIELD(P, m_duration).Key("Duration"), CLIENT_FIELD(P, m_easeMethod).Key("TimeEaseMethod")};
    }
  };
  using HideDialogLogParam = LinearTimedParam;
  using HideAllCharParam = LinearTimedParam;
  using BGMSwitchParam = LinearTimedParam;

  // The box type is plain text and is not checked here; without a BoxType key it is "Default",
  // which is none of the three constants.
  struct DialogParam {
    static constexpr const char* TYPE_EXPLOSION = "Explosion";
    static constexpr const char* TYPE_DISCRIPTION = "Discription";
    static constexpr const char* TYPE_THINKBUBBLE = "ThinkBubble";
    std::string boxType = "Default";
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(DialogParam, boxType).Key("BoxType")}; }
  };
  // Options two and three of a choice; the first is the command itself, m_FirstSelectableDialog.
  // The two queries are independent, so a third option can be given without a second.
  struct SelectableDialogParam {
    std::string m_secondSelectableDialog = NOT_AVAIABLE;
    std::string m_thirdSelectableDialog = NOT_AVAIABLE;
    bool secondSelectableDialogNeeded() const { return m_secondSelectableDialog != NOT_AVAIABLE; }
    bool thirdSelectableDialogNeeded() const { return m_thirdSelectableDialog != NOT_AVAIABLE; }
    static constexpr auto Fields() {
      using P = SelectableDialogParam;
      return record::FieldList{CLIENT_FIELD(P, m_secondSelectableDialog).Key("SelectableDialog2"),
                               CLIENT_FIELD(P, m_thirdSelectableDialog).Key("SelectableDialog3")};
    }
  };
  // Without parameters a sound plays once at volume 1. The volume is stored as given, with no
  // limit applied here.
  struct PlaySfxParam {
    float m_volume = 1.0f;
    bool m_shouldLoop = false;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(PlaySfxParam, m_volume).Key("Volume"), CLIENT_FIELD(PlaySfxParam, m_shouldLoop).Key("ShouldLoop")};
    }
  };
  // Fade in, hold and fade out have separate durations and add up to 1 + 1.5 + 1 = 3.5 by default.
  // The hold has no ease, as nothing changes during it.
  struct TitleParam {
    float m_fadeInDuration = 1.0f;
    engine::Ease m_fadeInEaseMethod = engine::Ease::InOutQuad;
    float m_holdDuration = 1.5f;
    float m_fadeOutDuration = 1.0f;
    engine::Ease m_fadeOutEaseMethod = engine::Ease::InOutQuad;
    static constexpr auto Fields() {
      using P = TitleParam;
      return record::FieldList{CLIENT_FIELD(P, m_fadeInDuration).Key("FadeInDuration"),
                               CLIENT_FIELD(P, m_fadeInEaseMethod).Key("FadeInTimeEaseMethod"),
                               CLIENT_FIELD(P, m_holdDuration).Key("HoldDuration"),
                               CLIENT_FIELD(P, m_fadeOutDuration).Key("FadeOutDuration"),
                               CLIENT_FIELD(P, m_fadeOutEaseMethod).Key("FadeOutTimeEaseMethod")};
    }
  };
  // Serves both the full-screen overlay and the background overlay, so the defaults of black,
  // duration 1 and linear ease hold for both.
  struct FullScreenColorOverlayParam {
    std::string m_ColorRGB = "black";
    float m_duration = 1.0f;
    engine::Ease m_easeMethod = engine::Ease::Linear;
    float m_OverrideBlockTime = kNotGiven;
    // Zero counts as given, so a script can ask for no blocking at all. A negative time reads the
    // same as one left out.
    bool isOverrideBlockTimeNeeded() const { return m_OverrideBlockTime >= 0.0f; }
    static constexpr auto Fields() {
      using P = FullScreenColorOverlayParam;
      return record::FieldList{CLIENT_FIELD(P, m_ColorRGB).Key("ColorRGB"), CLIENT_FIELD(P, m_duration).Key("Duration"),
                               CLIENT_FIELD(P, m_easeMethod).Key("TimeEaseMethod"),
                               CLIENT_FIELD(P, m_OverrideBlockTime).Key("OverrideBlockTime")};
    }
  };
  // Which item to show and how large. Whether it is shown depends on the "on" or "off" of
  // m_ShowItemOverlayGlobal, not on the ID here.
  struct ItemOverlayParam {
    std::string m_ItemID = NOT_AVAIABLE;
    float m_ItemSize = 1.0f;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(ItemOverlayParam, m_ItemID).Key("ItemID"), CLIENT_FIELD(ItemOverlayParam, m_ItemSize).Key("ItemSize")};
    }
  };
  struct PrefabSpawnParam {
    float m_PosX = 0.0f;
    // An alternative to m_PosX. Both can hold a value at once, because m_PosX has no marker for
    // absence; the query below tells whether the character's position was asked for.
    std::string m_PosXUsingCharID = NOT_AVAIABLE;
    float m_PosY = 0.0f;
    float m_Scale = 1.0f;
    bool m_ShouldInfrontOfChar = true;
    float m_OverrideBlockTime = kNotGiven;
    // Belongs to the spawn's parameters and is filled from "DeleteID"; the separate command
    // PrefabDeleteID has the key "PrefabDelete".
    std::string m_DeleteID = NOT_AVAIABLE;
    bool isPosXUsingCharIDNeeded() const { return m_PosXUsingCharID != NOT_AVAIABLE; }
    // Same rule as for the colour overlays: 0 overrides the time, a negative value does not.
    bool isOverrideBlockTimeNeeded() const { return m_OverrideBlockTime >= 0.0f; }
    static constexpr auto Fields() {
      using P = PrefabSpawnParam;
      return record::FieldList{CLIENT_FIELD(P, m_PosX).Key("PosX"), CLIENT_FIELD(P, m_PosXUsingCharID).Key("PosXUsingCharID"),
                               CLIENT_FIELD(P, m_PosY).Key("PosY"), CLIENT_FIELD(P, m_Scale).Key("Scale"),
                               CLIENT_FIELD(P, m_ShouldInfrontOfChar).Key("ShouldInfrontOfChar"),
                               CLIENT_FIELD(P, m_OverrideBlockTime).Key("OverrideBlockTime"),
                               CLIENT_FIELD(P, m_DeleteID).Key("DeleteID")};
    }
  };

  // Commands for the line's speaker.
  struct CharAction {
    // Values a script can write for an attachment's SortPos. The initial "Default" is neither of
    // them, which is how an omitted order is recognised.
    static constexpr const char* SORTPOS_INFRONT = "Infront";
    static constexpr const char* SORTPOS_BEHIND = "Behind";
    // Used for horizontal moves, vertical moves and, through the alias below, scaling. Changing a
    // default here changes all three.
    struct MoveToParam {
      engine::Ease m_ease = engine::Ease::OutCubic;
      float m_duration = 0.5f;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(MoveToParam, m_ease).Key("TimeEaseMethod"), CLIENT_FIELD(MoveToParam, m_duration).Key("Duration")};
      }
    };
    using ScaleToParam = MoveToParam;
    // Used twice in a line, for the animation during a move and for the one after it. It runs once
    // unless ShouldLoop is given.
    struct LocalPosAnimParam {
      float speed = 1.0f;
      float intensiyX = 1.0f;
      float intensiyY = 1.0f;
      bool shouldLoop = false;
      float waitDurationBetweenEachLoop = 0.0f;
      static constexpr auto Fields() {
        using P = LocalPosAnimParam;
        // The members spelled intensiyX and intensiyY are filled from "IntensityX" and
        // "IntensityY".
        return record::FieldList{CLIENT_FIELD(P, speed).Key("Speed"), CLIENT_FIELD(P, intensiyX).Key("IntensityX"),
                                 CLIENT_FIELD(P, intensiyY).Key("IntensityY"), CLIENT_FIELD(P, shouldLoop).Key("ShouldLoop"),
                                 CLIENT_FIELD(P, waitDurationBetweenEachLoop).Key("WaitDurationBetweenEachLoop")};
      }
    };
    // Has the same two fields as MoveToParam but an InOutCirc ease, so it cannot be an alias of
    // it.
    struct SwitchFaceToParam {
      engine::Ease m_ease = engine::Ease::InOutCirc;
      float m_duration = 0.5f;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(SwitchFaceToParam, m_ease).Key("TimeEaseMethod"),
                                 CLIENT_FIELD(SwitchFaceToParam, m_duration).Key("Duration")};
      }
    };
    // Loops by default, unlike LocalPosAnimParam, so an attachment that should play once needs
    // ShouldLoop set to false.
    struct AttachmentParam {
      std::string spawnPosition = DEFAULT;
      std::string sortPos = DEFAULT;
      float speed = 1.0f;
      bool shouldLoop = true;
      // A script that writes "Default" itself cannot be told from one that leaves the key out;
      // both answer false.
      bool isSpawnPositionDefinedInYaml() const { return spawnPosition != DEFAULT; }
      bool isSortPosDefinedInYaml() const { return sortPos != DEFAULT; }
      static constexpr auto Fields() {
        using P = AttachmentParam;
        return record::FieldList{CLIENT_FIELD(P, spawnPosition).Key("Pos"), CLIENT_FIELD(P, sortPos).Key("SortPos"),
                                 CLIENT_FIELD(P, speed).Key("Speed"), CLIENT_FIELD(P, shouldLoop).Key("ShouldLoop")};
      }
    };
    using ColorTintParam = TimedParam;

    // From here on each command is followed by its parameters. Text commands start as "N/A" and
    // number commands as kNotGiven, so a new CharAction asks for nothing.
    std::string moveTo = NOT_AVAIABLE;
    MoveToParam moveToParam;
    std::string moveVerticallyTo = NOT_AVAIABLE;
    MoveToParam moveVerticallyToParam;
    float scaleTo = kNotGiven;
    ScaleToParam scaleToParam;
    std::string doLocalAnimOnMove = NOT_AVAIABLE;
    LocalPosAnimParam doLocalAnimOnMoveParam;
    std::string doLocalAnimAfterMove = NOT_AVAIABLE;
    LocalPosAnimParam doLocalAnimAfterMoveParam;
    std::string overrideToFaceID = NOT_AVAIABLE;
    SwitchFaceToParam switchFaceToParam;
    std::string switchAttachmentTo = NOT_AVAIABLE;
    AttachmentParam attachementParam;
    std::string RGBMulToID = NOT_AVAIABLE;
    ColorTintParam RGBMulToParam;
    float AlphaMul = kNotGiven;
    ColorTintParam AlphaMulToParam;
    // Has no parameter block; an empty name is a given value and makes isOverrideNameNeeded true.
    std::string OverrideName = NOT_AVAIABLE;

    bool isMoveToNeeded() const { return moveTo != NOT_AVAIABLE; }
    bool isMoveVerticallyToNeeded() const { return moveVerticallyTo != NOT_AVAIABLE; }
    // Only positive sizes count, so scaling to 0 cannot be requested; nothing is logged for it,
    // unlike the camera zoom.
    bool isScaleToNeeded() const { return scaleTo > 0.0f; }
    bool isPlayPosAnimOnMoveNeeded() const { return doLocalAnimOnMove != NOT_AVAIABLE; }
    bool isPlayPosAnimAfterMoveNeeded() const { return doLocalAnimAfterMove != NOT_AVAIABLE; }
    bool isSwitchToFaceNeeded() const { return overrideToFaceID != NOT_AVAIABLE; }
    // Takes the ID as an argument and reads no member. "Clear" is also different from "N/A", so
    // isSwitchToFaceNeeded is true for it and callers have to tell the two cases apart.
    static bool isSwitchToFaceIsClear(const std::string& faceId) { return faceId == "Clear"; }
    bool isAddAttachmentNeeded() const { return switchAttachmentTo != NOT_AVAIABLE; }
    bool isRGBMulToNeeded() const { return RGBMulToID != NOT_AVAIABLE; }
    // An alpha of 0 is a valid target, so the limit lies lower than for the scale: 0 and -0.5
    // pass, -1 and kNotGiven do not.
    bool isAlphaMulToNeeded() const { return AlphaMul > -1.0f; }
    bool isOverrideNameNeeded() const { return OverrideName != NOT_AVAIABLE; }

    static constexpr auto Fields() {
      using A = CharAction;
      // A member missing from this list would keep its initial value whatever the script says, and
      // its query would stay false.
      return record::FieldList{
          CLIENT_FIELD(A, moveTo).Key("MoveTo"), CLIENT_FIELD(A, moveToParam).Key("MoveToParam"),
          CLIENT_FIELD(A, moveVerticallyTo).Key("MoveVerticallyTo"),
          CLIENT_FIELD(A, moveVerticallyToParam).Key("MoveVerticallyToParam"), CLIENT_FIELD(A, scaleTo).Key("ScaleTo"),
          CLIENT_FIELD(A, scaleToParam).Key("ScaleToParam"), CLIENT_FIELD(A, doLocalAnimOnMove).Key("PlayPosAnimOnMove"),
          CLIENT_FIELD(A, doLocalAnimOnMoveParam).Key("PlayPosAnimOnMoveParam"),
          CLIENT_FIELD(A, doLocalAnimAfterMove).Key("PlayPosAnimAfterMove"),
          CLIENT_FIELD(A, doLocalAnimAfterMoveParam).Key("PlayPosAnimAfterMoveParam"),
          CLIENT_FIELD(A, overrideToFaceID).Key("SwitchFaceTo"), CLIENT_FIELD(A, switchFaceToParam).Key("SwitchFaceToParam"),
          CLIENT_FIELD(A, switchAttachmentTo).Key("SwitchAttachmentTo"),
          CLIENT_FIELD(A, attachementParam).Key("SwitchAttachmentToParam"), CLIENT_FIELD(A, RGBMulToID).Key("RGBMulTo"),
          CLIENT_FIELD(A, RGBMulToParam).Key("RGBMulToParam"), CLIENT_FIELD(A, AlphaMul).Key("AlphaMulTo"),
          CLIENT_FIELD(A, AlphaMulToParam).Key("AlphaMulToParam"), CLIENT_FIELD(A, OverrideName).Key("OverrideName")};
    }
  };

  // Commands for the whole stage start here. This one is a switch: its text says whether to move,
  // and the target lies in the parameters.
  std::string m_CameraMoveOnce = NOT_AVAIABLE;
  CameraMoveParam m_CameraMoveOnceParam;
  // Here the number is both the command and its target, so there is no separate switch.
  float m_CameraZoomTo = kNotGiven;
  CameraZoomParam m_CameraZoomOnceParam;
  std::string m_CameraShackOnce = NOT_AVAIABLE;
  CameraShackParam m_CameraShackOnceParam;
  std::string m_CameraShackLoop = NOT_AVAIABLE;
  CameraShackParam m_CameraShackLoopParam;
  std::string m_BGImageSwitchTo = NOT_AVAIABLE;
  BGImageSwitchParam m_BGImageSwitchParam;
  float m_BGDarkenTo = kNotGiven;
  BGDarkenParam m_BGDarkenParam;
  // Names the character that m_CharAction applies to.
  std::string m_Char = NOT_AVAIABLE;
  CharAction m_CharAction;
  // Three states: "on", "off" and not given. The Defined query separates the last from the other
  // two, so a line can leave the setting alone.
  std::string m_ShouldActiveCharAutoMoveTowardsCenter = NOT_AVAIABLE;
  // "N/A" means that the line has no dialogue command, while an empty text is a given one that
  // isDummyDialog reports as a dummy.
  std::string m_Dialog = NOT_AVAIABLE;
  DialogParam m_DialogParam;
  std::string m_FirstSelectableDialog = NOT_AVAIABLE;
  SelectableDialogParam m_SelectableDialogParam;
  std::string m_bgmSwitchTo = NOT_AVAIABLE;
  BGMSwitchParam m_BGMSwitchParam;
  std::string m_playSfx = NOT_AVAIABLE;
  PlaySfxParam m_playSfxParam;
  std::string m_BookmarkID = NOT_AVAIABLE;
  std::string m_TitleString = NOT_AVAIABLE;
  TitleParam m_TitleParam;
  std::string m_HideDialogLog = NOT_AVAIABLE;
  HideDialogLogParam m_HideDialogLogParam;
  // Switches a mode without timing, so no parameter block goes with it.
  std::string m_SingleDialogMode = NOT_AVAIABLE;
  std::string m_HideAllCharGlobal = NOT_AVAIABLE;
  HideAllCharParam m_HideAllCharParam;
  // The two overlays share a parameter type but not its values, so one line can give both with
  // different colours and times.
  float FullScreenColorOverlayTo = kNotGiven;
  FullScreenColorOverlayParam FullScreenColorOverlayToParam;
  float BGColorOverlayTo = kNotGiven;
  FullScreenColorOverlayParam BGColorOverlayToParam;
  std::string m_ShowItemOverlayGlobal = NOT_AVAIABLE;
  ItemOverlayParam m_ShowItemOverlayParam;
  // Spawning and deleting are independent commands, and one line can hold both.
  std::string PrefabSpawnID = NOT_AVAIABLE;
  std::string PrefabDeleteID = NOT_AVAIABLE;
  PrefabSpawnParam m_PrefabSpawnParam;
  std::string CoroutineID = NOT_AVAIABLE;

  // ---- queries ----
  bool isCameraMoveOnceDefined() const { return m_CameraMoveOnce != NOT_AVAIABLE; }
  // Meant to be asked after isCameraMoveOnceDefined has answered true; on a line without the
  // command it would log "N/A" as invalid. The same holds for the other pairs of Defined and
  // Needed.
  bool isCameraMoveOnceNeeded() const;
  // True for any number the script gives, usable or not. With 0 the command is defined, but
  // isCameraZoomToNeeded logs it and answers false.
  bool isCameraZoomToDefined() const { return m_CameraZoomTo != kNotGiven; }
  bool isCameraZoomToNeeded() const;
  bool isCameraShackOnceDefined() const { return m_CameraShackOnce != NOT_AVAIABLE; }
  bool isCameraShackOnceNeeded() const;
  bool isCameraShackLoopDefined() const { return m_CameraShackLoop != NOT_AVAIABLE; }
  bool isCameraShackLoopNeeded() const;
  bool isBGSwitchNeeded() const { return m_BGImageSwitchTo != NOT_AVAIABLE; }
  // "Clear" also satisfies isBGSwitchNeeded, so this has to be tested before the text is taken as
  // the name of an image.
  bool isSetToBGClear() const { return m_BGImageSwitchTo == BGIMAGE_SWITCH_TO_CLEAR; }
  // The limit is inclusive: -1 itself passes, unlike in isAlphaMulToNeeded. For example -1 and 0.5
  // are carried out and kNotGiven is not.
  bool isBGDarkenNeeded() const { return m_BGDarkenTo >= -1.0f; }
  // Turns the marker into an empty string, so that callers never take "N/A" for a character's
  // name.
  std::string CharName() const { return m_Char == NOT_AVAIABLE ? std::string() : m_Char; }
  bool isCharUpdateNeeded() const { return m_Char != NOT_AVAIABLE; }
  bool isActiveCharAutoMoveTowardsCenterDefined() const { return m_ShouldActiveCharAutoMoveTowardsCenter != NOT_AVAIABLE; }
  bool isActiveCharAutoMoveTowardsCenterNeeded() const;
  // Tested on the text after localisation.
  bool isDummyDialog() const;
  // Stays true for a dummy text: "Dummy" gives true here and in isDummyDialog, so both have to be
  // asked.
  bool isDialogUpdateNeeded() const { return m_Dialog != NOT_AVAIABLE; }
  // Looks at the first option alone; second or third options without it do not make the line a
  // choice.
  bool isSelectableDialogUpdateNeeded() const { return m_FirstSelectableDialog != NOT_AVAIABLE; }
  bool isBgmSwitchDefined() const { return m_bgmSwitchTo != NOT_AVAIABLE; }
  // "Stop" is a defined switch as well, so it must be ruled out before the text is used to find
  // music.
  bool isBgmSwitchToStop() const { return m_bgmSwitchTo == "Stop"; }
  bool isPlaySfxDefined() const { return m_playSfx != NOT_AVAIABLE; }
  bool isBookmarkIDDefined() const { return m_BookmarkID != NOT_AVAIABLE; }
  bool isTitleIDDefined() const { return m_TitleString != NOT_AVAIABLE; }
  bool isHideDialogLogDefined() const { return m_HideDialogLog != NOT_AVAIABLE; }
  bool isHideDialogLogNeeded() const;
  bool isSingleDialogModeDefined() const { return m_SingleDialogMode != NOT_AVAIABLE; }
  bool isSingleDialogModeNeeded() const;
  bool isHideAllCharDefined() const { return m_HideAllCharGlobal != NOT_AVAIABLE; }
  bool isHideAllCharNeeded() const;
  // An overlay value of 0 is a valid target, so a script can take an overlay away again; negative
  // values count as not given.
  bool isFullScreenColorOverlayToNeeded() const { return FullScreenColorOverlayTo >= 0.0f; }
  bool isBGColorOverlayToNeeded() const { return BGColorOverlayTo >= 0.0f; }
  bool isShowItemOverlayDefined() const { return m_ShowItemOverlayGlobal != NOT_AVAIABLE; }
  bool isShowItemOverlayNeeded() const;
  bool isPrefabSpawnNeeded() const { return PrefabSpawnID != NOT_AVAIABLE; }
  // Reads the command PrefabDeleteID, not the m_DeleteID inside the spawn parameters.
  bool isPrefabDeleteNeeded() const { return PrefabDeleteID != NOT_AVAIABLE; }
  bool isTriggerCoroutineNeeded() const { return CoroutineID != NOT_AVAIABLE; }

  static constexpr auto Fields() {
    using D = CB_StoryDialogData;
    // Some keys differ from their members in more than the prefix: "TitleName" fills
    // m_TitleString, "SelectableDialog" fills m_FirstSelectableDialog and "TriggerCoroutine" fills
    // CoroutineID. A new command needs a member with the right marker as its initial value, an
    // entry here and a query.
    return record::FieldList{
        CLIENT_FIELD(D, m_CameraMoveOnce).Key("CameraMoveOnce"), CLIENT_FIELD(D, m_CameraMoveOnceParam).Key("CameraMoveOnceParam"),
        CLIENT_FIELD(D, m_CameraZoomTo).Key("CameraZoomTo"), CLIENT_FIELD(D, m_CameraZoomOnceParam).Key("CameraZoomOnceParam"),
        CLIENT_FIELD(D, m_CameraShackOnce).Key("CameraShackOnce"),
        CLIENT_FIELD(D, m_CameraShackOnceParam).Key("CameraShackOnceParam"),
        CLIENT_FIELD(D, m_CameraShackLoop).Key("CameraShackLoop"),
        CLIENT_FIELD(D, m_CameraShackLoopParam).Key("CameraShackLoopParam"),
        CLIENT_FIELD(D, m_BGImageSwitchTo).Key("BGImageSwitchTo"), CLIENT_FIELD(D, m_BGImageSwitchParam).Key("BGImageSwitchToParam"),
        CLIENT_FIELD(D, m_BGDarkenTo).Key("BGDarkenTo"), CLIENT_FIELD(D, m_BGDarkenParam).Key("BGDarkenToParam"),
        CLIENT_FIELD(D, m_Char).Key("Char"), CLIENT_FIELD(D, m_CharAction).Key("CharAction"),
        CLIENT_FIELD(D, m_ShouldActiveCharAutoMoveTowardsCenter).Key("ShouldActiveCharAutoMoveTowardsCenter"),
        CLIENT_FIELD(D, m_Dialog).Key("Dialog"), CLIENT_FIELD(D, m_DialogParam).Key("DialogParam"),
        CLIENT_FIELD(D, m_FirstSelectableDialog).Key("SelectableDialog"),
        CLIENT_FIELD(D, m_SelectableDialogParam).Key("SelectableDialogParam"), CLIENT_FIELD(D, m_bgmSwitchTo).Key("BgmSwitchTo"),
        CLIENT_FIELD(D, m_BGMSwitchParam).Key("BgmSwitchToParam"), CLIENT_FIELD(D, m_playSfx).Key("PlaySfx"),
        CLIENT_FIELD(D, m_playSfxParam).Key("PlaySfxParam"), CLIENT_FIELD(D, m_BookmarkID).Key("BookmarkID"),
        CLIENT_FIELD(D, m_TitleString).Key("TitleName"), CLIENT_FIELD(D, m_TitleParam).Key("TitleNameParam"),
        CLIENT_FIELD(D, m_HideDialogLog).Key("HideDialogLog"), CLIENT_FIELD(D, m_HideDialogLogParam).Key("HideDialogLogParam"),
        CLIENT_FIELD(D, m_SingleDialogMode).Key("SingleDialogMode"), CLIENT_FIELD(D, m_HideAllCharGlobal).Key("HideAllChar"),
        CLIENT_FIELD(D, m_HideAllCharParam).Key("HideAllCharParam"),
        CLIENT_FIELD(D, FullScreenColorOverlayTo).Key("FullScreenColorOverlayTo"),
        CLIENT_FIELD(D, FullScreenColorOverlayToParam).Key("FullScreenColorOverlayToParam"),
        CLIENT_FIELD(D, BGColorOverlayTo).Key("BGColorOverlayTo"), CLIENT_FIELD(D, BGColorOverlayToParam).Key("BGColorOverlayToParam"),
        CLIENT_FIELD(D, m_ShowItemOverlayGlobal).Key("ShowItemOverlay"),
        CLIENT_FIELD(D, m_ShowItemOverlayParam).Key("ShowItemOverlayParam"), CLIENT_FIELD(D, PrefabSpawnID).Key("PrefabSpawn"),
        CLIENT_FIELD(D, PrefabDeleteID).Key("PrefabDelete"), CLIENT_FIELD(D, m_PrefabSpawnParam).Key("PrefabSpawnParam"),
        CLIENT_FIELD(D, CoroutineID).Key("TriggerCoroutine")};
  }
};
