#pragma once
// The dungeon mode's screen set, made from its template at every stage load: a tool bar shown
// during turns (map and artifact-box buttons), the list of obtained artifacts, the artifact
// selection screen with one panel per offered artifact and a row of member buttons for an artifact
// that one member carries, and the room map whose islands are the rooms. While a screen is open
// the battle HUD is hidden and the battle UI may not change its state; the HUD is hidden before the
// lock is taken and the lock released before the HUD shows again, since hiding and showing the HUD
// are themselves state changes. The room map is drawn by the stage select's 3D island map.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/core/IB_BattleUI.h"
#include "battle/modes/CB_FieldBuffView.h"
#include "battle/modes/CB_FieldBuff_Dungeon.h"
#include "battle/modes/IB_ModePresentation.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/tween/Tween.h"
#include "battle/islandmap/IL_StageSelect_3DMap_IslandRoot.h"
#include "assets/loading/CLoadHelper.h"
#include "engine/render/Camera.h"
#include "engine/ui/RawImage.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_RectTrsActiveController.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

class IUI_Button;
class CUI_Transition;
class CUI_UGUIAtlasSpriteAssigner;
class CUI_SpriteAtlasCache;
class CUnitThumbView;
namespace engine {
class Camera;
class RawImage;
class RenderTexture;
class Text;
class Image;
class GameObject;
class RectTransform;
}  // namespace engine

class CB_FieldBuffView_Dungeon_ToolBar : public engine::MonoBehaviour {
 public:
  engine::Ref<IUI_Button> MapBtn;
  engine::Ref<IUI_Button> ArtifactBoxBtn;
  std::function<void()> MapBtnOnClick;
  std::function<void()> ArtifactBoxBtnOnClick;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_FieldBuffView_Dungeon_ToolBar, MapBtn),
                      CLIENT_FIELD(CB_FieldBuffView_Dungeon_ToolBar, ArtifactBoxBtn)};
  }
  void Show(bool show);
  bool Shown() const;

 protected:
  void Start() override;
};

class CB_FieldBuffView_Dungeon_ArtifactList_Item : public engine::MonoBehaviour {
 public:
  static constexpr float kFadeSeconds = 0.25f;
  engine::Ref<engine::Text> Title;
  engine::Ref<engine::Text> Desc;
  engine::Ref<engine::GameObject> WholeTeamDisplay;
  engine::Ref<engine::Image> UnitIcon;
  engine::Ref<engine::Image> ArtifactIcon;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> LeftSpAssigner;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> RightSpAssigner;
  // {0} is the artifact's rarity.
  std::string LeftSpAssignerFormat;
  std::string RightSpAssignerFormat;
  static constexpr auto Fields() {
    using I = CB_FieldBuffView_Dungeon_ArtifactList_Item;
    return record::FieldList{CLIENT_FIELD(I, Title),          CLIENT_FIELD(I, Desc),
                             CLIENT_FIELD(I, WholeTeamDisplay), CLIENT_FIELD(I, UnitIcon),
                             CLIENT_FIELD(I, ArtifactIcon),   CLIENT_FIELD(I, LeftSpAssigner),
                             CLIENT_FIELD(I, RightSpAssigner), CLIENT_FIELD(I, LeftSpAssignerFormat),
                             CLIENT_FIELD(I, RightSpAssignerFormat)};
  }
  // Fills the item from the artifact table; an artifact the table does not know hides the item.
  void Set(const CB_FieldBuff_Dungeon::CObtainedArtifact& artifact);

  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> artifactSpLoader;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> unitSpLoader;

 protected:
  void OnDestroy() override;

 private:
  // Loads a sprite by id with a new loader (the previous one unloaded) and fades it in on arrival.
  void LoadAndFade(std::shared_ptr<CLoadHelper<engine::SpriteAsset>>& loader, const engine::Ref<engine::Image>& image,
                   const std::string& id);
  std::shared_ptr<CUI_SpriteAtlasCache> atlas_;
};

class CB_FieldBuffView_Dungeon_ArtifactList : public engine::MonoBehaviour, public IB_ModePresentation::IOverlayScreen {
 public:
  struct ViewData {
    std::vector<CB_FieldBuff_Dungeon::CObtainedArtifact> ObtainedArtifact;
  };
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<IUI_Button> BackButton;
  std::vector<engine::Ref<CB_FieldBuffView_Dungeon_ArtifactList_Item>> Items;
  engine::Ref<engine::GameObject> NoArtifactDisplay;
  static constexpr auto Fields() {
    using L = CB_FieldBuffView_Dungeon_ArtifactList;
    return record::FieldList{CLIENT_FIELD(L, Transition), CLIENT_FIELD(L, BackButton), CLIENT_FIELD(L, Items),
                      CLIENT_FIELD(L, NoArtifactDisplay)};
  }
  void SetUp(const ViewData& data, std::function<void()> close);
  void Show(bool show, bool animate);
  bool Dismiss() override;
  bool StopAutoMode() override { return true; }
  // Runs the close action once.
  void Close();

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::function<void()> _callback;
};

class CB_FieldBuffView_Dungeon_ArtifactSelect_Panel : public engine::MonoBehaviour {
 public:
  using Choice = std::function<void(const CB_FieldBuff_Dungeon::CArtifactDataView&, int32_t)>;
  engine::Ref<engine::Text> NameLabel;
  engine::Ref<engine::Text> DescLabel;
  engine::Ref<engine::Text> SelectBtnLabel;
  engine::Ref<IUI_Button> SelectButton;
  engine::Ref<IUI_Button> ConfirmButton;
  engine::Ref<engine::GameObject> ConfirmButtonDisabled;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> background;
  engine::Ref<engine::Image> buttonImage;
  engine::Ref<engine::Image> pressedImage;
  // The shining highlight of the rarest artifacts: an animated element that shows and hides itself.
  engine::Ref<engine::GameObject> RareAnimation;
  std::string backgroundSpritePrefix = "ArtifactBase_Rarity_";
  engine::Color rarity1Color{1, 1, 1, 1};
  engine::Color rarity1PressedColor{0.7f, 0.7f, 0.7f, 1};
  engine::Color rarity2Color{0.4f, 0.6f, 1, 1};
  engine::Color rarity2PressedColor{0.25f, 0.4f, 0.7f, 1};
  engine::Color rarity3Color{1, 0.8f, 0.2f, 1};
  engine::Color rarity3PressedColor{0.7f, 0.55f, 0.1f, 1};
  // The artifact's model stands under this root, on the layer of the mask's single bit.
  engine::Ref<engine::Transform> Artifact3DRoot;
  int32_t Artifact3DLayer = 0;
  // The camera that sees the model and the image on the panel that shows what it sees.
  engine::Ref<engine::Camera> ArtifactCamera;
  engine::Ref<engine::RawImage> ArtifactView;
  static constexpr auto Fields() {
    using P = CB_FieldBuffView_Dungeon_ArtifactSelect_Panel;
    return record::FieldList{CLIENT_FIELD(P, NameLabel),     CLIENT_FIELD(P, DescLabel),
                      CLIENT_FIELD(P, SelectBtnLabel), CLIENT_FIELD(P, SelectButton),
                      CLIENT_FIELD(P, ConfirmButton), CLIENT_FIELD(P, ConfirmButtonDisabled),
                      CLIENT_FIELD(P, background),    CLIENT_FIELD(P, buttonImage),
                      CLIENT_FIELD(P, pressedImage),  CLIENT_FIELD(P, RareAnimation),
                      CLIENT_FIELD(P, backgroundSpritePrefix), CLIENT_FIELD(P, rarity1Color),
                      CLIENT_FIELD(P, rarity1PressedColor), CLIENT_FIELD(P, rarity2Color),
                      CLIENT_FIELD(P, rarity2PressedColor), CLIENT_FIELD(P, rarity3Color),
                      CLIENT_FIELD(P, rarity3PressedColor), CLIENT_FIELD(P, Artifact3DRoot),
                      CLIENT_FIELD(P, Artifact3DLayer), CLIENT_FIELD(P, ArtifactCamera),
                      CLIENT_FIELD(P, ArtifactView)};
  }
  void SetUp(const CB_FieldBuff_Dungeon::CArtifactDataView& artifact, Choice choice,
             std::function<void(CB_FieldBuffView_Dungeon_ArtifactSelect_Panel*)> selectUnit);
  void SetSelectedUnit(int32_t teamIndex);
  // The background sprite of the rarity: values below 2 look like 1.
  std::string BackgroundSprite() const;
  const CB_FieldBuff_Dungeon::CArtifactDataView& Artifact() const { return _artifactView; }
  // The model made under the root for the current artifact; none until it has loaded.
  engine::GameObject* ArtifactModel() const { return model_.Get(); }
  // The layer the model stands on: the base-2 logarithm of the layer mask (0 without a bit).
  static int32_t LayerOfMask(int32_t mask);

 protected:
  void OnDestroy() override;

 private:
  void OnSelect();
  void OnConfirm();
  void LoadModel(const std::string& prefab);
  CB_FieldBuff_Dungeon::CArtifactDataView _artifactView;
  Choice _callback;
  std::function<void(CB_FieldBuffView_Dungeon_ArtifactSelect_Panel*)> _selectUnitCallback;
  int32_t _teamIndex = 0;
  bool wired_ = false;
  engine::Ref<engine::GameObject> model_;
  // Grows with every set-up, so a model that arrives for an earlier artifact is dropped.
  int32_t modelSerial_ = 0;
  engine::RenderTexture* modelTexture_ = nullptr;
  std::shared_ptr<CUI_SpriteAtlasCache> atlas_;
};

class CB_FieldBuffView_Dungeon_ArtifactSelect : public engine::MonoBehaviour,
                                                public IB_ModePresentation::IOverlayScreen {
 public:
  struct CArtifactSelectData {
    std::vector<CB_FieldBuff_Dungeon::CArtifactDataView> Artifacts;
  };
  using Callback = std::function<void(const CB_FieldBuff_Dungeon::CArtifactDataView&, int32_t)>;

  // One member button: the member's thumbnail, the button, the darkening over a member not chosen,
  // and the highlight of the chosen one.
  struct CArtifactUnitSelect {
    engine::Ref<CUnitThumbView> unitThumbView;
    engine::Ref<IUI_Button> button;
    engine::Ref<engine::GameObject> blackGO;
    engine::Ref<engine::Transform> transform;
    engine::Ref<CUI_Transition> transition;
    static constexpr auto Fields() {
      using U = CArtifactUnitSelect;
      return record::FieldList{CLIENT_FIELD(U, unitThumbView), CLIENT_FIELD(U, button), CLIENT_FIELD(U, blackGO),
                               CLIENT_FIELD(U, transform), CLIENT_FIELD(U, transition)};
    }
  };

  engine::Ref<engine::Text> titleLabel;
  std::vector<engine::Ref<CB_FieldBuffView_Dungeon_ArtifactSelect_Panel>> Panel;
  engine::Ref<CUI_Transition> Transition;
  std::vector<CArtifactUnitSelect> unitSelectButtons;
  engine::Ref<engine::Transform> selectedArtifactPos;
  engine::Ref<engine::GameObject> selector;
  engine::Ref<CUI_Transition> selectUnitTransition;
  engine::AssetRef<engine::AudioClip> SFX_NormalOpen;
  engine::AssetRef<engine::AudioClip> SFX_RareOpen;
  static constexpr auto Fields() {
    using S = CB_FieldBuffView_Dungeon_ArtifactSelect;
    return record::FieldList{CLIENT_FIELD(S, titleLabel), CLIENT_FIELD(S, Panel), CLIENT_FIELD(S, Transition),
                      CLIENT_FIELD(S, unitSelectButtons), CLIENT_FIELD(S, selectedArtifactPos),
                      CLIENT_FIELD(S, selector), CLIENT_FIELD(S, selectUnitTransition),
                      CLIENT_FIELD(S, SFX_NormalOpen), CLIENT_FIELD(S, SFX_RareOpen)};
  }

  void SetupArtifactSelection(const CArtifactSelectData& offer, Callback callback);
  void SetupUnitSelection();
  void SelectUnit(int32_t buttonIndex);
  void Show(bool show);
  bool Dismiss() override { return false; }
  bool StopAutoMode() override { return true; }
  // The opening sound: the rare one once any offered artifact was rare.
  void PlayOpenSound() const;

  bool rareSFX = false;
  // The members the buttons stand for, by button: their team index in the player's team.
  std::vector<int32_t> memberTeamIndex;
  CB_FieldBuffView_Dungeon_ArtifactSelect_Panel* _selectedArtifact = nullptr;

 protected:
  void Awake() override;

 private:
  Callback btnCallback;
  bool chosen_ = false;
};

// One room of the map: an island of the 3D island map with the room's door model (the artifact
// class's unit) standing on it, coloured by whether the room is in reach.
class CB_FieldBuffView_Dungeon_Map_IslandRoot : public IL_StageSelect_3DMap_IslandRoot {
 public:
  static constexpr float kUnitHiddenScale = 0.025f;
  static constexpr float kUnitGrowDelay = 0.75f;
  static constexpr float kUnitGrowSeconds = 1.0f;

  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::Text> UI_RoomName;
  static constexpr auto Fields() {
    using I = CB_FieldBuffView_Dungeon_Map_IslandRoot;
    return record::FieldList{CLIENT_FIELD(I, IslandTrs), CLIENT_FIELD(I, UnitTrs),   CLIENT_FIELD(I, UIWrap),
                             CLIENT_FIELD(I, Pointer),   CLIENT_FIELD(I, Transition), CLIENT_FIELD(I, UI_RoomName)};
  }
  CUI_RectTrsActiveController TrsActiveController;

  void SetRoomData(const CB_FieldBuff_Dungeon::CRoomView& room);
  // The island's colour; a door model is tinted alike through its graphics controller.
  void SetIslandAndUnitColor(engine::Color colour);
  void SetMode(EFocusMode mode) override;
  bool IsShow() const override { return _isShow; }
  void Show(bool show, bool anim) override;
  // The colour the room's state gives: white in reach, grey out of it.
  engine::Color Colour() const;
  std::optional<CB_FieldBuff_Dungeon::CRoomView> room;
  // Whether the pointer and the name plate show (the focus mode's pieces).
  bool PointerShown() const;
  bool PlateShown() const;
  // Puts the name plate and the pointer where the map camera sees the island, on the screens'
  // own canvas (the battle's UI camera draws another canvas).
  void FollowOnScreen();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override { FollowOnScreen(); }

 private:
  bool _isShow = false;
  std::shared_ptr<engine::Tween> unitScaleAnim;
};

// The room map: the rooms as islands of the 3D island map, linked by connectors, over the blurred
// battle. Pressing the empty map and moving drags it (the floor point grabbed stays under the
// finger, the renderer keeps the camera root within the map); a press on an island becomes a drag
// once the pointer has moved more than kDragThreshold screen units, and then is no tap.
class CB_FieldBuffView_Dungeon_Map : public engine::MonoBehaviour, public IB_ModePresentation::IOverlayScreen {
 public:
  using EMapMode = CB_FieldBuff_Dungeon::CMapData::EMapMode;
  using RoomCallback = std::function<void(const CB_FieldBuff_Dungeon::CRoomView*)>;
  static constexpr float kGridSize = 7.5f;
  static constexpr float kIslandModelSize = 1.4f;
  static constexpr float kIslandRotation = 180.0f;
  static constexpr float kDragThreshold = 50.0f;

  // One link of the map between two rooms: white from the current room to a reachable one.
  struct Connector {
    std::string Id;
    int32_t From = 0, To = 0;
    bool Lit = false;
  };
  static std::vector<Connector> Connectors(const CB_FieldBuff_Dungeon::CMapData& map);

  engine::Ref<engine::GameObject> BackButtonGO;
  engine::Ref<IUI_Button> BackButton;
  engine::Ref<engine::Text> MapName;
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CL_StageSelect_3DMapRenderer> MapRenderer;
  static constexpr auto Fields() {
    using M = CB_FieldBuffView_Dungeon_Map;
    return record::FieldList{CLIENT_FIELD(M, BackButtonGO), CLIENT_FIELD(M, BackButton), CLIENT_FIELD(M, MapName),
                             CLIENT_FIELD(M, Transition), CLIENT_FIELD(M, MapRenderer)};
  }

  void SetupRoomDisplay(const CB_FieldBuff_Dungeon::CMapData& map, RoomCallback callback);
  void Show(bool show);
  bool Dismiss() override;
  bool StopAutoMode() override { return true; }
  // A tap on an island.
  void OnIslandClick(IL_StageSelect_3DMap_IslandRoot* island);
  const std::optional<CB_FieldBuff_Dungeon::CMapData>& mapData() const { return _roomSelectData; }
  // The room islands set up so far, in the rooms' order.
  std::vector<CB_FieldBuffView_Dungeon_Map_IslandRoot*> RoomIslands() const;
  // True once the latest set-up has placed every room.
  bool MapBuilt() const { return _built; }
  std::vector<Connector> connectors;

  // The drag: the map pressed, an island pressed, either released.
  void OnMapDown();
  void OnMapUp();
  void OnIslandDown();
  bool MapDragging() const { return _mapDown; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::IEnumerator BuildMap(CB_FieldBuff_Dungeon::CMapData map, int32_t serial);
  engine::Vector2 PointerPosition() const;

  std::optional<CB_FieldBuff_Dungeon::CMapData> _roomSelectData;
  RoomCallback _callback;
  bool _mapDown = false;
  bool _islandDown = false;
  engine::Vector3 _mapDownPos;
  engine::Vector2 _islandDownPos;
  bool _shown = false;
  bool _built = false;
  // Grows with every set-up, so a build overtaken by a newer one stops.
  int32_t _buildSerial = 0;
};

class CB_FieldBuffView_Dungeon : public CB_FieldBuffView {
 public:
  using SelectCallback = std::function<void(const CB_FieldBuff_Dungeon::CArtifactDataView&, int32_t)>;

  engine::Ref<CB_FieldBuffView_Dungeon_ArtifactList> ArtifactList;
  engine::Ref<CB_FieldBuffView_Dungeon_ArtifactSelect> ArtifactSelect;
  engine::Ref<CB_FieldBuffView_Dungeon_Map> Map;
  engine::Ref<CB_FieldBuffView_Dungeon_ToolBar> ToolBar;
  // The room map's sounds: a tap on a room that cannot be chosen, and a room confirmed.
  engine::AssetRef<engine::AudioClip> SFX_GoToMapError;
  engine::AssetRef<engine::AudioClip> SFX_GoToNextMap;
  bool lockedUIState = false;
  static constexpr auto Fields() {
    using V = CB_FieldBuffView_Dungeon;
    return record::FieldList{CLIENT_FIELD(V, ArtifactList), CLIENT_FIELD(V, ArtifactSelect), CLIENT_FIELD(V, Map),
                      CLIENT_FIELD(V, ToolBar), CLIENT_FIELD(V, SFX_GoToMapError), CLIENT_FIELD(V, SFX_GoToNextMap)};
  }
  // Plays one of the view's sounds on the effect source; a missing clip sounds nothing.
  void PlaySound(const engine::AssetRef<engine::AudioClip>& clip) const;
  // The map's camera flies to the room at that grid place (0.5 s) and then draws back a little
  // (from 0.5 s on, over 0.5 s), in real time.
  void FlyMapCameraTo(float gridX, float gridY);

  engine::IEnumerator ShowArtifactSelect(CB_FieldBuffView_Dungeon_ArtifactSelect::CArtifactSelectData offer,
                                         SelectCallback callback);
  void ShowArtifactList(const CB_FieldBuffView_Dungeon_ArtifactList::ViewData& data, std::function<void()> close);
  void ShowMapDisplay(CB_FieldBuff_Dungeon::CMapData map, std::function<void()> close);
  void ShowMapSelect(CB_FieldBuff_Dungeon::CMapData map, std::function<void(const CB_FieldBuff_Dungeon::CRoomView&)> room);
  void LockUIState() { lockedUIState = true; }
  void UnlockUIState() { lockedUIState = false; }
  void Show(bool show, bool animate);
  void OnUIState(IB_BattleUI::EUIState state, bool animate);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void HideBattleUI();
  void ShowBattleUI();
  int32_t listener_ = -1;
};
