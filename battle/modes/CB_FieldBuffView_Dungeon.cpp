/*
 * Puts the dungeon mode's screens over the battle: a tool bar, the list of obtained artifacts, the
 * choice among offered artifacts and a 3D room map. The view at the end opens them, hides and
 * locks the battle UI meanwhile, and hands answers back through callbacks. The tool bar's buttons
 * open nothing themselves; they send a custom message to the battle manager. Models, pictures and
 * islands may arrive late, so their callbacks hold engine::Ref handles, and models and map builds
 * also carry a serial number that shows whether the request is still the current one.
 */
#include "battle/modes/CB_FieldBuffView_Dungeon.h"
#include "battle/islandmap/CL_StageSelect_3DMapRenderer.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "assets/CAssetLoader.h"
#include "assets/CAssetResolver.h"
#include "battle/core/CB_Manager.h"
#include "core/app/CGlobalManager.h"
#include "services/audio/CAudioManager.h"
#include "player/CB_TeamData.h"
#include "battle/core/CB_TeamStatus.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/units/CB_UnitAssetResources.h"
#include "data/CB_UnitAsset.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CDatabase.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/tween/TweenShortcuts.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "battle/islandmap/CL_StageSelect_3DMap_Connector.h"
#include "battle/islandmap/CL_StageSelect_3DMap_Island.h"
#include "data/CLocalizationManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/math/CTransformExtension.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Asset.h"
#include "engine/render/Texture2D.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_AnimatedElement.h"
#include "ui/widgets/IUI_Button.h"

namespace {
IB_ModePresentation* Presentation() { return IB_ModePresentation::Current(); }
// A reference that yields no object is skipped, so a screen may lack a part without its callers
// having to check.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}
template <class T>
void SetText(const engine::Ref<T>& label, std::string text) {
  if (T* t = label.Get()) t->text(std::move(text));
}
void SendAtOnce(const char* eventName) {
  if (CB_Manager* manager = CB_Manager::Instance())
    CB_Coroutine::StartNewCoroutine(manager->SendCustomMessage(eventName, CSON::New()));
}
// Lays the shown entries of a list out in a row (or a column) around the parent's centre.
template <class T>
void LayOut(std::vector<engine::Ref<T>>& list, size_t count, engine::Vector2 step) {
  for (size_t i = 0; i < list.size() && i < count; ++i)
    if (T* item = list[i].Get())
      if (auto* rect = dynamic_cast<engine::RectTransform*>(item->transform())) {
        // Entries are centred by the number shown, not by the list's length. With a step of 500,
        // three entries stand at -500, 0 and 500, and two at -250 and 250. A negative vertical
        // step puts the first entry at the top.
        const float at = static_cast<float>(i) - (static_cast<float>(count) - 1.0f) / 2.0f;
        rect->anchoredPosition(engine::Vector2(step.x * at, step.y * at));
      }
}
// Shows a sprite of the common atlas by name; an assigner its template gave no cache gets the
// caller's (made on first use).
void ShowSprite(const engine::Ref<CUI_UGUIAtlasSpriteAssigner>& ref, std::shared_ptr<CUI_SpriteAtlasCache>& cache,
                const std::string& name) {
  CUI_UGUIAtlasSpriteAssigner* assigner = ref.Get();
  if (!assigner) return;
  if (!assigner->AtlasCache) {
    // The cache belongs to the caller and is kept between calls, so one screen part makes at most
    // one atlas for all its assigners.
    if (!cache) cache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("common"));
    assigner->AtlasCache = cache;
  }
  assigner->SetSpriteByName(name);
}
std::string FormatRarity(const std::string& format, int32_t rarity) {
  const CompositeFormat::Value args[] = {CompositeFormat::Value(rarity)};
  // A format that cannot be filled gives an empty name instead of an error.
  return CompositeFormat::TryFormat(format, args).value_or(std::string());
}
// Fills a list of clones of its first entry until it has count entries.
template <class T>
void GrowTo(std::vector<engine::Ref<T>>& list, size_t count) {
  // The list can stay shorter than count: an empty list has nothing to clone, and a failed clone
  // ends the loop. It never shrinks either, so callers check the index and hide the entries past
  // count.
  while (!list.empty() && list.size() < count) {
    T* first = list.front().Get();
    if (!first) return;
    T* clone = engine::Object::Instantiate(first, first->transform()->parent());
    if (!clone) return;
    list.push_back(engine::Ref<T>(clone));
  }
}
}  // namespace

// ---- Tool bar ----

void CB_FieldBuffView_Dungeon_ToolBar::Start() {
  // The callbacks are read when the button is pressed, not when it is wired, so they may be set
  // before or after Start.
  if (IUI_Button* b = ArtifactBoxBtn.Get()) b->OnPressed.Add([this](IUI_Button*) {
      if (ArtifactBoxBtnOnClick) ArtifactBoxBtnOnClick();
    });
  if (IUI_Button* b = MapBtn.Get()) b->OnPressed.Add([this](IUI_Button*) {
      if (MapBtnOnClick) MapBtnOnClick();
    });
}
void CB_FieldBuffView_Dungeon_ToolBar::Show(bool show) { gameObject()->SetActive(show); }
bool CB_FieldBuffView_Dungeon_ToolBar::Shown() const { return gameObject()->activeSelf(); }

void CB_FieldBuffView_Dungeon::FlyMapCameraTo(float gridX, float gridY) {
  CB_FieldBuffView_Dungeon_Map* map = Map.Get();
  CL_StageSelect_3DMapRenderer* renderer = map ? map->MapRenderer.Get() : nullptr;
  engine::Transform* root = renderer ? renderer->CameraRoot.Get() : nullptr;
  if (!root) return;
  const engine::Vector3 room = renderer->GridPosToEngineSpace(gridX, gridY);
  // Moves still running on the camera root are ended first; otherwise they would go on writing the
  // same position as the new ones.
  engine::TweenManager::Kill(root);
  engine::DOLocalMove(root, room, 0.5f)->SetUpdate(true);
  // The delay equals the length of the first move, so the two run one after the other: to the room
  // itself, then to the point offset from it by (-5, -5, 3.5).
  engine::DOLocalMove(root, room + engine::Vector3(-5.0f, -5.0f, 3.5f), 0.5f)->SetDelay(0.5f).SetUpdate(true);
}

void CB_FieldBuffView_Dungeon::PlaySound(const engine::AssetRef<engine::AudioClip>& clip) const {
  if (clip.empty() || !CGlobalManager::IsInstanceExist()) return;
  if (CAudioManager* audio = CGlobalManager::AudioManager())
    if (auto sound = CAssetResolver::Get(clip)) audio->PlaySFX(sound);
}

// ---- Obtained-artifact list ----

void CB_FieldBuffView_Dungeon_ArtifactList_Item::LoadAndFade(std::shared_ptr<CLoadHelper<engine::SpriteAsset>>& loader,
                                                            const engine::Ref<engine::Image>& image, const std::string& id) {
  // The image turns transparent first, so the previous picture does not stand there while the next
  // one loads. With an empty id it simply stays that way.
  if (engine::Image* i = image.Get()) i->color(engine::Color(1, 1, 1, 0));
  if (loader) loader->Unload();
  loader.reset();
  if (id.empty()) return;
  // The callback keeps a handle to the image and not the item itself, because the image may be
  // destroyed before the picture arrives.
  engine::Ref<engine::Image> target = image;
  loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(id, [target](std::shared_ptr<engine::SpriteAsset> asset) {
    engine::Image* i = target.Get();
    if (!i || !asset || !asset->sprite()) return;
    i->sprite(asset->sprite());
    engine::DOColor(i, engine::Color(1, 1, 1, 1), kFadeSeconds);
  });
  // Started only after the helper is stored in loader, where a later Set or OnDestroy can find it
  // and unload it.
  loader->Load();
}

// An artifact id that is no longer known hides the entry. The list switches the entry on again
// before each call, so this does not last beyond one set-up, but the entry's place in the column
// stays empty.
void CB_FieldBuffView_Dungeon_ArtifactList_Item::Set(const CB_FieldBuff_Dungeon::CObtainedArtifact& obtained) {
  auto artifact = CB_DungeonArtifactManager::Instance().GetArtifact(obtained.ArtifactId);
  if (!artifact) {
    gameObject()->SetActive(false);
    return;
  }
  SetText(Title, artifact->GetName());
  SetText(Desc, artifact->GetDesc());
  if (!LeftSpAssignerFormat.empty()) ShowSprite(LeftSpAssigner, atlas_, FormatRarity(LeftSpAssignerFormat, artifact->Rarity));
  if (!RightSpAssignerFormat.empty())
    ShowSprite(RightSpAssigner, atlas_, FormatRarity(RightSpAssignerFormat, artifact->Rarity));
  LoadAndFade(artifactSpLoader, ArtifactIcon, artifact->Icon);

  // An empty owner id means the artifact belongs to the whole team; the unit icon is then painted
  // black and no owner is looked up.
  const bool team = obtained.OwnerUnitId.empty();
  SetActive(WholeTeamDisplay, team);
  engine::Image* icon = UnitIcon.Get();
  if (team) {
    if (icon) icon->color(engine::Color(0, 0, 0, 1));
    return;
  }
  // The owner as it stands in the battle, or by its table row once it has left the field.
  std::shared_ptr<CB_UnitAsset> asset;
  if (CB_Manager* manager = CB_Manager::Instance())
    if (auto unit = manager->TrueWorldData()->GetUnitObject(obtained.OwnerUnitObjectId); unit && unit->unitData)
      asset = unit->unitData->UnitAsset();
  if (!asset)
    if (auto row = CDatabase::Unit().GetUnitDataWithLevel(obtained.OwnerUnitId, nullptr)) asset = row->UnitAsset();
  // A circle picture already in memory shows at once; otherwise the picture is loaded and fades in.
  const std::string circleId = asset ? asset->CircleThumbId : std::string();
  if (!circleId.empty() && CAssetLoader::IsObjectOnCache(circleId))
    if (auto circle = unitasset::CircleThumb(*asset); circle && circle->sprite()) {
      if (icon) {
        icon->sprite(circle->sprite());
        icon->color(engine::Color(1, 1, 1, 1));
      }
      return;
    }
  // The circle picture comes first, then the square one. When neither id exists, the empty id
  // leaves the icon transparent.
  LoadAndFade(unitSpLoader, UnitIcon, !circleId.empty() ? circleId : asset ? asset->QuadThumbId : std::string());
}

void CB_FieldBuffView_Dungeon_ArtifactList_Item::OnDestroy() {
  // Both loads are given back with the entry, whether or not they have finished.
  for (auto* loader : {&artifactSpLoader, &unitSpLoader}) {
    if (*loader) (*loader)->Unload();
    loader->reset();
  }
}

void CB_FieldBuffView_Dungeon_ArtifactList::Awake() {
  if (CUI_Transition* t = Transition.Get()) t->Show(false, false);
  gameObject()->SetActive(false);
}
void CB_FieldBuffView_Dungeon_ArtifactList::Start() {
  if (IUI_Button* back = BackButton.Get()) back->OnPressed.Add([this](IUI_Button*) { Close(); });
}
void CB_FieldBuffView_Dungeon_ArtifactList::Close() {
  // The callback is taken out before it is called, so a second press, or a Dismiss during the
  // closing, finds none and the close runs once. The explicit reset is needed because a moved-from
  // std::function may still hold something.
  auto close = std::move(_callback);
  _callback = nullptr;
  if (close) close();
}
void CB_FieldBuffView_Dungeon_ArtifactList::SetUp(const ViewData& data, std::function<void()> close) {
  _callback = std::move(close);
  const size_t count = data.ObtainedArtifact.size();
  GrowTo(Items, count);
  // Entries left over from a longer list are hidden and kept for the next set-up. An entry must be
  // switched on before Set, which may switch it off again.
  for (size_t i = 0; i < Items.size(); ++i)
    if (auto* item = Items[i].Get()) {
      item->gameObject()->SetActive(i < count);
      if (i < count) item->Set(data.ObtainedArtifact[i]);
    }
  LayOut(Items, count, engine::Vector2(0.0f, -136.0f));
  SetActive(NoArtifactDisplay, count == 0);
}
void CB_FieldBuffView_Dungeon_ArtifactList::Show(bool show, bool animate) {
  gameObject()->SetActive(true);
  if (CUI_Transition* t = Transition.Get()) t->Show(show, animate);
  if (!show) gameObject()->SetActive(false);
  // The registration follows the visible state, so the screen counts as an overlay only while it
  // is open.
  if (IB_ModePresentation* p = Presentation()) {
    if (show) p->RegisterOverlayScreen(this);
    else p->UnregisterOverlayScreen(this);
  }
}
bool CB_FieldBuffView_Dungeon_ArtifactList::Dismiss() {
  // Goes the same way as the back button: the callback given by ShowArtifactList hides the list
  // and brings the battle UI back.
  Close();
  return true;
}

// ---- Artifact selection ----

std::string CB_FieldBuffView_Dungeon_ArtifactSelect_Panel::BackgroundSprite() const {
  // Missing data and rarities below 1 count as 1, so the name always ends in a positive number:
  // rarity 0 gives the prefix followed by "1".
  const int32_t rarity = _artifactView.ArtifactData ? std::max(_artifactView.ArtifactData->Rarity, 1) : 1;
  return backgroundSpritePrefix + std::to_string(rarity);
}

int32_t CB_FieldBuffView_Dungeon_ArtifactSelect_Panel::LayerOfMask(int32_t mask) {
  // Finds the highest set bit of the mask: 256 gives 8, 1280 (bits 8 and 10) gives 10, and 0 gives
  // 0. The unsigned copy keeps a set top bit from being smeared down by the shift, and the limit
  // of 31 keeps the shift below the width of the type, where it would be undefined.
  const uint32_t bits = static_cast<uint32_t>(mask);
  int32_t layer = 0;
  while (layer < 31 && (bits >> (layer + 1)) != 0) ++layer;
  return layer;
}

void CB_FieldBuffView_Dungeon_ArtifactSelect_Panel::SetUp(
    const CB_FieldBuff_Dungeon::CArtifactDataView& artifact, Choice choice,
    std::function<void(CB_FieldBuffView_Dungeon_ArtifactSelect_Panel*)> selectUnit) {
  _artifactView = artifact;
  _callback = std::move(choice);
  _selectUnitCallback = std::move(selectUnit);
  // Slot 0 is only a starting value. OnConfirm cannot send it unchosen while the cover is up, and
  // SetSelectedUnit replaces it as it lifts the cover.
  _teamIndex = 0;
  const auto& data = artifact.ArtifactData;
  const int32_t rarity = data ? std::max(data->Rarity, 1) : 1;
  ShowSprite(background, atlas_, BackgroundSprite());
  // Rarities 2 and 3 have colours of their own and any other value takes those of rarity 1. The
  // shine belongs to rarity 3 alone.
  const bool rare = rarity == 3;
  const engine::Color normal = rarity == 2 ? rarity2Color : rare ? rarity3Color : rarity1Color;
  const engine::Color pressed = rarity == 2 ? rarity2PressedColor : rare ? rarity3PressedColor : rarity1PressedColor;
  if (engine::Image* image = buttonImage.Get()) image->color(normal);
  if (engine::Image* image = pressedImage.Get()) image->color(pressed);
  if (engine::GameObject* shine = RareAnimation.Get()) {
    IUI_AnimatedElement* animation = shine->GetComponent<IUI_AnimatedElement>();
    if (rare) {
      // Shown anew on every set-up: reset at once, then played in.
      shine->SetActive(true);
      if (animation) {
        animation->Show(false, false);
        animation->Show(true, true);
      }
    } else {
      if (animation) animation->Show(false, false);
      shine->SetActive(false);
    }
  }
  SetText(NameLabel, data ? data->GetName() : std::string());
  SetText(DescLabel, data ? data->GetDesc() : std::string());
  LoadModel(data ? data->Prefab : std::string());
  // Each set-up starts at the first step again: the select button is shown, and the confirm button
  // stays hidden until a single-member artifact has been picked.
  if (IUI_Button* b = SelectButton.Get()) b->gameObject()->SetActive(true);
  if (IUI_Button* b = ConfirmButton.Get()) b->gameObject()->SetActive(false);
  SetActive(ConfirmButtonDisabled, false);
  if (data && data->Target == CB_DungeonArtifactManager::EArtifactTartget::TEAMMATE)
    SetText(SelectBtnLabel, CLocalizationManager::GetString(std::string_view("Artifact.SelectUnit.Title")));
  else if (data)
    SetText(SelectBtnLabel, CLocalizationManager::GetString(std::string_view("Artifact.SelectTeam.Title")));
  // The handlers read the panel's current artifact, so one wiring serves every set-up.
  if (!wired_) {
    wired_ = true;
    if (IUI_Button* b = SelectButton.Get()) b->OnPressed.Add([this](IUI_Button*) { OnSelect(); });
    if (IUI_Button* b = ConfirmButton.Get()) b->OnPressed.Add([this](IUI_Button*) { OnConfirm(); });
  }
}

void CB_FieldBuffView_Dungeon_ArtifactSelect_Panel::LoadModel(const std::string& prefab) {
  // Each call raises the serial, and the callback below compares its own copy. If a second
  // artifact is set while the first model still loads, the first callback holds 1, the panel holds
  // 2, and the late model is dropped.
  const int32_t serial = ++modelSerial_;
  if (engine::GameObject* old = model_.Get()) engine::Object::Destroy(old);
  model_ = nullptr;
  // The panel's camera draws the model into a picture of its own, which the panel's image shows.
  if (engine::Camera* camera = ArtifactCamera.Get()) {
    // One picture of 256 by 256 serves all the panel's models and is kept until OnDestroy.
    if (!modelTexture_) modelTexture_ = engine::RenderTexture::GetTemporary(256, 256);
    camera->targetTexture(modelTexture_);
    camera->cullingMask(Artifact3DLayer);
    if (engine::RawImage* view = ArtifactView.Get()) view->renderTexture(modelTexture_);
  }
  // With no model named, the previous one has already been removed and the camera is still
  // connected, so the panel shows an empty picture instead of an old artifact.
  if (prefab.empty()) return;
  engine::Ref<CB_FieldBuffView_Dungeon_ArtifactSelect_Panel> self(this);
  CPerSceneCacheQueueHelper<engine::ObjectTemplate> request(prefab, [self, serial, prefab](std::shared_ptr<engine::ObjectTemplate> t) {
    CB_FieldBuffView_Dungeon_ArtifactSelect_Panel* panel = self.Get();
    if (!panel || panel->modelSerial_ != serial) return;
    engine::Transform* root = panel->Artifact3DRoot.Get();
    if (!t || !root) {
      CLog::Warn("The artifact's model is missing: " + prefab);
      return;
    }
    engine::GameObject* made = t->Instantiate(root);
    if (!made) return;
    CTransformExtension::Reset(made->transform());
    // Artifact3DLayer is a mask, while an object needs a layer index. Both the index and the
    // camera's culling mask come from the same value, so the camera sees the model; on another
    // layer it would be left out of the picture.
    CTransformExtension::SetLayer(root, LayerOfMask(panel->Artifact3DLayer));
    panel->model_ = engine::Ref<engine::GameObject>(made);
  });
  request.Load();
}

void CB_FieldBuffView_Dungeon_ArtifactSelect_Panel::OnDestroy() {
  // The camera and the image let go of the picture before it is released, since a temporary
  // texture may be handed to another user afterwards. A camera that has meanwhile been given a
  // different target keeps it.
  if (engine::Camera* camera = ArtifactCamera.Get(); camera && camera->targetTexture() == modelTexture_)
    camera->targetTexture(nullptr);
  if (engine::RawImage* view = ArtifactView.Get()) view->renderTexture(nullptr);
  if (modelTexture_) engine::RenderTexture::ReleaseTemporary(modelTexture_);
  modelTexture_ = nullptr;
}

void CB_FieldBuffView_Dungeon_ArtifactSelect_Panel::OnSelect() {
  const auto& data = _artifactView.ArtifactData;
  if (!data) return;
  // A single-member artifact needs a second step: the member choice opens, and the confirm button
  // takes the select button's place under its cover. A team artifact is answered at once, with -1
  // in place of a member's slot.
  if (data->Target == CB_DungeonArtifactManager::EArtifactTartget::TEAMMATE) {
    if (_selectUnitCallback) _selectUnitCallback(this);
    if (IUI_Button* b = SelectButton.Get()) b->gameObject()->SetActive(false);
    if (IUI_Button* b = ConfirmButton.Get()) b->gameObject()->SetActive(true);
    SetActive(ConfirmButtonDisabled, true);
  } else if (data->Target == CB_DungeonArtifactManager::EArtifactTartget::TEAM) {
    if (_callback) _callback(_artifactView, -1);
  }
}

void CB_FieldBuffView_Dungeon_ArtifactSelect_Panel::OnConfirm() {
  // The cover stays over the confirm button until a member is chosen.
  if (engine::GameObject* cover = ConfirmButtonDisabled.Get(); cover && cover->activeSelf()) return;
  if (_callback) _callback(_artifactView, _teamIndex);
}

// teamIndex is the member's slot in the team and not the position of the pressed button; OnConfirm
// passes it on unchanged.
void CB_FieldBuffView_Dungeon_ArtifactSelect_Panel::SetSelectedUnit(int32_t teamIndex) {
  SetActive(ConfirmButtonDisabled, false);
  _teamIndex = teamIndex;
}

void CB_FieldBuffView_Dungeon_ArtifactSelect::Awake() {
  if (CUI_Transition* t = Transition.Get()) t->Show(false, false);
  if (CUI_Transition* t = selectUnitTransition.Get()) t->Show(false, false);
  SetActive(selector, false);
  gameObject()->SetActive(false);
}

void CB_FieldBuffView_Dungeon_ArtifactSelect::SetupArtifactSelection(const CArtifactSelectData& offer, Callback callback) {
  // The answer must be in place before the panels are wired, as each of them gets a copy of the
  // choose function below, which forwards to it.
  btnCallback = std::move(callback);
  SetText(titleLabel, CLocalizationManager::GetString(std::string_view("Artifact.SelectArtifact.Title")));
  const size_t count = offer.Artifacts.size();
  GrowTo(Panel, count);
  for (size_t i = 0; i < Panel.size(); ++i)
    if (auto* panel = Panel[i].Get()) panel->gameObject()->SetActive(i < count);
  LayOut(Panel, count, engine::Vector2(500.0f, 0.0f));
  chosen_ = false;
  _selectedArtifact = nullptr;
  // Shared by all panels, so chosen_ guards the whole screen: once one panel has answered, a press
  // on another has no effect.
  const auto choose = [this](const CB_FieldBuff_Dungeon::CArtifactDataView& artifact, int32_t teamIndex) {
    // Only the first choice counts.
    if (chosen_) return;
    chosen_ = true;
    if (btnCallback) btnCallback(artifact, teamIndex);
  };
  const auto selectUnit = [this](CB_FieldBuffView_Dungeon_ArtifactSelect_Panel* panel) {
    // Remembered because the member buttons belong to the screen and not to a panel; this pointer
    // tells them which panel receives the chosen slot.
    _selectedArtifact = panel;
    SetText(titleLabel, CLocalizationManager::GetString(std::string_view("Artifact.SelectUnit.Title")));
    // The panel leaves the row for the fixed place beside the member choice.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(panel->transform())) {
      // With anchors and pivot all at the centre, the zero position set below puts the panel's
      // middle on the middle of its new place, wherever it was anchored in the row.
      rect->anchorMin(engine::Vector2(0.5f, 0.5f));
      rect->anchorMax(engine::Vector2(0.5f, 0.5f));
      rect->pivot(engine::Vector2(0.5f, 0.5f));
    }
    if (engine::Transform* place = selectedArtifactPos.Get()) {
      panel->transform()->SetParent(place, false);
      panel->transform()->localPosition(engine::Vector3::zero());
    }
    // The other offers wait behind the member choice; their models would stand in the moved
    // panel's view, so they go away with them.
    for (auto& other : Panel)
      if (auto* p = other.Get(); p && p != panel)
        if (engine::Transform* root = p->Artifact3DRoot.Get()) root->gameObject()->SetActive(false);
    if (CUI_Transition* t = selectUnitTransition.Get()) t->Show(true, true);
  };
  for (size_t i = 0; i < count && i < Panel.size(); ++i) {
    const auto& artifact = offer.Artifacts[i];
    // One offer above rarity 2 is enough to pick the rare opening sound. Show plays it, so the
    // set-up has to come before Show(true).
    if (artifact.ArtifactData && artifact.ArtifactData->Rarity > 2) rareSFX = true;
    if (auto* panel = Panel[i].Get()) panel->SetUp(artifact, choose, selectUnit);
  }
  SetupUnitSelection();
}

void CB_FieldBuffView_Dungeon_ArtifactSelect::SetupUnitSelection() {
  // All buttons are emptied and covered first, so those without a member stay blank when the team
  // is smaller than the row.
  for (auto& entry : unitSelectButtons) {
    CUnitThumbView* thumb = entry.unitThumbView.Get();
    if (!thumb) continue;
    thumb->gameObject()->SetActive(true);
    thumb->ShowBonus(false);
    thumb->ShowHappiness(false);
    thumb->ShowLevel(false);
    thumb->ShowStars(false);
    thumb->SetUnitData(nullptr, nullptr, CUnitThumbView::EFrameSize::LARGE);
    SetActive(entry.blackGO, true);
  }
  memberTeamIndex.clear();
  std::vector<std::shared_ptr<CB_UnitData>> memberData;
  if (CB_Manager* manager = CB_Manager::Instance()) {
    auto* world = manager->TrueWorldData();
    auto team = world->GetTeamStatus(EB_Team::Player1);
    // The conditional yields a temporary, so this is a copy of the member list, which the const
    // reference keeps alive to the end of the block. Without team data it is empty and no unit
    // passes the slot check below.
    const auto& members = team->teamData ? team->teamData->m_unit : std::vector<CB_TeamUnitData>();
    for (int32_t id : team->m_units) {
      auto unit = world->GetUnitObject(id);
      // Members in their own slots only: summons and other extras get no button.
      if (!unit || !unit->unitData || unit->m_teamIndex < 0 || unit->m_teamIndex >= static_cast<int32_t>(members.size()) ||
          members[unit->m_teamIndex].m_unitId != unit->unitData->m_id)
        continue;
      // The two lists grow together, so entry i of both describes button i. If only the units in
      // slots 0 and 2 qualify, buttons 0 and 1 stand for team slots 0 and 2.
      memberTeamIndex.push_back(unit->m_teamIndex);
      memberData.push_back(unit->unitData);
    }
  }
  for (size_t i = 0; i < unitSelectButtons.size() && i < memberTeamIndex.size(); ++i) {
    auto& entry = unitSelectButtons[i];
    if (CUnitThumbView* thumb = entry.unitThumbView.Get())
      thumb->SetUnitData(memberData[i], nullptr, CUnitThumbView::EFrameSize::LARGE);
    IUI_Button* button = entry.button.Get();
    if (!button) continue;
    // Two numbers are captured because they can differ: the button's position moves the marker and
    // the cover, while the team slot goes to the panel and from there into the answer.
    const int32_t index = static_cast<int32_t>(i);
    const int32_t teamIndex = memberTeamIndex[i];
    button->OnPressed.Add([this, index, teamIndex](IUI_Button*) {
      // A press before an artifact has been picked moves the marker but sets no member.
      if (_selectedArtifact) _selectedArtifact->SetSelectedUnit(teamIndex);
      SelectUnit(index);
    });
  }
}

void CB_FieldBuffView_Dungeon_ArtifactSelect::SelectUnit(int32_t buttonIndex) {
  SetActive(selector, true);
  for (size_t i = 0; i < unitSelectButtons.size(); ++i) {
    auto& entry = unitSelectButtons[i];
    const bool chosen = static_cast<int32_t>(i) == buttonIndex;
    // The cover lies on all buttons except the chosen one, so a change of mind covers the former
    // choice again.
    SetActive(entry.blackGO, !chosen);
    if (CUI_Transition* t = entry.transition.Get()) t->Show(chosen, false);
    if (!chosen) continue;
    engine::GameObject* mark = selector.Get();
    engine::Transform* at = entry.transform.Get();
    if (mark && at) {
      // The marker takes over only the button's x and keeps its own height. Both are local
      // positions, so the marker lines up only if its parent and the button's parent share the
      // same horizontal origin.
      const engine::Vector3 own = mark->transform()->localPosition();
      mark->transform()->localPosition(engine::Vector3(at->localPosition().x, own.y, 0.0f));
    }
  }
}

void CB_FieldBuffView_Dungeon_ArtifactSelect::Show(bool show) {
  gameObject()->SetActive(true);
  if (CUI_Transition* t = Transition.Get()) t->Show(show, true);
  // On closing, the object is switched off as soon as the transition has been told to hide.
  if (!show) gameObject()->SetActive(false);
  if (IB_ModePresentation* p = Presentation()) {
    if (show) {
      p->RegisterOverlayScreen(this);
      p->ViewControlEnabled(false);
      p->ShowFieldUI(false);
      p->ShowAllUI(false);
    } else {
      // Closing only takes the screen off the overlay list. The battle UI and the view control
      // that opening turned off stay off.
      p->UnregisterOverlayScreen(this);
    }
  }
  if (show) PlayOpenSound();
}

void CB_FieldBuffView_Dungeon_ArtifactSelect::PlayOpenSound() const {
  const auto& clip = rareSFX ? SFX_RareOpen : SFX_NormalOpen;
  if (clip.empty() || !CGlobalManager::IsInstanceExist()) return;
  if (CAudioManager* audio = CGlobalManager::AudioManager())
    if (auto sound = CAssetResolver::Get(clip)) audio->PlaySFX(sound);
}

// ---- Room map ----

void CB_FieldBuffView_Dungeon_Map_IslandRoot::Awake() {
  IL_StageSelect_3DMap_IslandRoot::Awake();
  TrsActiveController.Init();
}

void CB_FieldBuffView_Dungeon_Map_IslandRoot::OnDestroy() {
  // A growth animation still running would otherwise go on scaling a unit that is being destroyed.
  if (unitScaleAnim) unitScaleAnim->Kill();
  unitScaleAnim.reset();
}

void CB_FieldBuffView_Dungeon_Map_IslandRoot::SetRoomData(const CB_FieldBuff_Dungeon::CRoomView& view) {
  // Stored before the colour is set, because Colour() reads it.
  room = view;
  SetIslandAndUnitColor(Colour());
  // Room ids count from 0 and the name plate from 1, so room 0 is shown as "1".
  SetText(UI_RoomName, std::to_string(view.RoomData.RoomId + 1));
}

engine::Color CB_FieldBuffView_Dungeon_Map_IslandRoot::Colour() const {
  // A room without data counts like one with mode NONE: both are tinted half grey, the rest keep
  // their full colour.
  const bool lit = room && room->PosMode != CB_FieldBuff_Dungeon::CRoomView::EPosMode::NONE;
  return lit ? engine::Color(1, 1, 1, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1);
}

void CB_FieldBuffView_Dungeon_Map_IslandRoot::SetIslandAndUnitColor(engine::Color colour) {
  if (CL_StageSelect_3DMap_Island* island = Island()) island->SetColor(colour);
  // The search includes inactive children, so a unit that is not yet visible is tinted along with
  // its island.
  if (auto* graphics = gameObject()->GetComponentInChildren<Qv_CharGraphicsController>(true)) {
    graphics->colorMultiply = colour;
    graphics->shouldEnableColorMul = true;
  }
}

void CB_FieldBuffView_Dungeon_Map_IslandRoot::SetMode(EFocusMode mode) {
  auto setActive = [](const engine::Ref<engine::Transform>& t, bool active) {
    if (engine::Transform* x = t.Get()) x->gameObject()->SetActive(active);
  };
  switch (mode) {
    case EFocusMode::FOCUS:
      setActive(Pointer, true);
      setActive(UIWrap, true);
      break;
    case EFocusMode::NON_FOCUS:
      setActive(Pointer, false);
      setActive(UIWrap, false);
      break;
    case EFocusMode::MAP:
      setActive(Pointer, false);
      setActive(UIWrap, true);
      break;
  }
}

bool CB_FieldBuffView_Dungeon_Map_IslandRoot::PointerShown() const {
  const engine::Transform* p = Pointer.Get();
  return p && p->gameObject()->activeSelf();
}
bool CB_FieldBuffView_Dungeon_Map_IslandRoot::PlateShown() const {
  const engine::Transform* w = UIWrap.Get();
  return w && w->gameObject()->activeSelf();
}

void CB_FieldBuffView_Dungeon_Map_IslandRoot::FollowOnScreen() {
  CL_StageSelect_3DMapRenderer* renderer = MapRenderer();
  engine::Camera* cam = renderer ? renderer->cam.Get() : nullptr;
  engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
  if (!cam || !canvas) return;
  // A canvas that has no scale yet counts as 1, which avoids dividing by zero.
  const float s = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  const float cx = static_cast<float>(engine::Screen::width()) / 2.0f;
  const float cy = static_cast<float>(engine::Screen::height()) / 2.0f;
  auto place = [&](engine::Transform* t, engine::Vector3 at) {
    if (!t) return;
    // On a 1920 by 1080 screen with a canvas scale of 2, the screen point (1160, 740) lies 200
    // right of and 200 above the centre, which makes (100, 100) in canvas units.
    const engine::Vector3 screen = cam->WorldToScreenPoint(at);
    // The canvas is laid out in its own units around the screen's centre.
    t->position(canvas->transform()->TransformPoint({(screen.x - cx) / s, (screen.y - cy) / s, 0.0f}));
    t->localScale(engine::Vector3::one());
  };
  place(UIWrap.Get(), transform()->position());
  // The pointer floats above the model: it starts from the model's own marker point if there is
  // one, otherwise from the island's position, and is then raised by the configured height. The
  // name plate uses the plain position.
  engine::Vector3 top = transform()->position();
  if (CL_StageSelect_3DMap_Island* island = Island(); island && island->PointerPos) top = island->PointerPos->position();
  top.y += IslandData().PointerHeight;
  place(Pointer.Get(), top);
}

void CB_FieldBuffView_Dungeon_Map_IslandRoot::Show(bool show, bool anim) {
  // Reset only on a real change, since showing a visible island again does not alter which islands
  // are in view.
  if (show != _isShow)
    if (CL_StageSelect_3DMapRenderer* r = MapRenderer()) r->ResetMapBound();
  _isShow = show;
  gameObject()->SetActive(true);
  EnableIslandButton(show);
  if (CL_StageSelect_3DMap_Island* island = Island()) island->Show(show, anim);
  if (engine::GameObject* unit = UnitGameObject.Get()) {
    // The layer decides which cameras draw an object, so all parts of the unit, hidden ones
    // included, take the island's layer and appear in the same picture.
    for (engine::Transform* t : unit->GetComponentsInChildren<engine::Transform>(true))
      t->gameObject()->layer(gameObject()->layer());
    engine::Transform* ut = unit->transform();
    if (show) {
      // The earlier growth is ended first, as two animations would both write the scale.
      if (unitScaleAnim) unitScaleAnim->Kill();
      unitScaleAnim.reset();
      if (anim) {
        // The unit is shrunk at once because the growth starts after a delay; until then it would
        // stand there at full size.
        ut->localScale(engine::Vector3::one() * kUnitHiddenScale);
        unitScaleAnim = engine::DOScale(ut, 1.0f, kUnitGrowSeconds);
        unitScaleAnim->SetDelay(kUnitGrowDelay).SetEase(engine::Ease::OutElastic);
      } else {
        ut->localScale(engine::Vector3::one());
      }
    } else {
      ut->localScale(engine::Vector3::one() * kUnitHiddenScale);
    }
  }
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
}

std::vector<CB_FieldBuffView_Dungeon_Map::Connector> CB_FieldBuffView_Dungeon_Map::Connectors(
    const CB_FieldBuff_Dungeon::CMapData& map) {
  using P = CB_FieldBuff_Dungeon::CRoomView::EPosMode;
  std::vector<Connector> out;
  const int32_t count = static_cast<int32_t>(map.Rooms.size());
  for (int32_t i = 0; i < count; ++i) {
    const auto& from = map.Rooms[i];
    for (int32_t next : from.RoomData.NextRoom) {
      // NextRoom holds positions in map.Rooms, while the connector's id is made from room ids. A
      // position outside the list is skipped.
      if (next < 0 || next >= count) continue;
      const auto& to = map.Rooms[next];
      Connector c;
      // The id has a direction: a link from room 3 to room 5 is "3:5" and the way back "5:3", so
      // the two count as different connectors.
      c.Id = std::to_string(from.RoomData.RoomId) + ":" + std::to_string(to.RoomData.RoomId);
      // The renderer gives back an existing connector for a repeated id.
      if (std::any_of(out.begin(), out.end(), [&](const Connector& o) { return o.Id == c.Id; })) continue;
      c.From = i;
      c.To = next;
      // Only a link between the current room and one that can be entered is lit, in whichever
      // direction it is stored. A link between two enterable rooms stays dark.
      c.Lit = (from.PosMode == P::CURRENT && to.PosMode == P::AVAILABLE) ||
              (from.PosMode == P::AVAILABLE && to.PosMode == P::CURRENT);
      out.push_back(std::move(c));
    }
  }
  return out;
}

void CB_FieldBuffView_Dungeon_Map::Awake() {
  if (CUI_Transition* t = Transition.Get()) t->Show(false, false);
  gameObject()->SetActive(false);
}

engine::Vector2 CB_FieldBuffView_Dungeon_Map::PointerPosition() const { return engine::InputSystem::mouse().position(); }

void CB_FieldBuffView_Dungeon_Map::OnMapDown() {
  _mapDown = true;
  // A drag and a press on an island exclude each other, so starting the drag ends the press, and
  // Update no longer measures its distance.
  _islandDown = false;
  if (CL_StageSelect_3DMapRenderer* r = MapRenderer.Get()) {
    const engine::Vector2 at = PointerPosition();
    // Keeps the point of the floor under the pointer, not the screen position; Update holds this
    // point under the pointer for as long as the drag lasts.
    _mapDownPos = r->ToFloorPosition(at.x, at.y);
  }
}
void CB_FieldBuffView_Dungeon_Map::OnMapUp() {
  _mapDown = false;
  _islandDown = false;
}
void CB_FieldBuffView_Dungeon_Map::OnIslandDown() {
  // Not yet a drag: the press may still turn out to be a tap, so only the screen position is
  // noted.
  _islandDown = true;
  _islandDownPos = PointerPosition();
}

void CB_FieldBuffView_Dungeon_Map::Update() {
  CL_StageSelect_3DMapRenderer* r = MapRenderer.Get();
  if (!r) return;
  const engine::Vector2 at = PointerPosition();
  if (_mapDown) {
    const engine::Vector3 floor = r->ToFloorPosition(at.x, at.y);
    // The camera moves by the gap between the grabbed floor point and the one now under the
    // pointer. If 4 was grabbed on an axis and 6 is there now, the camera goes back by 2 and 4 is
    // under the pointer again.
    r->CameraRootPosition(r->CameraRootPosition() + (_mapDownPos - floor));
  }
  if (_islandDown) {
    const engine::Vector2 moved = at - _islandDownPos;
    // Squared lengths are compared, which saves the square root. Past the threshold the press
    // becomes a drag that grabs the floor at the pointer's present place, so the map does not jump
    // by the distance already covered.
    if (moved.x * moved.x + moved.y * moved.y > kDragThreshold * kDragThreshold) OnMapDown();
  }
}

void CB_FieldBuffView_Dungeon_Map::Start() {
  if (IUI_Button* back = BackButton.Get()) back->OnPressed.Add([this](IUI_Button*) {
      // Back works only while the map is just being viewed; in a selection a room has to be
      // picked.
      if (!_roomSelectData || _roomSelectData->MapMode != EMapMode::Display) return;
      // Taken out before the call, so pressing back twice closes once.
      auto callback = std::move(_callback);
      _callback = nullptr;
      if (callback) callback(nullptr);
    });
  if (CL_StageSelect_3DMapRenderer* r = MapRenderer.Get()) {
    // The renderer is an object of its own, so its handlers hold a handle to this screen and do
    // nothing once the screen is gone.
    engine::Ref<CB_FieldBuffView_Dungeon_Map> self(this);
    r->OnMapDown = [self] {
      if (auto* m = self.Get()) m->OnMapDown();
    };
    r->OnMapUp = [self] {
      if (auto* m = self.Get()) m->OnMapUp();
    };
    r->transform()->position(engine::Vector3::zero());
  }
}

std::vector<CB_FieldBuffView_Dungeon_Map_IslandRoot*> CB_FieldBuffView_Dungeon_Map::RoomIslands() const {
  std::vector<CB_FieldBuffView_Dungeon_Map_IslandRoot*> out;
  const CL_StageSelect_3DMapRenderer* r = MapRenderer.Get();
  if (!r || !_roomSelectData) return out;
  // Islands are found by the room id written as text. Rooms whose island has not been placed yet
  // are left out, so the result can be shorter than the room list.
  for (const auto& room : _roomSelectData->Rooms)
    if (auto* island = dynamic_cast<CB_FieldBuffView_Dungeon_Map_IslandRoot*>(r->GetIsland(std::to_string(room.RoomData.RoomId))))
      out.push_back(island);
  return out;
}

void CB_FieldBuffView_Dungeon_Map::SetupRoomDisplay(const CB_FieldBuff_Dungeon::CMapData& map, RoomCallback callback) {
  _roomSelectData = map;
  _callback = std::move(callback);
  const bool selection = map.MapMode == EMapMode::Selection;
  SetText(MapName, selection ? CLocalizationManager::GetString(std::string_view("Stage._Stage_RogueLike.SelectRoom"))
                             : map.MapName);
  SetActive(BackButtonGO, !selection);
  _mapDown = _islandDown = false;
  // Stays false until BuildMap has come to its end. Raising _buildSerial below also retires a
  // build still running for an earlier map, which stops when its present island is done.
  _built = false;
  // The screen may still be inactive: the build runs on the battle's coroutine runner.
  CB_Coroutine::StartNewCoroutine(BuildMap(map, ++_buildSerial));
}

// The map is taken by value because the coroutine goes on after SetupRoomDisplay has returned,
// when a reference to the caller's map could already be dangling.
engine::IEnumerator CB_FieldBuffView_Dungeon_Map::BuildMap(CB_FieldBuff_Dungeon::CMapData map, int32_t serial) {
  using P = CB_FieldBuff_Dungeon::CRoomView::EPosMode;
  engine::Ref<CB_FieldBuffView_Dungeon_Map> self(this);
  engine::Ref<CL_StageSelect_3DMapRenderer> renderer = MapRenderer;
  if (!renderer) {
    CLog::Error("The dungeon map has no map renderer");
    co_return;
  }
  CL_StageSelect_3DMapRenderer::CMapConfig config;
  config.GridSize = kGridSize;
  config.UIHost = engine::Ref<engine::Transform>(transform());
  renderer->SetConfig(config);
  const int32_t count = static_cast<int32_t>(map.Rooms.size());
  // Holds the position of the current room in the list; it stays empty when no room is current,
  // and the camera is then left where it is.
  std::optional<int32_t> current;
  for (int32_t i = 0; i < count; ++i) {
    const auto& room = map.Rooms[i];
    CL_StageSelect_3DMapRenderer::CIslandData data;
    data.IslandId = std::to_string(room.RoomData.RoomId);
    data.PosX = room.RoomData.PosX;
    data.PosY = room.RoomData.PosY;
    data.PrefabId = room.PrefabId;
    data.PrefabSize = kIslandModelSize;
    data.Rot = kIslandRotation;
    data.UnitPrefabId = room.UnitId;
    data.UnitPrefabSize = room.UnitSize;
    engine::IEnumerator spawn = renderer->SpawnIsland(data);
    // Waits until the island has been spawned, so the lookup by id below can find it. Rooms are
    // therefore placed one after another.
    co_yield std::move(spawn);
    // During the wait the screen or the renderer may have been destroyed, or a newer build
    // started. The handle must be tested first, as _buildSerial is a member of the screen and may
    // be read only while the screen exists.
    if (!self || !renderer || _buildSerial != serial) co_return;
    auto* island = dynamic_cast<CB_FieldBuffView_Dungeon_Map_IslandRoot*>(renderer->GetIsland(data.IslandId));
    if (island) {
      // The island's handlers hold the screen's handle too, as an island may be pressed after the
      // screen is gone. A release over an island ends a map drag as well, since it goes to
      // OnMapUp.
      island->OnClick = [self](IL_StageSelect_3DMap_IslandRoot* tapped) {
        if (auto* m = self.Get()) m->OnIslandClick(tapped);
      };
      island->OnDown = [self](IL_StageSelect_3DMap_IslandRoot*) {
        if (auto* m = self.Get()) m->OnIslandDown();
      };
      island->OnUp = [self](IL_StageSelect_3DMap_IslandRoot*) {
        if (auto* m = self.Get()) m->OnMapUp();
      };
      island->SetRoomData(room);
      using M = IL_StageSelect_3DMap_IslandRoot::EFocusMode;
      // The current room gets the pointer and the name plate, a room that can be entered gets the
      // plate only, and the others get neither.
      island->SetMode(room.PosMode == P::CURRENT ? M::FOCUS : room.PosMode == P::AVAILABLE ? M::MAP : M::NON_FOCUS);
      island->Show(true, false);
    } else {
      CLog::Error("The dungeon map could not place room " + data.IslandId);
    }
    if (room.PosMode == P::CURRENT) current = i;
    // Connectors take both ends from the room data, so one can be laid to a room whose island has
    // not been placed yet.
    for (int32_t next : room.RoomData.NextRoom) {
      if (next < 0 || next >= count) continue;
      const auto& to = map.Rooms[next];
      CL_StageSelect_3DMapRenderer::CConnectorData link;
      // Built the same way as in Connectors(), so the list stored at the end names the same links
      // as the renderer.
      link.ConnectorId = std::to_string(room.RoomData.RoomId) + ":" + std::to_string(to.RoomData.RoomId);
      link.Points = {{room.RoomData.PosX, room.RoomData.PosY}, {to.RoomData.PosX, to.RoomData.PosY}};
      CL_StageSelect_3DMap_Connector* made = renderer->SpawnConnector(std::move(link));
      if (!made) continue;
      const bool lit = (room.PosMode == P::CURRENT && to.PosMode == P::AVAILABLE) ||
                       (room.PosMode == P::AVAILABLE && to.PosMode == P::CURRENT);
      made->SetColor(lit ? engine::Color(1, 1, 1, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1));
      made->Show(true, false);
    }
  }
  connectors = Connectors(map);
  if (current) {
    const auto& room = map.Rooms[*current];
    // Centres the camera on the current room before the map is shown, so it opens there without a
    // visible jump.
    renderer->CameraRootPosition(renderer->GridPosToEngineSpace(room.RoomData.PosX, room.RoomData.PosY));
  }
  renderer->Show(true, true);
  // Set last, so it is true only when all rooms have been gone through; a build that stopped early
  // leaves it false.
  _built = true;
}

void CB_FieldBuffView_Dungeon_Map::OnIslandClick(IL_StageSelect_3DMap_IslandRoot* tapped) {
  // A press that became a drag is no tap.
  if (_mapDown) return;
  auto* island = dynamic_cast<CB_FieldBuffView_Dungeon_Map_IslandRoot*>(tapped);
  if (!island || !island->room || !_callback) return;
  // Room and callback are both copied, because the callback may close the map or set it up anew
  // and so replace them. The stored callback is not used up: when the map is only being viewed,
  // the tap is ignored and closing still needs it.
  const CB_FieldBuff_Dungeon::CRoomView room = *island->room;
  auto callback = _callback;
  callback(&room);
}

void CB_FieldBuffView_Dungeon_Map::Show(bool show) {
  gameObject()->SetActive(true);
  if (CUI_Transition* t = Transition.Get()) t->Show(show, true);
  if (!show) {
    if (CL_StageSelect_3DMapRenderer* r = MapRenderer.Get()) r->Show(false, false);
    gameObject()->SetActive(false);
  }
  // Opening and closing act once each, so a map closed twice fades the blur out once.
  const bool changed = show != _shown;
  _shown = show;
  // A repeated call in the same state stops here, so the screen is not registered twice and the
  // blur is not started again.
  if (!changed) return;
  IB_ModePresentation* p = Presentation();
  if (show) {
    if (p) {
      p->RegisterOverlayScreen(this);
      p->ViewControlEnabled(false);
      p->ShowFieldUI(false);
      p->ShowAllUI(false);
    }
    QvCameraPauseBlurManager::StartPauseCameraAndBlur(30, 0.5f, engine::Color(0.3f, 0.3f, 0.3f, 1.0f));
  } else {
    // A drag cut off by closing would otherwise go on when the map is next opened, as no release
    // would have been heard.
    _mapDown = _islandDown = false;
    QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(1.0f);
    if (p) {
      p->ViewControlEnabled(true);
      p->ShowFieldUI(true);
      p->ShowAllUI(true);
      p->UnregisterOverlayScreen(this);
    }
  }
}

bool CB_FieldBuffView_Dungeon_Map::Dismiss() {
  // Refuses while a room must be chosen, so the selection cannot be skipped.
  if (_roomSelectData && _roomSelectData->MapMode == EMapMode::Selection) return false;
  auto callback = std::move(_callback);
  _callback = nullptr;
  if (callback) callback(nullptr);
  // The callback from ShowMapDisplay has already hidden the map, and the unchanged state makes
  // this second call harmless. It matters when there is no callback or the callback does not hide
  // the map.
  Show(false);
  return true;
}

// ---- The view ----

void CB_FieldBuffView_Dungeon::Awake() {
  if (auto* bar = ToolBar.Get()) {
    // The bar starts hidden and waits for a UI state that shows it. Its buttons only send
    // messages, so the battle decides what opens.
    bar->Show(false);
    bar->MapBtnOnClick = [] { SendAtOnce(CB_FieldBuff_Dungeon::EVENT_SHOW_MAP); };
    bar->ArtifactBoxBtnOnClick = [] { SendAtOnce(CB_FieldBuff_Dungeon::EVENT_SHOW_ARTIFACT_LIST); };
  }
}

void CB_FieldBuffView_Dungeon::Start() {
  if (IB_ModePresentation* p = Presentation())
    listener_ = p->AddUIStateListener([this](IB_BattleUI::EUIState state) {
      // While a screen holds the lock, changes of the UI state are turned away; otherwise a turn
      // starting underneath would bring the tool bar back over the screen.
      if (lockedUIState) return false;
      OnUIState(state, true);
      return true;
    });
}

void CB_FieldBuffView_Dungeon::OnDestroy() {
  // The listener captures this, so it has to be removed before the view goes. A value of -1 means
  // none was added.
  if (IB_ModePresentation* p = Presentation(); p && listener_ >= 0) p->RemoveUIStateListener(listener_);
  listener_ = -1;
}

void CB_FieldBuffView_Dungeon::Show(bool show, bool animate) {
  (void)animate;
  if (auto* bar = ToolBar.Get()) bar->Show(show);
}

void CB_FieldBuffView_Dungeon::OnUIState(IB_BattleUI::EUIState state, bool animate) {
  using S = IB_BattleUI::EUIState;
  // The bar is for running turns only: the formation state hides it, along with set-up, menu and
  // the end of the game.
  switch (state) {
    case S::PlayerTurn:
    case S::PlayerTurn_CardControl:
    case S::NoUnitTurn:
    case S::EnemyTurn: Show(true, animate); break;
    case S::None:
    case S::Setup:
    case S::GameEnd:
    case S::Menu:
    case S::Formation: Show(false, animate); break;
  }
}

void CB_FieldBuffView_Dungeon::HideBattleUI() {
  if (IB_ModePresentation* p = Presentation()) {
    p->ShowAllUI(false);
    p->ShowFieldUI(false);
  }
  // The tool bar is hidden directly and the lock comes last, so from here on no UI state can show
  // the bar until ShowBattleUI.
  Show(false, false);
  LockUIState();
}

void CB_FieldBuffView_Dungeon::ShowBattleUI() {
  // The lock goes first: showing the UI is itself a change of state, and the listener must hear it
  // to bring the tool bar back, since nothing here shows the bar directly.
  UnlockUIState();
  if (IB_ModePresentation* p = Presentation()) {
    p->ShowFieldUI(true);
    p->ShowAllUI(true);
    p->ViewControlEnabled(true);
  }
}

engine::IEnumerator CB_FieldBuffView_Dungeon::ShowArtifactSelect(
    CB_FieldBuffView_Dungeon_ArtifactSelect::CArtifactSelectData offer, SelectCallback callback) {
  HideBattleUI();
  struct Chosen {
    std::optional<CB_FieldBuff_Dungeon::CArtifactDataView> artifact;
    int32_t teamIndex = -1;
  };
  // Shared between this coroutine and the screen's callback, because the screen may keep the
  // callback longer than the coroutine runs.
  auto chosen = std::make_shared<Chosen>();
  engine::Ref<CB_FieldBuffView_Dungeon_ArtifactSelect> screen = ArtifactSelect;
  if (auto* s = screen.Get()) {
    // The callback only notes the answer; the coroutine sees it on its next step and does the
    // closing, so the screen is not hidden from inside its own button handler.
    s->SetupArtifactSelection(offer, [chosen](const CB_FieldBuff_Dungeon::CArtifactDataView& a, int32_t teamIndex) {
      chosen->artifact = a;
      chosen->teamIndex = teamIndex;
    });
    s->Show(true);
  }
  // The caller's bound ends the wait should the screen never answer.
  while (!chosen->artifact && screen.Get()) co_yield nullptr;
  if (auto* s = screen.Get()) s->Show(false);
  // The lock and the hidden HUD stay: the room choice follows and a room reloads the stage.
  if (chosen->artifact && callback) callback(*chosen->artifact, chosen->teamIndex);
}

void CB_FieldBuffView_Dungeon::ShowArtifactList(const CB_FieldBuffView_Dungeon_ArtifactList::ViewData& data,
                                                std::function<void()> close) {
  if (IB_ModePresentation* p = Presentation()) p->ViewControlEnabled(false);
  HideBattleUI();
  auto* list = ArtifactList.Get();
  // Without a list screen the UI comes back and close is still called, so the caller is not left
  // waiting for an answer.
  if (!list) {
    ShowBattleUI();
    if (close) close();
    return;
  }
  engine::Ref<CB_FieldBuffView_Dungeon> self(this);
  // The caller's close runs first and may take the view down, so the handle is checked only
  // afterwards and the view is not touched if it has gone.
  list->SetUp(data, [self, close] {
    if (close) close();
    CB_FieldBuffView_Dungeon* view = self.Get();
    if (!view) return;
    if (auto* l = view->ArtifactList.Get()) l->Show(false, true);
    view->ShowBattleUI();
  });
  list->Show(true, true);
}

void CB_FieldBuffView_Dungeon::ShowMapDisplay(CB_FieldBuff_Dungeon::CMapData map, std::function<void()> close) {
  if (IB_ModePresentation* p = Presentation()) p->ViewControlEnabled(false);
  HideBattleUI();
  // The map is this method's own copy, so setting the mode does not change the caller's. The mode
  // is what enables the back button and lets Dismiss close the screen.
  map.MapMode = CB_FieldBuff_Dungeon::CMapData::EMapMode::Display;
  auto* screen = Map.Get();
  if (!screen) {
    ShowBattleUI();
    if (close) close();
    return;
  }
  engine::Ref<CB_FieldBuffView_Dungeon> self(this);
  screen->SetupRoomDisplay(map, [self, close](const CB_FieldBuff_Dungeon::CRoomView* room) {
    // Viewing only: a tapped room is ignored; no room means the map was closed.
    if (room) return;
    if (close) close();
    CB_FieldBuffView_Dungeon* view = self.Get();
    if (!view) return;
    // Unlocked first: closing the map shows the HUD again, itself a change of the UI state.
    view->UnlockUIState();
    if (auto* m = view->Map.Get()) m->Show(false);
    view->ShowBattleUI();
  });
  screen->Show(true);
}

void CB_FieldBuffView_Dungeon::ShowMapSelect(CB_FieldBuff_Dungeon::CMapData map,
                                             std::function<void(const CB_FieldBuff_Dungeon::CRoomView&)> roomCallback) {
  if (IB_ModePresentation* p = Presentation()) p->ViewControlEnabled(false);
  HideBattleUI();
  // In this mode the map hides its back button and refuses Dismiss, so a tap on a room is the way
  // to an answer.
  map.MapMode = CB_FieldBuff_Dungeon::CMapData::EMapMode::Selection;
  auto* screen = Map.Get();
  if (!screen) return;
  screen->SetupRoomDisplay(map, [roomCallback](const CB_FieldBuff_Dungeon::CRoomView* room) {
    // The map stays open after a choice, and the battle UI stays hidden and locked.
    if (room && roomCallback) roomCallback(*room);
  });
  screen->Show(true);
}

CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Dungeon);
CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Dungeon_ToolBar);
CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Dungeon_ArtifactList);
CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Dungeon_ArtifactList_Item);
CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Dungeon_ArtifactSelect);
CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Dungeon_ArtifactSelect_Panel);
CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Dungeon_Map);
CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_Dungeon_Map_IslandRoot);
