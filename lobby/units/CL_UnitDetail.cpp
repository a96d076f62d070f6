/*
 * Runs the lobby panel that presents a single unit: its frames, texts, stars, status, skills,
 * profile, voices, story stages, and either a flat picture or a 3D model. Bind looks up the
 * widgets once; SetUpUnit then turns an id into a unit record, from the player's inventory, a
 * friend's cached support unit or a made-up record, and SetUpRecord paints the panel from it.
 * Picture, sound board and model arrive later through callbacks or coroutines, which must find the
 * panel again through a reference. The section list, its navigation buttons and the scroll
 * position share one index, currentPage, which a press sets and the per-frame tracking reads back
 * from the scroll. Switching modes and paging also write to the newest address in the lobby
 * history.
 */
#include "lobby/units/CL_UnitDetail.h"

#include <algorithm>
#include <cmath>

#include "data/CB_UnitData.h"
#include "data/CUnitLevel.h"
#include "battle/units/CB_UnitObject.h"
#include "core/text/CompositeFormat.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "assets/loading/CLoadHelper.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/math/CMath.h"
#include "core/text/Utf16.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "data/CB_ChapterData.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/Time.h"
#include "engine/app/Screen.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_Dialog.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/stages/CL_StageSelect_StageList.h"
#include "lobby/units/CL_SkillBox.h"
#include "lobby/units/CL_UnitDetail_ImageInspector.h"
#include "lobby/units/CL_UnitDetail_SkillDetailPanel.h"
#include "lobby/units/CL_StatusBox.h"
#include "core/tasks/CB_Coroutine.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/TweenManager.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/units/CL_UnitDetail_ExtraDescObject.h"
#include "lobby/units/CL_UnitDetail_VoiceButton.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CUserList.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CAudioManager.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_UnitDetail);

namespace {

// An empty reference is skipped, so callers can pass widgets that the current template does not
// have without testing them first. The two helpers below follow the same rule.
void UnitDetailSetActive(const engine::Ref<engine::GameObject>& ref, bool active) {
  if (engine::GameObject* go = ref.Get()) go->SetActive(active);
}

void UnitDetailSetButton(const engine::Ref<IUI_Button>& ref, bool active) {
  if (IUI_Button* b = ref.Get()) b->gameObject()->SetActive(active);
}

void UnitDetailSetText(const engine::Ref<engine::Text>& ref, std::string text) {
  if (engine::Text* t = ref.Get()) t->text(std::move(text));
}

std::string UnitDetailText(const std::string& id) { return CLocalizationManager::GetString(id); }

// Design texts write their line breaks as a backslash and an n.
std::string UnitDetailLineBreaks(std::string text) {
  // Each two-character mark shrinks to one line feed, so the search can resume one place further
  // on. In "one\ntwo" the mark is found at 3, the line feed then sits at 3, and the next search
  // starts at 4, on the "t".
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
  return text;
}

}  // namespace

// The emblem component, when there is one, takes over the whole choice. Otherwise the four objects
// are switched by an exact, case-sensitive name match, so an unknown name or the empty one passed
// by Clear hides all four.
void CL_UnitDetail::ClassIcons::Set(const std::string& className) const {
  if (CClassIcon* emblems = Emblems.Get()) {
    emblems->SetClassIcon(className);
    return;
  }
  const std::pair<const engine::Ref<engine::GameObject>*, const char*> icons[] = {
      {&Book, "Book"}, {&Bow, "Bow"}, {&Sword, "Sword"}, {&Wand, "Wand"}};
  for (const auto& icon : icons)
    if (engine::GameObject* go = icon.first->Get()) go->SetActive(className == icon.second);
}

void CL_UnitDetail::Bind() {
  // Start and the set-up methods all call Bind, so whichever runs first does the lookups and the
  // later calls cost nothing. A widget added to the template after that first call is not picked
  // up here.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  // The information frame scrolls inside its viewport, when the template gives it one.
  engine::Transform* infoParent = root->Find("InfoView") ? root->Find("InfoView") : root;
  // Paths under "Info/" are looked up in the scrolling viewport if the template has one, and the
  // others from the panel's root. A reference that is already filled is kept, and a path that the
  // template lacks leaves the reference empty.
  auto button = [root, infoParent](engine::Ref<IUI_Button>& ref, const std::string& path) {
    engine::Transform* base = path.rfind("Info/", 0) == 0 ? infoParent : root;
    if (!ref && base->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(base, path));
  };
  TemplateViews::BindObject(Unit3DWrap, root, "Picture/Unit3D");
  if (!LeftAnimWrap && root->Find("InfoView")) TemplateViews::BindObject(LeftAnimWrap, root, "InfoView");
  if (!Unit3DWrap2 && root->Find("Picture/Unit3D/View")) TemplateViews::BindObject(Unit3DWrap2, root, "Picture/Unit3D/View");
  if (!Unit3DWrapCollider && root->Find("Picture/Unit3D/Model"))
    TemplateViews::Bind(Unit3DWrapCollider, root, "Picture/Unit3D/Model");
  TemplateViews::BindObject(FullImageWrap, root, "Picture/FullImage");
  if (root->Find("Picture/FullImage/Art")) TemplateViews::Bind(FullImageRenderer, root, "Picture/FullImage/Art");
  if (!FullImageCollider && root->Find("Picture/FullImage/Touch")) TemplateViews::Bind(FullImageCollider, root, "Picture/FullImage/Touch");
  if (!live2DRenderer && root->Find("Picture/Live2D")) TemplateViews::Bind(live2DRenderer, root, "Picture/Live2D");
  if (!live2DDisplayUI && root->Find("Picture/FullImage/ArtLive")) TemplateViews::Bind(live2DDisplayUI, root, "Picture/FullImage/ArtLive");
  button(InspectImage, "Picture/Inspect");
  TemplateViews::Bind(Unit3DController, root, "Picture/Unit3D/Model");
  TemplateViews::Bind(unit3DStageController, root, "Picture/Unit3D/Stage");
  button(BtnLeft, "Picture/Left");
  button(BtnRight, "Picture/Right");
  button(Show2D, "Picture/Show2D");
  button(Show3D, "Picture/Show3D");
  TemplateViews::Bind(InfoHeader, infoParent, "Info/Head/FrameHeader");
  TemplateViews::Bind(InfoBase, infoParent, "Info/Head/FrameBase");
  TemplateViews::Bind(InfoBottom, infoParent, "Info/Head/FrameBottom");
  TemplateViews::Bind(UnitName, infoParent, "Info/Head/Name");
  TemplateViews::Bind(UnitTitle, infoParent, "Info/Head/Title");
  TemplateViews::Bind(LimitBreak, infoParent, "Info/Head/Break/Level");
  TemplateViews::BindObject(BreakImage, infoParent, "Info/Head/Break");
  if (StarIndicators.empty())
    for (int32_t i = 0; i < 5; ++i) {
      // Only stars that were found enter the list, and SetUpRecord lights them by their place in
      // the list, not by the number in their name.
      engine::Ref<engine::GameObject> star;
      TemplateViews::BindObject(star, infoParent, "Info/Head/Stars/Star" + std::to_string(i));
      if (star) StarIndicators.push_back(star);
    }
  if (engine::Transform* holder = infoParent->Find("Info/Head/Class"); holder && !UnitClassIcons.Emblems)
    UnitClassIcons.Emblems = engine::Ref<CClassIcon>(holder->gameObject()->GetComponent<CClassIcon>());
  TemplateViews::BindObject(UnitClassIcons.Book, infoParent, "Info/Head/Class/Book");
  TemplateViews::BindObject(UnitClassIcons.Bow, infoParent, "Info/Head/Class/Bow");
  TemplateViews::BindObject(UnitClassIcons.Sword, infoParent, "Info/Head/Class/Sword");
  TemplateViews::BindObject(UnitClassIcons.Wand, infoParent, "Info/Head/Class/Wand");
  button(AccessoryButton, "Info/Head/Accessory");
  button(ExpUpBtn, "Info/Head/Raise/ExpUp");
  button(StarUpBtn, "Info/Head/Raise/StarUp");
  button(SkillUpgradeBtn, "Info/Head/Raise/SkillUp");
  TemplateViews::BindObject(ExpUpBtnHighlight, infoParent, "Info/Head/Raise/ExpUp/Highlight");
  TemplateViews::BindObject(StarUpBtnHighlight, infoParent, "Info/Head/Raise/StarUp/Highlight");
  TemplateViews::BindObject(SkillUpgradeBtnHighlight, infoParent, "Info/Head/Raise/SkillUp/Highlight");
  TemplateViews::Bind(StatusBox, infoParent, "Info/Status");
  TemplateViews::Bind(SkillBox, infoParent, "Info/Skills");
  if (SkillKindButtons.empty())
    for (const char* kind : {"Active", "Passive", "Property", "Break", "Defense"}) {
      // The position in this list is the number that Start hands to OpenSkillDetail, which casts
      // it to CL_SkillBox::ESkillType. The order must therefore match that enum, and a kind
      // without a button still takes a null entry so that the ones after it keep their numbers.
      const std::string path = std::string("Info/Skills/") + kind;
      SkillKindButtons.emplace_back(infoParent->Find(path) ? TemplateViews::On<CUI_UGUIButton>(infoParent, path) : nullptr);
    }
  if (root->Find("SkillLevels")) TemplateViews::Bind(SkillDetailPanel, root, "SkillLevels");
  if (root->Find("ImageInspector")) TemplateViews::Bind(ImageInspector, root, "ImageInspector");
  TemplateViews::BindObject(FavorabilitySection, infoParent, "Info/Favorability");
  TemplateViews::Bind(FavorabilityLevel, infoParent, "Info/Favorability/Level");
  TemplateViews::Bind(FavorabilityBox, infoParent, "Info/Favorability");
  TemplateViews::Bind(UnitName_Intro, infoParent, "Info/Profile/Name");
  TemplateViews::Bind(UnitTitle_Intro, infoParent, "Info/Profile/Title");
  TemplateViews::Bind(UnitRace, infoParent, "Info/Profile/Race");
  TemplateViews::Bind(UnitOrigin, infoParent, "Info/Profile/Origin");
  TemplateViews::Bind(UnitCV, infoParent, "Info/Profile/CV");
  TemplateViews::Bind(UnitIllust, infoParent, "Info/Profile/Illust");
  TemplateViews::Bind(Paragraph, infoParent, "Info/Profile/Desc");
  TemplateViews::BindObject(extraParagraphTrs, infoParent, "Info/Profile/Extra");
  if (extraDescList.empty())
    if (auto* row = TemplateViews::On<CL_UnitDetail_ExtraDescObject>(infoParent, "Info/Profile/Extra/Row"))
      extraDescList.emplace_back(row);
  TemplateViews::BindObject(voiceBtnTrs, infoParent, "Info/Voices/List");
  if (infoParent->Find("Info/Voices/CV")) TemplateViews::Bind(voiceCV, infoParent, "Info/Voices/CV");
  if (voiceButtons.empty() && infoParent->Find("Info/Voices/List/Voice")) {
    // Only the first voice button comes from the template. SetUpVoiceList instantiates the others
    // from it, so it must be bound and kept at the front of the list.
    auto* first = TemplateViews::On<CL_UnitDetail_VoiceButton>(infoParent, "Info/Voices/List/Voice");
    engine::Transform* at = first->transform();
    if (!first->btnLabel) TemplateViews::Bind(first->btnLabel, at, "Label");
    if (!first->Button) first->Button = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(at, "."));
    TemplateViews::BindObject(first->Locked, at, "Locked");
    voiceButtons.emplace_back(first);
  }
  button(PlaySoundButton, "Picture/PlayVoice");
  TemplateViews::Bind(Dialog, root, "Picture/Dialog");
  TemplateViews::BindObject(SpotLight, root, "Picture/SpotLight");
  for (auto [ref, path] : {std::pair{&SpotLightFor2D, "Picture/SpotLight/For2D"}, std::pair{&SpotLightFor3D, "Picture/SpotLight/For3D"}}) {
    engine::Transform* cone = root->Find(path);
    // A cone that was assigned beforehand is left as it is. Only a newly bound one gets its sprite
    // here, and it gets an atlas cache only if its assigner has none yet.
    if (!cone || *ref) continue;
    TemplateViews::Bind(*ref, root, path);
    if (auto* assigner = cone->gameObject()->GetComponent<CUI_UGUIAtlasSpriteAssigner>()) {
      if (!assigner->AtlasCache)
        assigner->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("UnitDetail"));
      assigner->SetSpriteByName(kSpotLightSprite);
    }
  }
  TemplateViews::BindObject(StoryPage, infoParent, "Info/Story");
  if (infoParent->Find("Info/Story/Stages")) TemplateViews::Bind(StageList, infoParent, "Info/Story/Stages");
  if (infoParent != root) {
    // Scrolling is set up only for a template with an InfoView. The viewport is the InfoView
    // itself and the content is the Info frame inside it; paging and RepaintSections work by
    // moving and resizing that content, and return early when there is none.
    if (!ViewPort) ViewPort = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(infoParent));
    if (!Content)
      Content = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(infoParent->Find("Info")));
    if (!ContentSizeBuffer)
      if (engine::Transform* t = infoParent->Find("Info/SizeBuffer"))
        ContentSizeBuffer = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(t));
    if (engine::RectTransform* viewport = ViewPort.Get(); viewport && !scrollRect) {
      // The mask clips the content to the viewport's area. Mask and scroll component are added
      // only when the template has not put them there already.
      if (!viewport->gameObject()->GetComponent<engine::Mask>()) viewport->gameObject()->AddComponent<engine::Mask>();
      engine::ScrollRect* scroll = viewport->gameObject()->GetComponent<engine::ScrollRect>();
      if (!scroll) scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
      scroll->horizontal(false);
      scroll->vertical(true);
      scroll->viewport(viewport);
      scroll->content(Content.Get());
      scrollRect = engine::Ref<engine::ScrollRect>(scroll);
    }
  }
  // The sections in the order the template's navigation strip names them.
  if (Pages.empty())
    if (engine::Transform* nav = root->Find("Nav"))
      for (int32_t i = 0; i < nav->childCount(); ++i) {
        engine::Transform* btn = nav->GetChild(i);
        // The name of a navigation button is also the name of its section under Info. Pages and
        // NextPageBtns grow together, and a button whose section is not found gets a null page, so
        // one index always addresses the same section in both lists.
        engine::Transform* page = infoParent->Find("Info/" + btn->gameObject()->name());
        Pages.emplace_back(page ? dynamic_cast<engine::RectTransform*>(page) : nullptr);
        NextPageBtns.emplace_back(TemplateViews::On<CUI_UGUIButton>(btn, "."));
        // These two sections can be hidden depending on the unit, so their places are remembered
        // in order to hide their navigation buttons along with them.
        if (btn->gameObject()->name() == "Story") StoryIndex = i;
        if (btn->gameObject()->name() == "Favorability") FavorabilityIndex = i;
      }
}

void CL_UnitDetail::Start() {
  Bind();
  engine::Ref<CL_UnitDetail> self(this);
  // The handler holds a reference and asks it for the panel again at each press, so a press that
  // comes after the panel is gone does nothing. A button that was not bound is skipped.
  auto wire = [self](const engine::Ref<IUI_Button>& ref, std::function<void(CL_UnitDetail*)> action) {
    if (IUI_Button* b = ref.Get()) b->OnPressed.Add([self, action](IUI_Button*) {
        if (CL_UnitDetail* p = self.Get()) action(p);
      });
  };
  wire(BtnLeft, [](CL_UnitDetail* p) { p->Page(-1); });
  wire(BtnRight, [](CL_UnitDetail* p) { p->Page(1); });
  wire(Show2D, [](CL_UnitDetail* p) { p->show2D(true); });
  wire(Show3D, [](CL_UnitDetail* p) { p->show2D(false); });
  wire(AccessoryButton, [](CL_UnitDetail* p) { p->OpenAccessoryUI(true); });
  wire(PlaySoundButton, [](CL_UnitDetail* p) { p->PlayDetailVoice(); });
  wire(InspectImage, [](CL_UnitDetail* p) { p->OpenImageInspector(); });
  ReadVoiceRequireLevels();
  // The index is copied into the handler. Capturing the loop variable by reference would leave the
  // buttons reading a variable that no longer exists once Start returns.
  for (size_t i = 0; i < NextPageBtns.size(); ++i)
    wire(NextPageBtns[i], [page = static_cast<int32_t>(i)](CL_UnitDetail* p) { p->setPagingCurrentPage(page); });
  for (size_t i = 0; i < SkillKindButtons.size(); ++i)
    wire(SkillKindButtons[i], [kind = static_cast<int32_t>(i)](CL_UnitDetail* p) { p->OpenSkillDetail(kind); });
  if (CL_UnitDetail_SkillDetailPanel* overlay = SkillDetailPanel.Get())
    overlay->OnExit = [self] {
      // Undoes what OpenSkillDetail switched off. The model's wrapper comes back only when the
      // panel is in 3D mode, as otherwise the model would appear together with the flat picture.
      if (CL_UnitDetail* p = self.Get(); p && p->SkillDetailPanel) {
        UnitDetailSetActive(p->Unit3DWrap, !p->IsShowing2D());
        if (engine::Image* area = p->FullImageCollider.Get()) area->raycastTarget(true);
        p->SkillDetailPanel.Get()->ShowLobbyMenus(true, true);
        p->SkillDetailPanel.Get()->Show(false, true);
      }
    };
}

void CL_UnitDetail::OnDestroy() {
  // The panel holds both loaders itself and ends them here. The sound board is unloaded, while the
  // picture's load is stopped.
  if (soundboardLoader) soundboardLoader->Unload();
  soundboardLoader.reset();
  if (fullImageLoader) fullImageLoader->Stop();
  fullImageLoader.reset();
}

void CL_UnitDetail::LoadFullImage() {
  if (auto asset = unitData_ ? unitData_->UnitAsset() : nullptr) _unitFullImageAssetId = asset->FullImageAssetId;
  // The previous unit's picture never stands over this one while the new one loads.
  if (engine::Image* image = FullImageRenderer.Get()) {
    // Clearing the sprite alone would leave an empty image drawn in its plain colour, so the
    // colour is made fully transparent too. OnFullImageLoaded sets it back to opaque white when
    // the new picture is in place.
    image->sprite(nullptr);
    image->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  }
  if (QvGenericRTRenderer* renderer = live2DRenderer.Get()) renderer->enabled(false);
  if (engine::RawImage* display = live2DDisplayUI.Get()) display->enabled(false);
  if (fullImageLoader) fullImageLoader->Stop();
  fullImageLoader.reset();
  if (_unitFullImageAssetId.empty()) {
    if (unitData_) CLog::Warn("The unit " + unitData_->m_id + " has no full image", "CL_UnitDetail");
    return;
  }
  engine::Ref<CL_UnitDetail> self(this);
  const std::string id = _unitFullImageAssetId;
  // The asset id is copied into the callback, which needs to know which picture it was started for
  // and not which one the panel wants by the time it runs.
  fullImageLoader = std::make_shared<CPerSceneCacheQueueHelper<CSpriteAsset>>(id, [self, id](std::shared_ptr<CSpriteAsset> asset) {
    CL_UnitDetail* p = self.Get();
    // Drops a picture that comes too late. If the user pages from unit A to unit B while A's
    // picture is still loading, the callback carries A's id, the panel already holds B's, and A's
    // picture is not drawn over B.
    if (!p || p->_unitFullImageAssetId != id) return;
    if (!asset) {
      CLog::Warn("The unit detail found no picture " + id, "CL_UnitDetail");
      return;
    }
    p->OnFullImageLoaded(asset);
  });
  fullImageLoader->Load();
}

void CL_UnitDetail::OnFullImageLoaded(const std::shared_ptr<CSpriteAsset>& asset) {
  engine::Image* image = FullImageRenderer.Get();
  if (!image || !asset->Image) return;
  image->sprite(asset->Image);
  // The picture's own placement on this panel; none leaves it centred at its own size.
  const CSpriteAsset::PointTransform point =
      asset->HasKey(CSpriteAsset::UNIT_DETAIL_TRANSFORM) ? asset->GetPointTransform(CSpriteAsset::UNIT_DETAIL_TRANSFORM)
                                                         : CSpriteAsset::PointTransform{};
  image->transform()->localPosition(point.Position);
  image->transform()->localScale(point.Scale);
  image->transform()->localEulerAngles(point.Rotation);
  // The rect takes the sprite's own width and height, so the scale set above applies to the
  // picture's native size and not to whatever size the template or the previous picture left.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(image->transform()))
    rect->sizeDelta({asset->Image->rect.width, asset->Image->rect.height});
  image->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  image->enabled(true);
  QvGenericRTRenderer* renderer = live2DRenderer.Get();
  engine::RawImage* display = live2DDisplayUI.Get();
  // The still image is made complete first and the live rendering switched off, and only then is
  // the live case considered. An asset that asks for live rendering on a panel without a renderer
  // thus ends up showing its still image.
  if (renderer) renderer->enabled(false);
  if (display) display->enabled(false);
  if (!asset->useLive2DForFullImage || !renderer) return;
  // A picture with a live rendering shows that instead of its still image.
  image->enabled(false);
  renderer->enabled(true);
  if (display) display->enabled(true);
  renderer->loadGOPrefab({asset->live2DPrefabLoadID, asset->livePrefab2DTransformPosition, asset->livePrefab2DTransformScale});
  if (!asset->HasKey(CSpriteAsset::UNIT_DETAIL_LIVE2D_TRANSFORM)) return;
  const CSpriteAsset::PointTransform live = asset->GetPointTransform(CSpriteAsset::UNIT_DETAIL_LIVE2D_TRANSFORM);
  // The live placement goes to the raw images that the renderer lists as its targets. It is
  // separate from the placement of the still image above, since the asset keeps the two under
  // different keys.
  for (const auto& target : renderer->targetDisplayerRawImages)
    if (engine::RawImage* shown = target.Get()) {
      shown->transform()->localPosition(live.Position);
      shown->transform()->localScale(live.Scale);
      shown->transform()->localEulerAngles(live.Rotation);
    }
}

// Hides the panel's own parts and hands the picture's id to OnInspectImage, which does the actual
// opening. Nothing here brings the parts back; EnableLeftAnimWrap does that, and the counter
// raised below tells a restore that is already waiting to give up.
void CL_UnitDetail::OpenImageInspector() {
  // The picture takes the screen: nothing of the panel shows through it, takes a touch or speaks
  // over it.
  ++imageInspectorOpens_;
  UnitDetailSetActive(LeftAnimWrap, false);
  UnitDetailSetActive(Unit3DWrap2, false);
  if (engine::Image* area = Unit3DWrapCollider.Get()) area->raycastTarget(false);
  if (CUI_Dialog* bubble = Dialog.Get()) bubble->gameObject()->SetActive(false);
  if (CL_UnitDetail_3DController* viewer = Unit3DController.Get()) viewer->stopCVAndReact();
  if (OnInspectImage) OnInspectImage(_unitFullImageAssetId);
}

void CL_UnitDetail::ReadVoiceRequireLevels() {
  // Clearing first makes the method repeatable. If any step of the lookup fails the list stays
  // empty, which SetUpVoiceList takes to mean that no favorability voice has a level to reach, and
  // it tries the read again at its next run.
  voiceRequireLevelData.clear();
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return;
  auto voice = setting->GameConstant->GetObject("FavorabilityVoice");
  auto levels = voice ? voice->GetArray("RequireLevel") : nullptr;
  if (!levels) return;
  for (const auto& e : levels->Elements())
    if (e) voiceRequireLevelData.push_back(e->Int());
}

// Fixes the order of the voice list. The turn start clips come first, numbered from 1, then "Char
// Get" if the board has it, then eight fixed ids that take a slot even when their clip is absent,
// and last the favorability clips that exist. With three turn start clips and a "Char Get" clip,
// baseCount is 3 + 1 + 8 = 12 and the favorability slots start at index 12.
std::vector<CL_UnitDetail::VoiceSlot> CL_UnitDetail::VoiceSlots(const CB_UnitSoundboard& board, size_t& baseCount) {
  std::vector<VoiceSlot> slots;
  int32_t n = 0;
  for (const CB_UnitSoundboard::Entry* e : board.GetAllClipById("Turn Start")) slots.push_back({"Turn Start" + std::to_string(++n), e, false});
  if (const auto* e = board.GetClipById("Char Get")) slots.push_back({"Char Get", e, false});
  for (const char* id : {"Heal", "Char Ultimate", "Target Dead", "Dead", "Revival", "Victory", "Level Up", "Trip"})
    slots.push_back({id, board.GetClipById(id), false});
  baseCount = slots.size();
  for (int32_t i = 1; i <= 4; ++i) {
    const std::string id = "Favorability " + std::to_string(i);
    if (const auto* e = board.GetClipById(id)) slots.push_back({id, e, true});
  }
  return slots;
}

void CL_UnitDetail::LoadVoices() {
  // Everything that belongs to the previous unit's voices goes first: the load, the board, the
  // last clip drawn, the line being spoken and its bubble. The early return below for a unit
  // without a sound board therefore leaves nothing of the old unit playing.
  if (soundboardLoader) soundboardLoader->Unload();
  soundboardLoader.reset();
  unitsoundBoard.reset();
  lastDetailClip_.reset();
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->StopAllVoice();
  if (CUI_Dialog* bubble = Dialog.Get()) bubble->gameObject()->SetActive(false);
  auto asset = unitData_ ? unitData_->UnitAsset() : nullptr;
  if (!asset || asset->SoundBoardId.empty()) {
    // No voices: the list stays empty rather than showing the previous unit's.
    for (const auto& ref : voiceButtons)
      if (CL_UnitDetail_VoiceButton* b = ref.Get()) b->gameObject()->SetActive(false);
    if (unitData_) CLog::Warn("The unit " + unitData_->m_id + " has no sound board", "CL_UnitDetail");
    return;
  }
  engine::Ref<CL_UnitDetail> self(this);
  const std::string boardId = asset->SoundBoardId;
  soundboardLoader = std::make_shared<CLoadHelper<CB_UnitSoundboard>>(
      boardId, [self, boardId](std::shared_ptr<CB_UnitSoundboard> board) {
        CL_UnitDetail* p = self.Get();
        if (!p || !board) return;
        p->unitsoundBoard = board;
        // An error while building the list is logged and goes no further than this callback. The
        // board is already stored by then, so PlayDetailVoice can still draw from it.
        try {
          p->SetUpVoiceList();
        } catch (const std::exception& e) {
          CLog::Error("Failed to setup voice page for unit: " + boardId + ": " + e.what());
        }
      });
  soundboardLoader->Load();
}

void CL_UnitDetail::SetUpVoiceList() {
  // The first button is the model for all the copies, so without it there is nothing to build the
  // list from.
  if (!unitsoundBoard || voiceButtons.empty() || !voiceButtons.front()) return;
  size_t baseCount = 0;
  const std::vector<VoiceSlot> slots = VoiceSlots(*unitsoundBoard, baseCount);
  CL_UnitDetail_VoiceButton* first = voiceButtons.front().Get();
  // The column count is used as a divisor below, so a configured value of zero or less is treated
  // as a single column.
  const int32_t columns = std::max(voiceColumns, 1);
  // The button list only grows. A unit with fewer voices than an earlier one reuses the first
  // buttons, and the loop further down hides the rest.
  while (voiceButtons.size() < slots.size()) {
    auto* copy = engine::Object::Instantiate(first, first->transform()->parent());
    // Taken before the copy is added, so it is the index the copy will have. With two columns,
    // button 5 lands in column 5 % 2 = 1 and row 5 / 2 = 2: one cell to the right of the first
    // button and two cells below it.
    const int32_t i = static_cast<int32_t>(voiceButtons.size());
    if (auto* rect = copy->gameObject()->GetComponent<engine::RectTransform>()) {
      auto* from = first->gameObject()->GetComponent<engine::RectTransform>();
      engine::Vector2 position = from ? from->anchoredPosition() : engine::Vector2{};
      position.x += voiceCellSize.x * static_cast<float>(i % columns);
      position.y -= voiceCellSize.y * static_cast<float>(i / columns);
      rect->anchoredPosition(position);
    }
    voiceButtons.emplace_back(copy);
  }
  // Start also reads these levels, but a sound board may arrive before Start has run.
  if (voiceRequireLevelData.empty()) ReadVoiceRequireLevels();
  engine::Ref<CL_UnitDetail> self(this);
  for (size_t i = 0; i < voiceButtons.size(); ++i) {
    CL_UnitDetail_VoiceButton* b = voiceButtons[i].Get();
    if (!b) continue;
    if (i >= slots.size()) {
      b->gameObject()->SetActive(false);
      continue;
    }
    const VoiceSlot& slot = slots[i];
    CB_UnitSoundboard::ClipPtr clip = slot.Entry ? slot.Entry->clip : nullptr;
    // A favorability voice plays only once the unit's favorability reaches its level.
    std::optional<int32_t> need;
    // Levels are matched by position among the favorability slots: with baseCount 12, slot 14 uses
    // entry 2. Testing the flag first matters, because the subtraction is unsigned and would wrap
    // round for a slot before baseCount. A slot beyond the end of the level list stays open.
    if (slot.Favorability && i - baseCount < voiceRequireLevelData.size()) need = voiceRequireLevelData[i - baseCount];
    b->Setup(slot.Label, [self, clip, need] {
      CL_UnitDetail* p = self.Get();
      // The level is compared again at the moment of the press, against the panel's current value,
      // so the lock does not depend on the mark drawn on the button.
      if (!p || !clip || (need && p->favorabilityLevel_ < *need)) return;
      p->PlayVoice(clip);
    });
    // Buttons are reused from unit to unit, so a lock left by the previous unit has to be taken
    // off before this slot's own level is looked at.
    b->SetLocked(false);
    if (need) {
      b->SetLabel(CLocalizationManager::GetFormattedString("Lobby.TeamFormation.UnitDetail.Voice_Favorability", {*need}));
      b->SetLocked(favorabilityLevel_ < *need);
    }
    // A fixed voice the board lacks keeps its place, so the favorability voices follow the fixed ones.
    if (IUI_Button* button = b->Button.Get()) button->SetEnable(clip != nullptr);
    if (engine::Text* label = b->btnLabel.Get()) {
      engine::Color c = label->color();
      // A voice without a clip stays in the list, but with its label dimmed and its button
      // disabled. Full opacity is set explicitly for the others because the button may have been
      // dimmed for an earlier unit.
      c.a = clip ? 1.0f : 0.45f;
      label->color(c);
    }
    b->gameObject()->SetActive(true);
  }
}

void CL_UnitDetail::PlayVoice(const CB_UnitSoundboard::ClipPtr& clip) {
  if (!clip) return;
  // In 3D mode with a model in view, the viewer plays the clip and lets the model react. In 2D
  // mode, or while there is no model to react, the line goes to the speech bubble instead.
  if (!_show2D)
    if (CL_UnitDetail_3DController* viewer = Unit3DController.Get(); viewer && viewer->UnitView()) {
      viewer->playCVAndReact(clip);
      return;
    }
  SpeakInBubble(clip);
}

void CL_UnitDetail::SpeakInBubble(const CB_UnitSoundboard::ClipPtr& clip) {
  if (!clip) return;
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlayVoice(clip);
  if (CUI_Dialog* bubble = Dialog.Get()) {
    bubble->gameObject()->SetActive(true);
    // The subtitle is looked up by unit id and clip name. The bubble gets the clip's length plus
    // one, so a clip of 2.5 seconds passes 3.5 and the text outlasts the voice a little.
    bubble->Show(UnitDetailText("Unit." + _unitId + ".Name"), UnitDetailText("Unit." + _unitId + ".Subtitles." + clip->name),
                 clip->length + 1.0f);
  }
}

void CL_UnitDetail::PlayDetailVoice() {
  if (!unitsoundBoard) return;
  // The clip drawn last is handed to the draw and then replaced by the new one. LoadVoices resets
  // it, so the first draw for a unit starts without a previous clip. Unlike PlayVoice, this path
  // uses the bubble in both modes.
  CB_UnitSoundboard::ClipPtr clip = unitsoundBoard->GetRandomClipById("Unit Detail", lastDetailClip_);
  if (!clip) return;
  lastDetailClip_ = clip;
  SpeakInBubble(clip);
}

void CL_UnitDetail::OpenSkillDetail(int32_t kind) {
  CL_UnitDetail_SkillDetailPanel* overlay = SkillDetailPanel.Get();
  // The five valid kinds are the five buttons made in Bind. Anything outside 0 to 4 is refused
  // here, before the cast to the enum and before anything of the panel is hidden, since only the
  // overlay's exit handler brings the hidden parts back.
  if (!overlay || !unitData_ || kind < 0 || kind > 4) return;
  // The overlay takes the screen: the model, its bubble and its line give way.
  UnitDetailSetActive(Unit3DWrap, false);
  if (engine::Image* area = FullImageCollider.Get()) area->raycastTarget(false);
  if (CUI_Dialog* bubble = Dialog.Get()) bubble->Hide();
  if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->StopAllVoice();
  overlay->ShowSkillDetail(static_cast<CL_SkillBox::ESkillType>(kind));
}

// Brings back, after a delay, what OpenImageInspector hid. The panel may be gone by the time the
// wait ends, so it is fetched again from the reference and not reached through this.
engine::IEnumerator CL_UnitDetail::EnableLeftAnimWrap(float delay) {
  engine::Ref<CL_UnitDetail> self(this);
  // The counter is remembered before the wait and compared afterwards. If it was 3 at the start
  // and the picture viewer is opened during the delay, it is 4 on waking, and the coroutine ends
  // without showing anything.
  const int32_t opens = imageInspectorOpens_;
  co_yield engine::WaitForSeconds(delay);
  CL_UnitDetail* panel = self.Get();
  // The art viewer opened while this waited: what its button hid stays hidden under it.
  if (!panel || panel->imageInspectorOpens_ != opens) co_return;
  UnitDetailSetActive(panel->LeftAnimWrap, true);
  UnitDetailSetActive(panel->Unit3DWrap2, true);
  if (engine::Image* area = panel->Unit3DWrapCollider.Get()) area->raycastTarget(true);
}

void CL_UnitDetail::StopStatusBoxCoroutine() {
  // An empty handle means that nothing is running. The handle is cleared even when the scheduler
  // no longer exists, so it cannot be stopped a second time.
  if (!StatusBoxCoroutine) return;
  if (CB_Coroutine* scheduler = CB_Coroutine::Instance()) scheduler->StopCoroutine(StatusBoxCoroutine);
  StatusBoxCoroutine = {};
}

void CL_UnitDetail::SetUpUnitIdList(std::vector<std::string> list) {
  // The id list may be handed over before Start has run, and without the lookup there would be no
  // arrow buttons to switch. A list of one id has nowhere to page to, so the arrows show only from
  // two ids on.
  Bind();
  _unitIdList = std::move(list);
  UnitDetailSetButton(BtnLeft, _unitIdList.size() > 1);
  UnitDetailSetButton(BtnRight, _unitIdList.size() > 1);
}

// Shows a unit that has an owner. With a friend's user id, the record is the support unit which
// that friend has set for friendSupportClass, taken from cached data only, and unitId serves just
// for the warning. Without one, the unit is looked up in the player's own inventory. A false
// result means that the panel has been cleared, not that the previous unit is still there.
bool CL_UnitDetail::SetUpUnit(const std::string& unitId, const std::string& friendUserId, int32_t friendSupportClass,
                              engine::MonoBehaviour* host) {
  Bind();
  // These fields must be set before SetUpRecord runs. It reads the friend id to decide on the
  // favorability section, both the flag and the friend id to decide on the story, and passes them
  // on to SetUpUnitCallback.
  _unitWithoutOwner = false;
  _friendUserId = friendUserId;
  _currentFriendSupportClass = friendSupportClass;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!friendUserId.empty()) {
    std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> record;
    if (info)
      if (auto user = info->UserList()->GetUserInCache(friendUserId, false))
        if (auto support = user->GetSupportUnit(friendSupportClass)) record = support->Unit;
    const bool ok = record && SetUpRecord(record, host);
    UnitDetailSetButton(AccessoryButton, false);
    if (!ok) {
      CLog::Warn("The unit detail found no cached support unit of player " + friendUserId + " for " + unitId);
      Clear();
    }
    return ok;
  }
  auto unit = info ? info->UnitInventory()->GetUnitByUnitId(unitId, true) : nullptr;
  if (!unit) {
    // Shown under a new address, the previous unit would be mistaken for this one.
    CLog::Warn("The unit detail found no unit " + unitId + " of the player");
    Clear();
    return false;
  }
  UnitDetailSetButton(AccessoryButton, ShouldShowAccessoryButton);
  if (!SetUpRecord(unit, host)) {
    Clear();
    return false;
  }
  return true;
}

// Shows a unit at a given level without anybody owning it. The made-up record counts as SELF and
// the friend id is empty, so the favorability section does appear, while _unitWithoutOwner keeps
// the story away and the accessory button is switched off below.
bool CL_UnitDetail::SetUpUnit(const std::string& unitId, const CUnitLevel& level, engine::MonoBehaviour* host) {
  Bind();
  _unitWithoutOwner = true;
  _friendUserId.clear();
  auto record = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord(unitId, level, CPlayerInfo::EOwnership::SELF, nullptr);
  const bool ok = record && SetUpRecord(record, host);
  UnitDetailSetButton(AccessoryButton, false);
  if (!ok) {
    CLog::Warn("The unit detail has no design data for unit " + unitId);
    Clear();
  }
  return ok;
}

// Takes the panel back to showing no unit, so that a failed set-up cannot leave another unit's
// data on screen. Texts, stars, picture, story and upgrade buttons are emptied or hidden, and a
// model set-up still running is stopped.
void CL_UnitDetail::Clear() {
  _invUnit.reset();
  unitData_.reset();
  _unitId.clear();
  for (const auto& text : {UnitName, UnitTitle, LimitBreak, UnitName_Intro, UnitTitle_Intro, UnitRace, UnitOrigin,
                           UnitCV, UnitIllust, Paragraph, FavorabilityLevel})
    UnitDetailSetText(text, "");
  for (const auto& star : StarIndicators) UnitDetailSetActive(star, false);
  UnitClassIcons.Set("");
  UnitDetailSetActive(BreakImage, false);
  UnitDetailSetActive(FavorabilitySection, false);
  if (fullImageLoader) fullImageLoader->Stop();
  fullImageLoader.reset();
  _unitFullImageAssetId.clear();
  if (engine::Image* image = FullImageRenderer.Get()) {
    image->sprite(nullptr);
    image->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  }
  haveStory = false;
  UnitDetailSetActive(StoryPage, false);
  if (StoryIndex >= 0 && static_cast<size_t>(StoryIndex) < NextPageBtns.size())
    UnitDetailSetButton(NextPageBtns[static_cast<size_t>(StoryIndex)], false);
  UnitDetailSetButton(AccessoryButton, false);
  for (const auto& b : {ExpUpBtn, StarUpBtn, SkillUpgradeBtn}) UnitDetailSetButton(b, false);
  if (setUpStarted_) {
    // The set-up coroutine was started on the host, so it has to be stopped on that same host,
    // which _parent remembers.
    if (engine::MonoBehaviour* host = _parent.Get()) host->StopCoroutine(Unit3DControllerSetUp);
    setUpStarted_ = false;
  }
  // The set-up without arguments gives the viewer no unit to show. It runs on the viewer itself
  // and is started only while the viewer is active in the hierarchy.
  if (CL_UnitDetail_3DController* viewer = Unit3DController.Get(); viewer && viewer->gameObject()->activeInHierarchy())
    viewer->StartCoroutine(viewer->SetUp());
}

bool CL_UnitDetail::SetUpRecord(std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> record, engine::MonoBehaviour* host) {
  // Both early returns come before any field or widget is changed. The calling SetUpUnit reacts to
  // false by clearing the panel.
  if (!record || !CDatabase::Unit().IsLoaded()) return false;
  const CUnitLevel level = record->GetLevel();
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(record->UnitId, record.get(), &level, false, true);
  if (!data) return false;
  _invUnit = record;
  unitData_ = data;
  const std::string& id = record->UnitId;
  // The skill box takes this battle object along with the design data; nothing else in the panel
  // uses it.
  auto unitObject = std::make_shared<CB_UnitObject>(data);

  const int32_t rarity = data->m_rarity;
  const struct {
    engine::Ref<CUI_UGUIAtlasSpriteAssigner>& part;
    const std::string& r3;
    const std::string& r4;
    const std::string& r5;
  } frame[] = {{InfoHeader, InfoHeaderNameR3, InfoHeaderNameR4, InfoHeaderNameR5},
               {InfoBase, InfoBaseNameR3, InfoBaseNameR4, InfoBaseNameR5},
               {InfoBottom, InfoBottomNameR3, InfoBottomNameR4, InfoBottomNameR5}};
  // The frames draw the pictures of the common atlas, where the stars come from too.
  std::shared_ptr<CUI_SpriteAtlasCache> frameSprites;
  for (const auto& f : frame)
    if (CUI_UGUIAtlasSpriteAssigner* assigner = f.part.Get()) {
      // Rarities 5 and 4 have frames of their own, and every other value falls back to the frames
      // for 3.
      assigner->SetSpriteByName(rarity == 5 ? f.r5 : rarity == 4 ? f.r4 : f.r3);
      CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(assigner->gameObject(), frameSprites, "common");
    }
  UnitDetailSetText(UnitName, data->m_name());
  UnitDetailSetText(UnitTitle, data->m_title());
  UnitClassIcons.Set(data->DefaultClass());
  const int32_t stars = record->Star();
  // A shown star draws the content's star, from the atlas the panel's frames come from.
  std::shared_ptr<CUI_SpriteAtlasCache> starSprites;
  for (size_t i = 0; i < StarIndicators.size(); ++i) {
    // The comparison is between a zero-based place and a count: a unit with three stars lights
    // places 0, 1 and 2. Stars beyond the count are hidden explicitly because an earlier unit may
    // have lit them.
    UnitDetailSetActive(StarIndicators[i], static_cast<int32_t>(i) < stars);
    if (static_cast<int32_t>(i) < stars) CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(StarIndicators[i].Get(), starSprites, "common");
  }
  if (CL_StatusBox* box = StatusBox.Get()) {
    box->SetUnit(data, *record);
    // The previous unit's animation is stopped before a new one starts. Otherwise paging would
    // leave several coroutines working on the same box.
    StopStatusBoxCoroutine();
    StatusBoxCoroutine = CB_Coroutine::StartNewCoroutine(box->SwipeStatusAnim());
  }
  // The break level is written in Roman numerals. At level 0 the whole badge is hidden by the next
  // line.
  UnitDetailSetText(LimitBreak, CMath::toRomanSafe(record->BreakLevel(), ""));
  UnitDetailSetActive(BreakImage, record->BreakLevel() > 0);
  if (CL_SkillBox* box = SkillBox.Get()) box->SetUnit(data, unitObject);
  if (CL_UnitDetail_SkillDetailPanel* overlay = SkillDetailPanel.Get()) overlay->Setup(record->UnitId, record->BreakLevel());

  // A friend's unit is FRIEND: its favorability is not the player's to see.
  const bool self = record->Ownership() == CPlayerInfo::EOwnership::SELF && _friendUserId.empty();
  // The section and its navigation button are switched together, so that the strip offers no way
  // to a hidden section. RepaintSections, at the end of this method, closes the gap.
  UnitDetailSetActive(FavorabilitySection, self);
  if (FavorabilityIndex >= 0 && static_cast<size_t>(FavorabilityIndex) < NextPageBtns.size())
    UnitDetailSetButton(NextPageBtns[static_cast<size_t>(FavorabilityIndex)], self);
  UnitDetailSetText(FavorabilityLevel, std::to_string(record->GetLevel().m_FavorabilityLevel));
  if (CL_FavorabilityBox* box = FavorabilityBox.Get(); box && self) box->SetUnit(record);

  std::string race, origin;
  if (data->m_param)
    if (auto info = data->m_param->GetObject("Info")) {
      race = info->GetString("Race", "");
      origin = info->GetString("Origin", "");
    }
  UnitDetailSetText(UnitName_Intro, data->m_name());
  UnitDetailSetText(UnitTitle_Intro, data->m_title());
  // Race and origin are ids that complete a text key. An empty id gives an empty cell, because the
  // lookup would otherwise be made with only the front half of the key.
  UnitDetailSetText(UnitRace, race.empty() ? std::string() : UnitDetailText("ProperNoun.Races." + race));
  UnitDetailSetText(UnitOrigin, origin.empty() ? std::string() : UnitDetailText("ProperNoun.Locations." + origin));
  // If the unit has no text under its own CV key, a general text fills the cell. The Illust cell
  // works the same way with another general text.
  UnitDetailSetText(UnitCV, CLocalizationManager::GetStringWithDefaultValue(
                                "Unit." + id + ".CV", UnitDetailText("Lobby.TeamFormation.UnitDetail.Concealed")));
  UnitDetailSetText(UnitIllust, CLocalizationManager::GetStringWithDefaultValue(
                                    "Unit." + id + ".Illust", UnitDetailText("Lobby.TeamFormation.UnitDetail.Velmora")));
  // This has to follow the texts above, since the font size is worked out from the number of
  // characters in the cell.
  for (const auto& cell : {UnitName_Intro, UnitTitle_Intro, UnitRace, UnitOrigin, UnitCV, UnitIllust}) FitProfileCell(cell.Get());
  UnitDetailSetText(voiceCV, CompositeFormat::FormatLenient(UnitDetailText("Lobby.TeamFormation.UnitDetail.VoiceCVTitle"),
                                                            std::vector<CompositeFormat::Value>{UnitDetailText("Unit." + id + ".CV")}));
  UnitDetailSetText(Paragraph, UnitDetailLineBreaks(UnitDetailText("Unit." + id + ".Desc")));
  SetUpFavorabilityDescs(*data, id, level.m_FavorabilityLevel);
  // Must be set before LoadVoices, because SetUpVoiceList compares this level with the required
  // ones when it draws the locks.
  favorabilityLevel_ = level.m_FavorabilityLevel;
  LoadVoices();
  LoadFullImage();

  SetUpStory();

  if (CL_Unit3DStageController* stage = unit3DStageController.Get()) stage->SetVisualForUnit(data->m_rarity, data->DefaultClass());
  // At this point _parent still names the host of the previous set-up, as it is replaced only
  // further down. Assigning the new host any earlier would send the stop to an object that did not
  // start the coroutine.
  if (setUpStarted_)
    if (engine::MonoBehaviour* old = _parent.Get()) old->StopCoroutine(Unit3DControllerSetUp);
  setUpStarted_ = false;
  if (CL_UnitDetail_3DController* viewer = Unit3DController.Get(); viewer && host) {
    // The host runs the model's set-up, so a call without a host paints the rest of the panel and
    // starts no model. The flag is raised only when a coroutine was really started, and Clear
    // relies on it.
    Unit3DControllerSetUp = host->StartCoroutine(viewer->SetUp(data, record));
    setUpStarted_ = true;
  }
  _unitId = id;
  _parent = engine::Ref<engine::MonoBehaviour>(host);
  // Comes after the favorability and story sections have been shown or hidden, since the layout
  // depends on which sections are active.
  RepaintSections();
  // Called last, so a listener finds the panel's fields already describing the new unit.
  if (SetUpUnitCallback) SetUpUnitCallback(_unitWithoutOwner, _friendUserId, _unitId);
  return true;
}

// Fills the extra profile paragraphs, each of which opens at a favorability level. The design data
// gives only the levels; the text of entry i comes from the localization key ending in
// FavorabilityDesc and i + 1, so entry 0 uses FavorabilityDesc1.
void CL_UnitDetail::SetUpFavorabilityDescs(const CB_UnitData& data, const std::string& unitId, int32_t favorabilityLevel) {
  std::vector<int32_t> required;
  if (data.m_param && data.m_param->ContainsKey("FavorabilityDesc"))
    if (auto list = data.m_param->GetArray("FavorabilityDesc"))
      for (const auto& e : list->Elements()) {
        // An element that is not an object still adds an entry, with level 0. Leaving it out would
        // shift the later levels against the numbered texts.
        const bool object = e && e->ElementType() == CSON::Element::EElementType::OBJECT && e->RawObject();
        required.push_back(object ? e->RawObject()->GetInt("RequireLevel", 0) : 0);
      }
  UnitDetailSetActive(extraParagraphTrs, !required.empty());
  if (required.empty() || extraDescList.empty() || !extraDescList.front()) return;
  CL_UnitDetail_ExtraDescObject* first = extraDescList.front().Get();
  while (extraDescList.size() < required.size()) {
    auto* copy = engine::Object::Instantiate(first, first->transform()->parent());
    if (auto* rect = copy->gameObject()->GetComponent<engine::RectTransform>()) {
      auto position = rect->anchoredPosition();
      // The list size is read before the copy is added, so the second row moves down by one row
      // height and the third by two, counted from the first row's place.
      position.y -= extraDescRowHeight * static_cast<float>(extraDescList.size());
      rect->anchoredPosition(position);
    }
    extraDescList.emplace_back(copy);
  }
  for (size_t i = 0; i < extraDescList.size(); ++i) {
    CL_UnitDetail_ExtraDescObject* row = extraDescList[i].Get();
    if (!row) continue;
    row->Bind();
    // Rows beyond the number of levels get an empty text and are hidden just like entries without
    // a text. These are rows left over from a unit that had more paragraphs.
    const std::string text =
        i < required.size() ? UnitDetailLineBreaks(UnitDetailText("Unit." + unitId + ".FavorabilityDesc" + std::to_string(i + 1)))
                            : std::string();
    if (text.empty()) {
      row->gameObject()->SetActive(false);
      continue;
    }
    // The index is in range here, because a row past the end of the levels has an empty text and
    // was skipped above.
    const int32_t need = required[i];
    UnitDetailSetText(row->extraDescText, text);
    // Reaching the level exactly is enough to open the paragraph. The notice naming the level is
    // written only for rows that stay locked.
    row->CheckLock(favorabilityLevel >= need);
    row->gameObject()->SetActive(true);
    if (favorabilityLevel < need)
      UnitDetailSetText(row->requireLevelText,
                        CLocalizationManager::GetFormattedString("Lobby.TeamFormation.UnitDetail.LockedExtraDesc", {need}));
  }
}

void CL_UnitDetail::FitProfileCell(engine::Text* cell) {
  if (!cell) return;
  auto* rect = cell->gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return;
  cell->fontSize(static_cast<float>(ProfileFontSize(rect->rect().width, cell->text(), P2DataCellsMaxFontSize)));
}

// Shares the cell's width evenly among the characters and caps the result. With a cap of 30, a
// width of 200 gives 200 / 8 = 25 for eight characters, while four characters would give 50 and
// are held at 30. Empty text returns the cap, which also avoids dividing by zero.
int32_t CL_UnitDetail::ProfileFontSize(float width, const std::string& text, int32_t maxSize) {
  const size_t characters = utf16::Length(text);
  if (characters == 0) return maxSize;
  // Under the default rounding mode a half goes to the even neighbour, so a width of 100 with
  // eight characters, 12.5, becomes 12.
  const double fitted = std::nearbyint(static_cast<double>(width) / static_cast<double>(characters));
  return static_cast<int32_t>(std::min(fitted, static_cast<double>(maxSize)));
}

// Steps one place through the list and wraps round at both ends: in A, B, C, going back from A
// gives C and going forward from C gives A. A current id that is not in the list counts as place
// -1, so forward leads to the first entry and back to the last. An empty list gives an empty id.
std::string CL_UnitDetail::PagedUnitId(const std::vector<std::string>& list, const std::string& current, int32_t direction) {
  if (list.empty()) return {};
  const auto at = std::find(list.begin(), list.end(), current);
  const int32_t count = static_cast<int32_t>(list.size());
  const int32_t index = at == list.end() ? -1 : static_cast<int32_t>(at - list.begin());
  int32_t next;
  if (direction < 0) next = index - 1 < 0 ? count - 1 : index - 1;
  else next = index + 1 >= count ? 0 : index + 1;
  return list[static_cast<size_t>(next)];
}

bool CL_UnitDetail::Page(int32_t direction) {
  if (_unitIdList.size() < 2) return false;
  // Ids whose unit cannot be set up any more are passed over, each at most once.
  std::string candidate = _unitId;
  // Each turn moves one step on from the last candidate. With A, B, C on display at A and B no
  // longer in the inventory, the first turn rejects B and the second settles on C. Coming back to
  // the unit on display ends the search with nothing changed.
  for (size_t tries = 0; tries < _unitIdList.size(); ++tries) {
    candidate = PagedUnitId(_unitIdList, candidate, direction);
    if (candidate == _unitId) break;
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    // The inventory is asked only for the player's own units. When a friend's unit is on display,
    // the first candidate is taken and SetUpUnit decides whether it can be shown.
    const bool available = !_friendUserId.empty() || (info && info->UnitInventory()->GetUnitByUnitId(candidate, true));
    if (!available) continue;
    // The newest address in the history is rewritten, so that it names the unit paged to and not
    // the one the panel was opened with.
    if (auto* history = CLobbyManager::History(); history && !history->Urls.empty() && history->Urls.back().cson)
      history->Urls.back().cson->SetString("UnitId", candidate);
    return SetUpUnit(candidate, _friendUserId, _currentFriendSupportClass, _parent.Get());
  }
  return false;
}

// Switches between the flat picture and the 3D model. Calling it with the mode already in force is
// allowed: it applies the visibility again but leaves a line being spoken alone.
void CL_UnitDetail::show2D(bool show) {
  Bind();
  // A line spoken in one mode does not go on in the other.
  if (show != _show2D) {
    if (CUI_Dialog* bubble = Dialog.Get()) bubble->gameObject()->SetActive(false);
    if (CL_UnitDetail_3DController* viewer = Unit3DController.Get()) viewer->stopCVAndReact();
  }
  _show2D = show;
  UnitDetailSetActive(FullImageWrap, show);
  UnitDetailSetActive(Unit3DWrap, !show);
  for (auto [cone, lit] : {std::pair{SpotLightFor2D.Get(), show}, std::pair{SpotLightFor3D.Get(), !show}})
    if (cone) {
      // A fade still running on this cone is ended before the new one starts. With quick
      // switching, two fades would otherwise pull the same cone towards different values.
      engine::TweenManager::Kill(cone);
      engine::DOFade(cone, lit ? 1.0f : 0.0f, kSpotLightFadeSeconds);
    }
  // Only the button leading to the other mode is offered. The chosen mode is then noted in the
  // newest history address.
  UnitDetailSetButton(Show2D, !show);
  UnitDetailSetButton(Show3D, show);
  if (auto* history = CLobbyManager::History(); history && !history->Urls.empty() && history->Urls.back().cson)
    history->Urls.back().cson->SetBoolean("Show2D", show);
}

void CL_UnitDetail::OpenAccessoryUI(bool animated) {
  // Written before the call to Go, so that the flag lands on the address that is newest at this
  // moment and not on one that the navigation may bring.
  if (auto* history = CLobbyManager::History(); history && !history->Urls.empty() && history->Urls.back().cson)
    history->Urls.back().cson->SetBoolean("Show2D", false);
  auto params = std::make_shared<CSON>();
  params->SetBoolean("Animated", animated);
  // The accessory page is told which inventory item to use only if the panel has a record, which
  // is not the case after Clear.
  if (_invUnit) params->SetString("InvId", _invUnit->InvId());
  CUI_URL::Go("Lobby/Team/Accessory", params);
}

namespace {

// A section's distance from the content's top: sections hang downwards from it.
float UnitDetailSectionTop(const engine::Ref<engine::RectTransform>& page) {
  // Sections hang below the content's top with a negative y, so the absolute value is the
  // distance: a y of -350 gives 350. A null page counts as lying at the top.
  const engine::RectTransform* rect = page.Get();
  return rect ? std::fabs(rect->anchoredPosition().y) : 0.0f;
}

}  // namespace

// Finds the last section whose top has been scrolled past. With tops 0, 400 and 900 and a scroll
// of 430, section 2 fails and section 1 is the answer. The comparison is strict, so at a scroll of
// exactly 0 no section qualifies and the current one is kept. A skip of -1 leaves out none.
int32_t CL_UnitDetail::SectionAtScroll(const std::vector<float>& sectionTops, float contentY, int32_t skip, int32_t current) {
  for (int32_t i = static_cast<int32_t>(sectionTops.size()) - 1; i >= 0; --i) {
    if (i == skip) continue;
    if (sectionTops[static_cast<size_t>(i)] < contentY) return i;
  }
  return current;
}

// Stretches the light on screens narrower than 16:9. At 1024 by 768 the ratio is about 1.333, and
// 1.7777778 / 1.333 gives a stretch of about 1.333; at 16:9 or wider the result stays 1. Sizes of
// zero or less also give 1, which avoids the division.
float CL_UnitDetail::SpotLightStretch(float width, float height) {
  if (width <= 0.0f || height <= 0.0f) return 1.0f;
  return std::max(1.7777778f / (width / height), 1.0f);
}

void CL_UnitDetail::setPagingCurrentPage(int32_t page) {
  Bind();
  if (page == currentPage || Pages.empty()) return;
  // Out-of-range numbers go to the nearest section: with five sections, 9 becomes 4 and -1 becomes
  // 0.
  currentPage = std::clamp(page, 0, static_cast<int32_t>(Pages.size()) - 1);
  // The layout is brought up to date before the section's top is read, because a hidden section
  // above it changes where it lies.
  RepaintSections();
  engine::RectTransform* content = Content.Get();
  if (!content) return;
  // The extra 30 takes the scroll beyond the section's top. SectionAtScroll compares strictly, so
  // stopping exactly at a top of 400 would make the next frame pick the section before it, while
  // 430 picks the right one. The first section has none before it and needs no offset.
  const float offset = currentPage == 0 ? 0.0f : 30.0f;
  engine::Vector2 position = content->anchoredPosition();
  position.y = UnitDetailSectionTop(Pages[static_cast<size_t>(currentPage)]) + offset;
  content->anchoredPosition(position);
}

void CL_UnitDetail::RepaintSections() {
  engine::RectTransform* content = Content.Get();
  if (!content) return;
  // A hidden section gives its room to the sections under it, as a vertical layout would; the
  // template's places are the sections' places with every section shown.
  if (templateTops_.size() != Pages.size()) {
    // The tops are measured while the sections still stand where the template put them, and then
    // kept. Measuring again after sections had moved up would take the shortened layout for the
    // original and subtract the gaps twice.
    templateTops_.clear();
    for (const auto& ref : Pages) templateTops_.push_back(UnitDetailSectionTop(ref));
  }
  float collapsed = 0.0f;
  for (size_t i = 0; i < Pages.size(); ++i) {
    engine::RectTransform* page = Pages[i].Get();
    if (!page) continue;
    // With template tops 0, 400, 900 and 1200 and section 1 hidden, collapsed becomes 900 - 400 =
    // 500, so section 2 moves to 400 and section 3 to 700. Working from the template's tops each
    // time lets a section return to its place once the hidden one is shown again.
    page->anchoredPosition({page->anchoredPosition().x, -(templateTops_[i] - collapsed)});
    if (!page->gameObject()->activeSelf())
      collapsed += i + 1 < Pages.size() ? std::max(templateTops_[i + 1] - templateTops_[i], 0.0f) : page->rect().height;
  }
  // Finds the lowest edge among the active sections and the height of the section that reaches it.
  // Both are needed for the empty space below.
  float bottom = 0.0f, lastHeight = 0.0f;
  for (const auto& ref : Pages) {
    const engine::RectTransform* page = ref.Get();
    if (!page || !page->gameObject()->activeSelf()) continue;
    const float height = page->rect().height;
    if (UnitDetailSectionTop(ref) + height >= bottom) {
      bottom = UnitDetailSectionTop(ref) + height;
      lastHeight = height;
    }
  }
  const float viewport = ViewPort ? ViewPort.Get()->rect().height : 0.0f;
  // The space lets even the last section be scrolled up to the top of the viewport. With a
  // viewport of 800 and a last section of 300 ending at 1000, the buffer is 500 + 80 = 580 and the
  // content is 1580 high, so it scrolls as far as 780. The section's top at 700 plus the offset of
  // 30 used in paging is still within reach.
  const float buffer = std::max(viewport - lastHeight, 0.0f) + 80.0f;
  if (engine::RectTransform* pad = ContentSizeBuffer.Get()) {
    pad->sizeDelta({pad->sizeDelta().x, buffer});
    pad->anchoredPosition({pad->anchoredPosition().x, -bottom});
  }
  content->sizeDelta({content->sizeDelta().x, bottom + buffer});
}

void CL_UnitDetail::TrackSections(int32_t frame) {
  // The screen size can change while the panel is open, so the stretch is worked out again, though
  // only on every fifth frame.
  if (frame % 5 == 0)
    if (engine::GameObject* light = SpotLight.Get()) {
      const float stretch = SpotLightStretch(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
      light->transform()->localScale({1.0f, stretch, 1.0f});
    }
  if (const engine::RectTransform* content = Content.Get(); content && !Pages.empty()) {
    std::vector<float> tops;
    tops.reserve(Pages.size());
    for (const auto& page : Pages) tops.push_back(UnitDetailSectionTop(page));
    // A hidden story section keeps its entry in the list of tops, so it has to be skipped by
    // index; otherwise it could be picked as the current one. This also overwrites the page set by
    // a button press, which is why that press must scroll to a place that leads back to the same
    // section.
    currentPage = SectionAtScroll(tops, content->anchoredPosition().y, haveStory ? -1 : StoryIndex, currentPage);
  }
  for (size_t i = 0; i < NextPageBtns.size(); ++i) {
    if (!haveStory && static_cast<int32_t>(i) == StoryIndex) continue;
    IUI_Button* button = NextPageBtns[i].Get();
    if (!button) continue;
    if (engine::Transform* on = button->transform()->Find("Mark")) {
      const bool shown = static_cast<int32_t>(i) == currentPage;
      // The mark is switched only when its state differs, which saves a call on each button in
      // frames where nothing has changed.
      if (on->gameObject()->activeSelf() != shown) on->gameObject()->SetActive(shown);
    }
  }
  // Sections can be shown, hidden or resized without the panel being told, so the layout is
  // refreshed every twentieth frame as well.
  if (frame % 20 == 0) RepaintSections();
}

void CL_UnitDetail::Update() { TrackSections(engine::Time::frameCount()); }

std::vector<std::string> CL_UnitDetail::StoryStageIds() const {
  std::vector<std::string> ids;
  // A friend's unit and a unit owned by nobody have no story of the player's to replay.
  if (_unitWithoutOwner || !_friendUserId.empty() || !ShouldShowStoryContent || !unitData_ || !unitData_->m_param) return ids;
  if (!unitData_->m_param->ContainsKey("CharStory")) return ids;
  // Elements that are not strings, or are empty, are passed over. The design data's order is kept,
  // since it is the order in which the story is read.
  if (auto list = unitData_->m_param->GetArray("CharStory"))
    for (const auto& e : list->Elements())
      if (e && e->ElementType() == CSON::Element::EElementType::STRING && !e->RawString().empty()) ids.emplace_back(e->RawString());
  return ids;
}

void CL_UnitDetail::SetUpStory() {
  const std::vector<std::string> ids = StoryStageIds();
  haveStory = !ids.empty();
  UnitDetailSetActive(StoryPage, haveStory);
  if (StoryIndex >= 0 && static_cast<size_t>(StoryIndex) < NextPageBtns.size())
    UnitDetailSetButton(NextPageBtns[static_cast<size_t>(StoryIndex)], haveStory);
  CL_StageSelect_StageList* list = StageList.Get();
  // When there is no story the list keeps its old rows, which cannot be seen because the page
  // around it is hidden.
  if (!haveStory || !list) return;
  auto param = std::make_shared<CL_StageSelect_StageList::Param>();
  engine::Ref<CL_UnitDetail> self(this);
  for (const std::string& id : ids) {
    auto stage = CDatabase::Chapter().GetChapterStageData(id);
    // An id without a stage in the chapter data costs only its own row; the remaining stages are
    // still listed.
    if (!stage) {
      CLog::Warn("The story of unit " + unitData_->m_id + " names no stage " + id, "CL_UnitDetail");
      continue;
    }
    auto model = std::make_shared<CL_StageSelect_StageList::ListItemModel>();
    model->ChapterStageData(stage);
    // The stage is taken from the model passed in at the press, so the handler needs to hold
    // nothing but the reference to the panel.
    model->BtnCallback = [self](CL_StageSelect_StageList_ListItem*, CL_StageSelect_StageList::ListItemModel* m) {
      if (CL_UnitDetail* p = self.Get(); p && m) p->OnStageSelected(m->ChapterStageData());
    };
    param->Stages.push_back(model);
  }
  // The stage list shows the stage added last on top; the story reads top to bottom.
  std::reverse(param->Stages.begin(), param->Stages.end());
  list->SetData(param);
}

std::shared_ptr<CSON> CL_UnitDetail::StoryStageParams(const CB_ChapterStageData& stage) {
  // The stage select reads "Chapter" as a chapter: the chapter that holds the stage opens, scrolled to it.
  std::string chapterId;
  // The stage does not say here which chapter it belongs to, so the chapters are searched in order
  // and the first one holding the stage id wins. If none does, the result is null and the caller
  // does not navigate.
  for (const auto& chapter : CDatabase::Chapter().GetAllData())
    if (chapter && chapter->GetChapterStageData(stage.m_id)) {
      chapterId = chapter->m_id;
      break;
    }
  if (chapterId.empty()) return nullptr;
  auto params = std::make_shared<CSON>();
  params->SetBoolean("Animated", true);
  params->SetString("Chapter", chapterId);
  params->SetString("LastChapterStageId", stage.m_id);
  params->SetString("StageLevel", enumnames::Text(stage.m_stageLevelName));
  return params;
}

void CL_UnitDetail::OnStageSelected(const std::shared_ptr<CB_ChapterStageData>& stage) {
  if (!stage) return;
  // The parameters are worked out before any navigation, so a stage that no chapter holds leaves
  // the player on this panel.
  auto params = StoryStageParams(*stage);
  if (!params) {
    CLog::Warn("No chapter holds the story stage " + stage->m_id, "CL_UnitDetail");
    return;
  }
  auto main = std::make_shared<CSON>();
  main->SetBoolean("Animated", true);
  // Two steps are taken in order: first the main stage select, then the stage page whose address
  // lies beneath it, which receives the chapter and the stage.
  CUI_URL::Go("Lobby/StageSelect/Main", main);
  CUI_URL::Go("Lobby/StageSelect/Main/Stage", params);
}
