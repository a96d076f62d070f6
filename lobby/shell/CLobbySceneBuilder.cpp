/*
 * Puts the lobby's shell together: canvas, page containers, top and bottom menu, tutorial layer
 * and page manager, with their fields wired to each other. Build instantiates the shell's
 * template, and the Make functions then find each part by name with UI, which falls back to a new
 * object, so one path serves both the template and a bare shell. g_taken records the objects
 * already used during a Build. The menus and the manager are switched off while they are wired,
 * and the manager comes last because it refers to the rest.
 */
#include "lobby/shell/CLobbySceneBuilder.h"

#include <string>
#include <unordered_set>

#include "assets/CAssetLoader.h"
#include "assets/loading/QvLobbyAssetBundleUpdatablePrefabSpawner.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/shell/CAnnouncementManager.h"
#include "lobby/shell/CLobbyLoginEvent.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/social/chat/CL_ChatWidget.h"
#include "ui/widgets/CUI_CharacterSpacing.h"
#include "lobby/shell/CL_BottomMenu_MenuArrow.h"
#include "lobby/shell/CL_BottomMenu_MenuBtn.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_ResourcesBar_Item.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CL_TopMenu_TeamStamina.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/tutorial/CLobbyTutorial.h"
#include "lobby/tutorial/ILobbyTutorialPlayer.h"
#include "ui/widgets/CUI_CanvasScaler.h"
#include "ui/tutorial/QvTutorialRefCollector.h"
#include "ui/tutorial/QvTutorialStringMessageCollector.h"
#include "ui/tutorial/QvTutorialViewportAreaDefiner.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using engine::GameObject;
using engine::Transform;

// The objects of the shell's template that a part has already taken (a name can stand for several
// objects under one parent, as the team's stamina texts do).
std::unordered_set<const GameObject*>* g_taken = nullptr;

// The shell's object of that name under parent: the template's next one not yet taken, else a new
// one (the shell without its template, as tests build it).
GameObject* UI(const char* name, Transform* parent) {
  // Only direct children are searched, so a name can recur under different parents, as Wrap does
  // under BackButton and PlayerInfo. Without a parent there is nothing to search and a new object
  // is made.
  if (parent) {
    for (int i = 0; i < parent->childCount(); ++i) {
      GameObject* go = parent->GetChild(i)->gameObject();
      // Passing over taken objects makes repeated calls walk through namesakes: the first call for
      // Member gets the first such child, the second call the next one.
      if (go->name() != name || (g_taken && g_taken->count(go))) continue;
      if (g_taken) g_taken->insert(go);
      return go;
    }
  }
  GameObject* go = GameObject::CreateUI(name, parent);
  // A new object is marked too; otherwise, in a bare shell, the second call for Member would find
  // the one just made and return it again.
  if (g_taken) g_taken->insert(go);
  return go;
}

// The component on the object, added when the template did not carry it.
template <class C>
C* Take(GameObject* go) {
  // Looking first keeps a component the template has set up, with its values, and avoids a second
  // one of the same type on the object.
  if (C* found = go->GetComponent<C>()) return found;
  return go->AddComponent<C>();
}

template <class C>
engine::Ref<C> Part(const char* name, Transform* parent) {
  return engine::Ref<C>(Take<C>(UI(name, parent)));
}

engine::Ref<engine::RectTransform> Rect(GameObject* go) {
  return engine::Ref<engine::RectTransform>(go->GetComponent<engine::RectTransform>());
}

// The bar with the one entry its list copies for every resource.
CL_ResourcesBar* MakeResourcesBar(Transform* parent) {
  GameObject* root = UI("ResourcesBar", parent);
  // Off until the list and the sprite ids are filled in, so that nothing run by the activation
  // meets an unset field. The two menus follow the same order.
  root->SetActive(false);
  GameObject* entryGo = UI("Entry", root->transform());
  auto* e = entryGo->AddComponent<CL_ResourcesBar_Item>();
  GameObject* itemBase = UI("ItemBase", entryGo->transform());
  e->ItemBaseGO = engine::Ref<GameObject>(itemBase);
  e->ItemSpriteAssigner = Part<engine::Image>("Sprite", itemBase->transform());
  e->ItemIconSpriteAssigner = Part<engine::Image>("Icon", itemBase->transform());
  e->ItemCount = Part<engine::Text>("Count", itemBase->transform());
  e->ItemShopBtn = engine::Ref<GameObject>(UI("Shop", itemBase->transform()));
  GameObject* textBase = UI("TextBase", entryGo->transform());
  e->TextBaseGO = engine::Ref<GameObject>(textBase);
  e->TextCaption = Part<engine::Text>("Caption", textBase->transform());
  e->TextText = Part<engine::Text>("Text", textBase->transform());
  GameObject* stamina = UI("Stamina", entryGo->transform());
  e->StainaGO = engine::Ref<GameObject>(stamina);
  e->StaminaBarUp = Part<engine::Image>("Up", stamina->transform());
  e->StaminaBarDown = Part<engine::Image>("Down", stamina->transform());
  e->StaminaNumber = Part<engine::Text>("Number", stamina->transform());
  e->StaminaRefillBtn = engine::Ref<IUI_Button>(UI("Refill", stamina->transform())->AddComponent<CUI_UGUIButton>());
  auto* bar = root->AddComponent<CL_ResourcesBar>();
  bar->items = {engine::Ref<CL_ResourcesBar_Item>(e)};
  // The gold coin and the magic bar of the common atlas.
  bar->coinSpriteId = "ui/icon_gold";
  bar->magicbarSpriteId = "ui/icon_gem";
  root->SetActive(true);
  return bar;
}

// Wires the title, the resources bar, the help and back buttons and the player panel into one
// CL_TopMenu. Names and nesting have to match the template: a part renamed or moved there is not
// found, and a new, empty one is wired in its place without an error.
CL_TopMenu* MakeTopMenu(Transform* parent) {
  GameObject* root = UI("TopMenu", parent);
  root->SetActive(false);
  auto* top = root->AddComponent<CL_TopMenu>();
  // The band behind the groups, which the menu shows while either group is shown.
  UI("Strip", root->transform());
  GameObject* right = UI("Right", root->transform());
  top->Right = Rect(right);
  // Each of these three bubble fields is a list, filled here with a single object. The event
  // bubble is switched off below, while the quest and mail bubbles are left in the state they come
  // in.
  top->QuestBtnBubble = {engine::Ref<GameObject>(UI("QuestBubble", right->transform()))};
  top->MailBoxBubble = {engine::Ref<GameObject>(UI("MailBubble", right->transform()))};
  top->EventBubble = {engine::Ref<GameObject>(UI("EventBubble", right->transform()))};
  top->EventBubble.front()->SetActive(false);
  // Shown only while the publish kit has a notice; the top menu switches it on itself.
  GameObject* settingsBubble = UI("SettingsBubble", right->transform());
  settingsBubble->SetActive(false);
  top->SettingsBubble = engine::Ref<GameObject>(settingsBubble);
  GameObject* center = UI("Center", root->transform());
  top->Center = Rect(center);
  top->Title = Part<engine::Text>("Title", center->transform());
  // The spacing belongs on the title's own object, which is reached through the component. A
  // second UI call for Title would skip that object as taken and return a different one.
  top->TitleSpacing = engine::Ref<CUI_CharacterSpacing>(Take<CUI_CharacterSpacing>(top->Title->gameObject()));
  top->ResourcesBar = engine::Ref<CL_ResourcesBar>(MakeResourcesBar(center->transform()));

  GameObject* help = UI("InstructionBtn", root->transform());
  auto* helpBtn = help->AddComponent<CL_TopMenu_IntructionBtn>();
  helpBtn->Button = engine::Ref<IUI_Button>(help->AddComponent<CUI_UGUIButton>());
  top->IntructionBtn = engine::Ref<CL_TopMenu_IntructionBtn>(helpBtn);

  GameObject* back = UI("BackButton", root->transform());
  auto* backBtn = back->AddComponent<CL_TopBackBtn>();
  GameObject* backWrap = UI("Wrap", back->transform());
  backBtn->Wrap = Rect(backWrap);
  // The button sits on Wrap and CL_TopBackBtn on the outer object, so switching Wrap off leaves
  // the object that holds the component on.
  backBtn->BackButton = engine::Ref<IUI_Button>(backWrap->AddComponent<CUI_UGUIButton>());
  top->BackButton = engine::Ref<CL_TopBackBtn>(backBtn);

  GameObject* info = UI("PlayerInfo", root->transform());
  auto* panel = info->AddComponent<CL_TopPlayerInfo>();
  GameObject* wrap = UI("Wrap", info->transform());
  panel->Wrap = Rect(wrap);
  panel->PlayerImage = Part<engine::Image>("Face", UI("Portrait", wrap->transform())->transform());
  panel->PlayerName = Part<engine::Text>("Name", wrap->transform());
  panel->PlayerTitles = {Part<CPlayerTitle>("Title", wrap->transform())};
  panel->PlayerLevel = Part<engine::Text>("Level", wrap->transform());
  panel->StaminaBar = Part<engine::Image>("StaminaBar", wrap->transform());
  panel->StaminaNumber = Part<engine::Text>("StaminaNumber", wrap->transform());
  panel->StaminaTimeLeft = Part<engine::Text>("StaminaTimeLeft", wrap->transform());
  // Alpha 0 makes the text invisible although its object stays on; it needs a new colour to be
  // seen.
  panel->StaminaTimeLeft->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  panel->StaminaRefillBtn = engine::Ref<IUI_Button>(Take<CUI_UGUIButton>(UI("StaminaRefill", wrap->transform())));
  panel->StaminaDisplayBtn = engine::Ref<IUI_Button>(Take<CUI_UGUIButton>(UI("StaminaDisplay", wrap->transform())));
  panel->StaminaRefillBtnFull = engine::Ref<GameObject>(UI("RefillFull", wrap->transform()));
  panel->Banner = engine::Ref<CL_LobbyBannerController>(Take<CL_LobbyBannerController>(UI("Banners", wrap->transform())));
  GameObject* teamGo = UI("TeamStamina", wrap->transform());
  auto* team = teamGo->AddComponent<CL_TopMenu_TeamStamina>();
  team->TeamNameText = Part<engine::Text>("TeamName", teamGo->transform());
  team->SwapTeam = engine::Ref<IUI_Button>(UI("Swap", teamGo->transform())->AddComponent<CUI_UGUIButton>());
  GameObject* toggle = UI("Toggle", teamGo->transform());
  team->ToggleButton = engine::Ref<IUI_Button>(toggle->AddComponent<CUI_UGUIButton>());
  team->ShowIndicator = engine::Ref<GameObject>(UI("ShowIndicator", toggle->transform()));
  team->HideIndicator = engine::Ref<GameObject>(UI("HideIndicator", toggle->transform()));
  // An animator is added here when the template has none, whereas the bottom menu leaves its field
  // unset in that case.
  team->TeamStaminaAnimator = engine::Ref<engine::Animator>(Take<engine::Animator>(teamGo));
  GameObject* mainView = UI("MainView", teamGo->transform());
  team->MainView = engine::Ref<GameObject>(mainView);
  // Each pass takes the next Member object and appends one element to all four lists, so index i
  // means the same member in MemberViews, MemberIcons, MemberNameTexts and MemberStaminaTexts. The
  // three inner names are looked up under that member and so do not clash between passes.
  for (int i = 0; i < CL_TopMenu_TeamStamina::kSlots; ++i) {
    GameObject* member = UI("Member", mainView->transform());
    team->MemberViews.push_back(engine::Ref<GameObject>(member));
    team->MemberIcons.push_back(Part<engine::Image>("Icon", member->transform()));
    team->MemberNameTexts.push_back(Part<engine::Text>("Name", member->transform()));
    team->MemberStaminaTexts.push_back(Part<engine::Text>("Stamina", member->transform()));
  }
  GameObject* pageMenu = UI("PageMenu", info->transform());
  panel->PageMenuCanvasGroup = engine::Ref<engine::CanvasGroup>(pageMenu->AddComponent<engine::CanvasGroup>());
  panel->PageMenuCollider = engine::Ref<GameObject>(UI("Collider", pageMenu->transform()));
  top->PlayerInfo = engine::Ref<CL_TopPlayerInfo>(panel);
  root->SetActive(true);
  return top;
}

// Wires the dark backdrop, the page buttons, the chat and the fold toggle. Unlike CL_TopMenu, the
// menu component itself is taken from the template when it is there, so values stored in it
// survive except in the fields assigned here.
CL_BottomMenu* MakeBottomMenu(Transform* parent) {
  GameObject* root = UI("BottomMenu", parent);
  root->SetActive(false);
  auto* bottom = Take<CL_BottomMenu>(root);
  // The fold: the template's clip moves the row of buttons; made bare, the menu only darkens.
  if (auto* fold = root->GetComponent<engine::Animator>()) bottom->animator = engine::Ref<engine::Animator>(fold);
  bottom->ScreenBlackBackGround = Part<engine::Image>("ScreenBlack", root->transform());
  // Black at alpha 0: the backdrop starts clear, and raising the alpha alone is enough to darken
  // the screen.
  bottom->ScreenBlackBackGround->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  bottom->MenuHideBtn = Part<CUI_UGUIButton>("HideBtn", root->transform());
  // The menu's page buttons, as the template lays them out.
  GameObject* buttons = UI("MenuButtons", root->transform());
  // In a bare shell MenuButtons has just been made and has no children, so the loop does nothing
  // and the menu has no page buttons.
  for (int i = 0; i < buttons->transform()->childCount(); ++i) {
    GameObject* go = buttons->transform()->GetChild(i)->gameObject();
    // A Button the template has already assigned is kept, and children without a
    // CL_BottomMenu_MenuBtn are passed over.
    if (auto* btn = go->GetComponent<CL_BottomMenu_MenuBtn>(); btn && !btn->Button)
      btn->Button = engine::Ref<IUI_Button>(Take<CUI_UGUIButton>(go));
  }
  if (engine::Transform* chat = root->transform()->Find("ChatWidget"))
    bottom->ChatWidget = engine::Ref<CL_ChatWidget>(chat->gameObject()->GetComponent<CL_ChatWidget>());
  GameObject* toggleWrap = UI("ToggleWrap", root->transform());
  bottom->MenuButtonWrapTrs = Rect(toggleWrap);
  GameObject* toggle = UI("Toggle", toggleWrap->transform());
  bottom->ToogleOpen = engine::Ref<IUI_Button>(toggle->AddComponent<CUI_UGUIButton>());
  GameObject* arrow = UI("Arrow", toggle->transform());
  auto* arrowPart = arrow->AddComponent<CL_BottomMenu_MenuArrow>();
  // One object fills both roles: the arrow's own transform is the WrapTrs and the same object
  // carries the image.
  arrowPart->WrapTrs = engine::Ref<Transform>(arrow->transform());
  arrowPart->image = engine::Ref<engine::Image>(Take<engine::Image>(arrow));
  bottom->MenuArrow = engine::Ref<CL_BottomMenu_MenuArrow>(arrowPart);
  root->SetActive(true);
  return bottom;
}

// The tutorial layer above the pages: the collectors the pages' references, messages and named
// areas go to, and the manager with the container it shows while a chapter plays. A scene that
// already has a tutorial manager keeps its own.
void MakeTutorialLayer(Transform* parent) {
  // The three collectors come before the search for a tutorial player, so they exist even when
  // none is installed. Each is made only when there is no instance yet, so building again while
  // they live adds no duplicates.
  if (!QvTutorialRefCollector::IsInstanceExist()) GameObject::Create("TutorialRefCollector")->AddComponent<QvTutorialRefCollector>();
  if (!QvTutorialStringMessageCollector::IsInstanceExist())
    GameObject::Create("TutorialMessageCollector")->AddComponent<QvTutorialStringMessageCollector>();
  if (!QvTutorialViewportAreaDefineCollector::IsInstanceExist())
    GameObject::Create("TutorialViewportAreaCollector")->AddComponent<QvTutorialViewportAreaDefineCollector>();
  ILobbyTutorialPlayer* tutorials = ILobbyTutorialPlayer::Installed();
  // Only the tutorial layer is given up here; Build goes on and the rest of the shell is made as
  // usual.
  if (!tutorials) {
    engine::Debug::LogError("[CLobbyMgr] no tutorial player is installed: no chapter can play");
    return;
  }
  if (tutorials->HasManager()) return;
  // An instantiated object counts only when the player recognises it through IsLayer. In the other
  // cases (no template, nothing made, some other object) the error is logged and a bare layer is
  // built.
  if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>("Lobby_TutorialLayer"))
    if (GameObject* made = tpl->Instantiate(parent); made && tutorials->IsLayer(made)) return;
  engine::Debug::LogError("[CLobbyMgr] the tutorial layer Lobby_TutorialLayer could not be loaded: no chapter can play");
  GameObject* layer = UI("TutorialLayer", parent);
  tutorials->AddManager(layer);
  GameObject* container = UI("TutorialContainer", layer->transform());
  // Switched off before it is handed over, so the player receives a container that is still
  // hidden.
  container->SetActive(false);
  tutorials->SetContainer(layer, container);
}

}  // namespace

// Returns the page manager, already switched on. The order matters: the canvas first, since the
// parts are looked up under it, then the containers and menus, and the manager once everything it
// refers to exists.
CLobbyManager* CLobbySceneBuilder::Build() {
  // The lobby content the content network may change without a new client.
  GameObject::Create("LobbyAssetBundleUpdatablePrefabSpawner")->AddComponent<QvLobbyAssetBundleUpdatablePrefabSpawner>();
  // The lobby camera with its rig, spots, bounds and swipe surface, and the teammates' dialog,
  // come with the lobby's 3D scene, which the page manager loads beside the shell; the scene's
  // camera, made later, is the one in use. Until then (and without the scene) a bare one keeps
  // the pages' spots.
  GameObject* camera = GameObject::Create("LobbyCamera");
  auto* control = camera->AddComponent<CL_Tarnwick_CameraControl>();
  control->Collider = engine::Ref<CL_Tarnwick_CameraControl_Collider>(
      GameObject::Create("CameraSwipeSurface")->AddComponent<CL_Tarnwick_CameraControl_Collider>());

  std::unordered_set<const GameObject*> taken;
  // UI sees the set only through this pointer, so it has to be in place before the first lookup.
  // The set is local to Build: a new way out of this function must reset the pointer as well, or
  // it would point to a destroyed set.
  g_taken = &taken;
  GameObject* canvas = nullptr;
  if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(kShellTemplateId)) canvas = tpl->Instantiate();
  // Covers both a template that was not found and one that could not be instantiated; either way
  // the lobby still gets a canvas to build on.
  if (!canvas) {
    engine::Debug::LogError(std::string("[CLobbyMgr] the lobby's shell ") + kShellTemplateId +
                            " could not be loaded: the shell is built bare");
    canvas = GameObject::CreateUI("LobbyCanvas");
  }
  // The test is for the Canvas component, not for how the object was made: a template that carries
  // one keeps its own scaling, and anything else gets a Canvas and a scaler with a 1920 by 1080
  // reference.
  if (!canvas->GetComponent<engine::Canvas>()) {
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<CUI_CanvasScaler>();
    scaler->uiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->referenceResolution({1920.0f, 1080.0f});
  }
  // In a bare shell the order of these four calls sets the order of the siblings: CanvasWrap
  // before the two menus, UpperCanvasWrap after them. With the template its own order stands,
  // since the objects are only looked up.
  GameObject* pages = UI("CanvasWrap", canvas->transform());
  CL_TopMenu* top = MakeTopMenu(canvas->transform());
  CL_BottomMenu* bottom = MakeBottomMenu(canvas->transform());
  GameObject* upper = UI("UpperCanvasWrap", canvas->transform());

  // These objects and the tutorial layer are made before the manager is switched on, so they are
  // there by the time it goes live.
  GameObject::Create("AnnouncementManager")->AddComponent<CAnnouncementManager>();
  GameObject::Create("LobbyLoginEvent")->AddComponent<CLobbyLoginEvent>();
  GameObject::Create("LobbyTutorial")->AddComponent<CLobbyTutorial>();
  MakeTutorialLayer(canvas->transform());

  GameObject* managerGo = GameObject::Create("LobbyManager");
  // With the object on, AddComponent could run the manager's start-up code before the menus and
  // both containers are assigned.
  managerGo->SetActive(false);
  auto* manager = managerGo->AddComponent<CLobbyManager>();
  manager->TopMenu = engine::Ref<CL_TopMenu>(top);
  manager->BottomMenu = engine::Ref<CL_BottomMenu>(bottom);
  manager->CanvasWrap = engine::Ref<Transform>(pages->transform());
  manager->UpperCanvasWrap = engine::Ref<Transform>(upper->transform());
  managerGo->SetActive(true);
  // Reset while the set still exists, as it is destroyed when the function returns. With a null
  // pointer UI keeps no record and returns the first child of a name.
  g_taken = nullptr;
  return manager;
}
