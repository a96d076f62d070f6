#include "ui/popups/CUI_BuiltinBoxes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "data/CLocalizationManager.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/popups/CUI_AnnouncementBox.h"
#include "ui/popups/CUI_ContentBox.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_TextBox.h"
#include "ui/popups/CUI_TutorialBox.h"
#include "ui/popups/CUI_WeaponDisintegration_MessageBox_Display.h"
#include "engine/ui/EventSystem.h"
#include "ui/popups/CUI_CostBox_Cost.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/widgets/CUI_Tooltip.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/CUI_ButtonSound.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

RectTransform* Rt(GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }

GameObject* Node(const char* name, engine::Transform* parent, Vector2 size, Vector2 pos) {
  GameObject* go = GameObject::CreateUI(name, parent);
  RectTransform* rt = Rt(go);
  rt->sizeDelta(size);
  rt->anchoredPosition(pos);
  return go;
}

void Stretch(GameObject* go) {
  RectTransform* rt = Rt(go);
  rt->anchorMin({0.0f, 0.0f});
  rt->anchorMax({1.0f, 1.0f});
  rt->sizeDelta({0.0f, 0.0f});
  rt->anchoredPosition({0.0f, 0.0f});
}

// Fills the parent less the given margins on each side (left, bottom, right, top).
GameObject* Inset(GameObject* go, float left, float bottom, float right, float top) {
  RectTransform* rt = Rt(go);
  rt->anchorMin({0.0f, 0.0f});
  rt->anchorMax({1.0f, 1.0f});
  rt->sizeDelta({-(left + right), -(bottom + top)});
  rt->anchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
  return go;
}

// As wide as the parent less `inset`, `height` tall, its middle `y` above the parent's.
GameObject* Across(GameObject* go, float inset, float height, float y) {
  RectTransform* rt = Rt(go);
  rt->anchorMin({0.0f, 0.5f});
  rt->anchorMax({1.0f, 0.5f});
  rt->sizeDelta({-inset, height});
  rt->anchoredPosition({0.0f, y});
  return go;
}

engine::Image* Fill(GameObject* go, Color c) {
  auto* image = go->AddComponent<engine::Image>();
  image->color(c);
  return image;
}

engine::Text* Label(GameObject* go, const std::string& text, float size, Color c) {
  auto* t = go->AddComponent<engine::Text>();
  t->text(text);
  t->fontSize(size);
  t->color(c);
  t->raycastTarget(false);
  return t;
}

// A caption centred in its box that takes the largest size up to its own that fits it.
engine::Text* FitCaption(engine::Text* t, float size) {
  t->alignment(engine::TextAnchor::MiddleCenter);
  t->resizeTextForBestFit(true);
  t->resizeTextMinSize(14);
  t->resizeTextMaxSize(static_cast<int32_t>(size));
  return t;
}

// The id by which a tutorial points at one of a box's answers.
void CarryTutorialId(IUI_Button* button, const char* id) {
  if (QvTutorialCUIUGUIButtonRef* ref = QvTutorialCUIUGUIButtonRef::On(button)) ref->ID = id;
}

CUI_UGUIButton* Button(const char* name, engine::Transform* parent, Vector2 pos, Color c, const char* caption) {
  GameObject* go = Node(name, parent, {240.0f, 80.0f}, pos);
  Fill(go, c);
  auto* b = go->AddComponent<CUI_UGUIButton>();
  go->AddComponent<CUI_ButtonSound>()->button = engine::Ref<IUI_Button>(b);
  // The caption fills the button less a margin, centred, and shrinks to fit a longer word.
  GameObject* label = GameObject::CreateUI("Label", go->transform());
  Stretch(label);
  Rt(label)->sizeDelta({-16.0f, -8.0f});
  FitCaption(Label(label, caption, 40.0f, Color::white()), 40.0f);
  return b;
}

// A button that draws a mark (close, a paging arrow) as the menu atlas's picture of it, in a
// square of the mark's size in its middle.
CUI_UGUIButton* MarkButton(const char* name, engine::Transform* parent, Vector2 pos, Color c, const char* sprite) {
  GameObject* go = Node(name, parent, {240.0f, 80.0f}, pos);
  Fill(go, c);
  auto* b = go->AddComponent<CUI_UGUIButton>();
  go->AddComponent<CUI_ButtonSound>()->button = engine::Ref<IUI_Button>(b);
  GameObject* mark = Node("Mark", go->transform(), {44.0f, 44.0f}, {0.0f, 0.0f});
  auto* image = mark->AddComponent<engine::Image>();
  image->raycastTarget(false);
  auto* assigner = mark->AddComponent<CUI_UGUINamedAtlasSpriteAssigner>();
  assigner->AtlasName = "MenuAtlas";
  assigner->SelectedSpriteName = sprite;
  return b;
}

// The inactive root every box starts from: full screen (optionally dimmed) with the animator
// whose idle, in and out states the box plays; the box component is added to it.
template <class Box>
Box* BoxRoot(const char* name, engine::Transform* parent, const std::string& clip, float inSeconds, float outSeconds,
             const Color* dim, std::vector<std::shared_ptr<engine::StateMachineBehaviour>> inBehaviours = {}) {
  GameObject* root = GameObject::CreateUI(name, parent);
  root->SetActive(false);
  Stretch(root);
  if (dim) Fill(root, *dim);
  auto* anim = root->AddComponent<engine::Animator>();
  anim->AddState("Idle", 0.0f);
  anim->AddState(clip + "In", inSeconds, std::move(inBehaviours));
  anim->AddState(clip + "Out", outSeconds);
  auto* box = root->AddComponent<Box>();
  box->anim = anim;
  return box;
}

const Color kDim(0.0f, 0.0f, 0.0f, 0.5f);

// The end of the tutorial box's opening: its video may start now (the box waits for its opening
// before it shows a video).
class TutorialBoxOpenedBehaviour : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int32_t) override { fired_ = false; }
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int32_t) override {
    if (fired_ || info.normalizedTime < 1.0f) return;
    fired_ = true;
    if (auto* box = animator.GetComponent<CUI_TutorialBox>()) box->TryPlayVideo();
  }

 private:
  bool fired_ = false;
};

// An item view as the item templates lay it out: a dark plate, the item's icon on it (clear
// until its sprite arrives), the count on a strip along the plate's foot under the icon, and a
// button over the whole that opens the item's detail.
CItemView* ItemViewNode(engine::Transform* parent, Vector2 size, Vector2 pos) {
  GameObject* go = Node("ItemView", parent, size, pos);
  Fill(go, Color(0.25f, 0.22f, 0.3f, 1.0f));
  auto* view = go->AddComponent<CItemView>();
  const float strip = std::max(28.0f, size.y * 0.28f);
  // The icon stands square above the strip, so the count is read under it, not over it.
  const float side = std::max(0.0f, std::min(size.x - 10.0f, size.y - strip - 6.0f));
  engine::Image* icon = Fill(Node("Icon", go->transform(), {side, side}, {0.0f, strip * 0.5f}), Color(1.0f, 1.0f, 1.0f, 0.0f));
  icon->raycastTarget(false);
  view->ItemImageUGUI = icon;
  GameObject* base = Node("CountBase", go->transform(), {size.x, strip}, {0.0f, (strip - size.y) * 0.5f});
  Fill(base, Color(0.0f, 0.0f, 0.0f, 0.55f))->raycastTarget(false);
  base->SetActive(false);
  view->countBase = base;
  view->count = FitCaption(Label(Node("Count", base->transform(), {size.x - 8.0f, strip}, {0.0f, 0.0f}), "", strip * 0.8f,
                                 Color::white()),
                           strip * 0.8f);
  view->Button = go->AddComponent<CUI_UGUIButton>();
  go->AddComponent<CUI_ButtonSound>()->button = view->Button;
  return view;
}

}  // namespace

CUI_MessageBox* CUI_BuiltinBoxes::NewMessageBox(engine::Transform* parent) {
  auto* box = BoxRoot<CUI_MessageBox>("CUI_MessageBox", parent, "MessageBox", 0.3f, 0.3f, &kDim);
  GameObject* root = box->gameObject();

  // Narrower than the narrowest screen, so the box keeps a margin on a portrait one too; its
  // message stands in the middle above the buttons, shrinking to fit a long one.
  GameObject* panel = Node("Panel", root->transform(), {660.0f, 460.0f}, {0.0f, 0.0f});
  Fill(panel, Color(0.93f, 0.91f, 0.85f, 1.0f));
  const Color ink(0.15f, 0.15f, 0.2f, 1.0f);
  box->Message = FitCaption(Label(Node("Message", panel->transform(), {600.0f, 180.0f}, {0.0f, 90.0f}), "", 36.0f, ink), 36.0f);
  box->TimerMessage = Label(Node("TimerMessage", panel->transform(), {200.0f, 40.0f}, {0.0f, -40.0f}), "", 32.0f, ink);

  GameObject* bar = Node("ItemConsumeBar", panel->transform(), {325.0f, 50.0f}, {0.0f, -40.0f});
  box->ItemConsumeBarGO = bar;
  auto leftAnchored = [](GameObject* go) {
    Rt(go)->anchorMin({0.0f, 0.5f});
    Rt(go)->anchorMax({0.0f, 0.5f});
    return go;
  };
  GameObject* icon = leftAnchored(Node("ItemIcon", bar->transform(), {50.0f, 50.0f}, {60.0f, 0.0f}));
  box->ItemIcon = Fill(icon, Color::white());
  box->ItemConsumeCountFrom =
      Label(leftAnchored(Node("CountFrom", bar->transform(), {0.0f, 50.0f}, {146.0f, 0.0f})), "", 40.0f, ink);
  GameObject* arrow = leftAnchored(Node("Arrow", bar->transform(), {40.0f, 30.0f}, {218.0f, 0.0f}));
  Fill(arrow, ink);
  box->ItemConsumeArrow = Rt(arrow);
  box->ItemConsumeCountTo =
      Label(leftAnchored(Node("CountTo", bar->transform(), {0.0f, 50.0f}, {272.0f, 0.0f})), "", 40.0f, ink);

  box->Ok = Button("Ok", panel->transform(), {0.0f, -160.0f}, Color(0.2f, 0.5f, 0.9f, 1.0f), "OK");
  box->Yes = Button("Yes", panel->transform(), {-160.0f, -160.0f}, Color(0.2f, 0.6f, 0.3f, 1.0f), "YES");
  box->No = Button("No", panel->transform(), {160.0f, -160.0f}, Color(0.8f, 0.3f, 0.25f, 1.0f), "NO");
  CarryTutorialId(box->Ok.Get(), "MessageBoxOK");
  CarryTutorialId(box->Yes.Get(), "MessageBoxYes");
  CarryTutorialId(box->No.Get(), "MessageBoxNo");
  return box;
}

CUI_CostBox* CUI_BuiltinBoxes::NewCostBox(engine::Transform* parent) {
  auto* box = BoxRoot<CUI_CostBox>("CUI_CostBox", parent, "CostBox", 0.3f, 0.3f, &kDim);
  GameObject* root = box->gameObject();
  const Color ink(0.15f, 0.15f, 0.2f, 1.0f);

  // Narrower than the portrait screen, so the amount buttons at its edges stay on it.
  GameObject* base = Node("Base", root->transform(), {700.0f, 620.0f}, {0.0f, 0.0f});
  Fill(base, Color(0.93f, 0.91f, 0.85f, 1.0f));
  box->Base = Rt(base);
  GameObject* ribbon = Node("Ribbon", base->transform(), {620.0f, 70.0f}, {0.0f, 300.0f});
  Fill(ribbon, Color(0.6f, 0.2f, 0.2f, 1.0f));
  box->Ribbon = ribbon;
  box->Title = Label(Node("Title", ribbon->transform(), {580.0f, 60.0f}, {0.0f, 0.0f}), "", 36.0f, Color::white());
  box->Title->alignment(engine::TextAnchor::MiddleCenter);
  box->Message = Label(Node("Message", base->transform(), {640.0f, 100.0f}, {0.0f, 220.0f}), "", 32.0f, ink);

  GameObject* wrap = Node("CostList", base->transform(), {640.0f, 160.0f}, {0.0f, 90.0f});
  box->costListWrap = wrap;
  GameObject* rows = Node("Rows", wrap->transform(), {640.0f, 160.0f}, {0.0f, 0.0f});
  auto* layout = rows->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing(20.0f);
  box->costListItemParent = rows->transform();
  box->costListItemPrefab = &CUI_BuiltinBoxes::NewCostRow;

  GameObject* amount = Node("TradeAmount", base->transform(), {640.0f, 90.0f}, {0.0f, -40.0f});
  box->TradeAmount = amount;
  box->TradeAmountFraction = Label(Node("Fraction", amount->transform(), {160.0f, 40.0f}, {0.0f, 40.0f}), "", 30.0f, ink);
  GameObject* slider = Node("Slider", amount->transform(), {320.0f, 30.0f}, {0.0f, 0.0f});
  Fill(slider, Color(0.7f, 0.7f, 0.7f, 1.0f));
  box->TradeAmountSlider = slider->AddComponent<engine::Slider>();
  const Color key(0.35f, 0.45f, 0.6f, 1.0f);
  struct AmountButton {
    const char* name;
    const char* caption;
    float captionSize;  // the caption fits the small square
    float x;
    engine::Ref<IUI_Button>* button;
    engine::Ref<GameObject>* disabled;
  } buttons[] = {{"Minus", "-", 40.0f, -220.0f, &box->Minus, &box->MinusDisabled},
                 {"Plus", "+", 40.0f, 205.0f, &box->Plus, &box->PlusDisabled},
                 {"Max", "MAX", 22.0f, 295.0f, &box->Max, &box->MaxDisabled}};
  for (const AmountButton& b : buttons) {
    CUI_UGUIButton* button = Button(b.name, amount->transform(), {b.x, 0.0f}, key, b.caption);
    Rt(button->gameObject())->sizeDelta({70.0f, 70.0f});
    if (engine::Transform* label = button->transform()->Find("Label"))
      if (auto* text = label->gameObject()->GetComponent<engine::Text>()) FitCaption(text, b.captionSize);
    *b.button = button;
    GameObject* off = Node("Disabled", button->transform(), {70.0f, 70.0f}, {0.0f, 0.0f});
    Fill(off, Color(0.5f, 0.5f, 0.5f, 0.8f));
    off->SetActive(false);
    *b.disabled = off;
  }

  GameObject* summary = Node("Summary", base->transform(), {640.0f, 60.0f}, {0.0f, -130.0f});
  box->Summary = summary;
  box->SumIcon = Fill(Node("SumIcon", summary->transform(), {50.0f, 50.0f}, {-270.0f, 0.0f}), Color::white());
  box->SumValue = Label(Node("SumValue", summary->transform(), {200.0f, 50.0f}, {-140.0f, 0.0f}), "", 30.0f, ink);
  box->PossessionIcon = Fill(Node("PossessionIcon", summary->transform(), {50.0f, 50.0f}, {40.0f, 0.0f}), Color::white());
  box->PossessionValue =
      Label(Node("PossessionValue", summary->transform(), {200.0f, 50.0f}, {180.0f, 0.0f}), "", 30.0f, ink);

  box->Yes = Button("Yes", base->transform(), {-160.0f, -250.0f}, Color(0.2f, 0.6f, 0.3f, 1.0f), "YES");
  box->No = Button("No", base->transform(), {160.0f, -250.0f}, Color(0.8f, 0.3f, 0.25f, 1.0f), "NO");
  // A cost box answers as a message box does, by the same ids.
  CarryTutorialId(box->Yes.Get(), "MessageBoxYes");
  CarryTutorialId(box->No.Get(), "MessageBoxNo");
  return box;
}

CUI_CostBox_Cost* CUI_BuiltinBoxes::NewCostRow(engine::Transform* parent) {
  GameObject* root = Node("CUI_CostBox_Cost", parent, {160.0f, 160.0f}, {0.0f, 0.0f});
  root->SetActive(false);
  auto* row = root->AddComponent<CUI_CostBox_Cost>();
  row->ItemView = ItemViewNode(root->transform(), {110.0f, 110.0f}, {0.0f, 25.0f});
  // The possession reads on a dark plate: its sufficient colour is white, its shortage red.
  GameObject* plate = Node("PossessionBase", root->transform(), {160.0f, 36.0f}, {0.0f, -55.0f});
  Fill(plate, Color(0.25f, 0.22f, 0.3f, 1.0f))->raycastTarget(false);
  row->PossessionLabel =
      Label(Node("PossessionLabel", plate->transform(), {92.0f, 36.0f}, {-32.0f, 0.0f}), "", 20.0f, Color(0.85f, 0.85f, 0.9f, 1.0f));
  row->Possession = Label(Node("Possession", plate->transform(), {60.0f, 36.0f}, {48.0f, 0.0f}), "", 24.0f, Color::white());
  return row;
}

CUI_ContentBox* CUI_BuiltinBoxes::NewContentBox(engine::Transform* parent) {
  auto* box = BoxRoot<CUI_ContentBox>("CUI_ContentBox", parent, "ContentBox", 0.3f, 0.3f, nullptr);
  GameObject* root = box->gameObject();
  GameObject* black = GameObject::CreateUI("BlackScreen", root->transform());
  Stretch(black);
  Fill(black, Color(0.0f, 0.0f, 0.0f, 0.6f));
  box->BlackScreen = black->AddComponent<CUI_UGUIButton>();
  const Color ink(0.15f, 0.15f, 0.2f, 1.0f);
  // The panel takes its size from the screen, a margin at each side and above and below, so a
  // portrait phone shows all of it; a text longer than the panel scrolls inside it.
  GameObject* panel = GameObject::CreateUI("Panel", root->transform());
  Inset(panel, 30.0f, 0.0f, 30.0f, 0.0f);
  Rt(panel)->anchorMin({0.0f, 0.22f});
  Rt(panel)->anchorMax({1.0f, 0.78f});
  Fill(panel, Color(0.93f, 0.91f, 0.85f, 1.0f));
  // The title stands centred along the top, clear of the close button in the top right corner
  // (as far in from the left, so its middle is the panel's).
  GameObject* title = GameObject::CreateUI("Title", panel->transform());
  RectTransform* titleRt = Rt(title);
  titleRt->anchorMin({0.0f, 1.0f});
  titleRt->anchorMax({1.0f, 1.0f});
  titleRt->sizeDelta({-200.0f, 70.0f});
  titleRt->anchoredPosition({0.0f, -50.0f});
  box->Title = FitCaption(Label(title, "", 38.0f, ink), 38.0f);
  // The text wraps inside the view under the title and scrolls up and down in it; the box sizes
  // the text to its lines when it is set.
  GameObject* view = Inset(GameObject::CreateUI("Viewport", panel->transform()), 30.0f, 30.0f, 30.0f, 100.0f);
  Fill(view, Color(1.0f, 1.0f, 1.0f, 0.0f));  // takes the drags that scroll the text
  view->AddComponent<engine::Mask>()->showMaskGraphic(false);
  GameObject* content = GameObject::CreateUI("Content", view->transform());
  RectTransform* contentRt = Rt(content);
  contentRt->anchorMin({0.0f, 1.0f});
  contentRt->anchorMax({1.0f, 1.0f});
  contentRt->pivot({0.5f, 1.0f});
  contentRt->sizeDelta({0.0f, 0.0f});
  contentRt->anchoredPosition({0.0f, 0.0f});
  box->Content = Label(content, "", 28.0f, ink);
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->horizontal(false);
  scroll->viewport(Rt(view));
  scroll->content(contentRt);
  box->Exit = MarkButton("Exit", panel->transform(), {0.0f, 0.0f}, Color(0.8f, 0.3f, 0.25f, 1.0f), "UI_Icon_Close");
  RectTransform* exitRt = Rt(box->Exit->gameObject());
  exitRt->anchorMin({1.0f, 1.0f});
  exitRt->anchorMax({1.0f, 1.0f});
  exitRt->sizeDelta({70.0f, 70.0f});
  exitRt->anchoredPosition({-50.0f, -50.0f});
  return box;
}

CUI_TextBox* CUI_BuiltinBoxes::NewTextBox(engine::Transform* parent) {
  auto* box = BoxRoot<CUI_TextBox>("CUI_TextBox", parent, "MessageBox", 0.3f, 0.3f, &kDim);
  GameObject* root = box->gameObject();
  const Color ink(0.15f, 0.15f, 0.2f, 1.0f);
  // As wide as the screen less a margin at each side; the message stands in the middle above the
  // input, shrinking to fit a long one.
  GameObject* panel = Across(GameObject::CreateUI("Panel", root->transform()), 60.0f, 460.0f, 0.0f);
  Fill(panel, Color(0.93f, 0.91f, 0.85f, 1.0f));
  box->Message = FitCaption(Label(Across(GameObject::CreateUI("Message", panel->transform()), 60.0f, 140.0f, 110.0f), "", 34.0f, ink), 34.0f);
  GameObject* input = Across(GameObject::CreateUI("InputField", panel->transform()), 60.0f, 70.0f, -10.0f);
  Fill(input, Color::white());
  box->InputField = input->AddComponent<engine::InputField>();
  box->PlaceHolder = Label(Inset(GameObject::CreateUI("Placeholder", input->transform()), 10.0f, 5.0f, 10.0f, 5.0f), "", 30.0f,
                           Color(0.5f, 0.5f, 0.5f, 1.0f));
  box->Ok = Button("Ok", panel->transform(), {0.0f, -160.0f}, Color(0.2f, 0.5f, 0.9f, 1.0f), "OK");
  box->Yes = Button("Yes", panel->transform(), {-125.0f, -160.0f}, Color(0.2f, 0.6f, 0.3f, 1.0f), "YES");
  box->No = Button("No", panel->transform(), {125.0f, -160.0f}, Color(0.8f, 0.3f, 0.25f, 1.0f), "NO");
  // Side by side they keep inside the narrowest panel.
  for (IUI_Button* b : {box->Yes.Get(), box->No.Get()}) Rt(b->gameObject())->sizeDelta({220.0f, 80.0f});
  return box;
}

CUI_WeaponDisintegration_MessageBox_Display* CUI_BuiltinBoxes::NewWeaponDisintegrationDisplay(engine::Transform* parent) {
  GameObject* root = Node("CUI_WeaponDisintegration_MessageBox_Display", parent, {600.0f, 140.0f}, {0.0f, 0.0f});
  auto* display = root->AddComponent<CUI_WeaponDisintegration_MessageBox_Display>();
  display->ItemView = ItemViewNode(root->transform(), {110.0f, 110.0f}, {-230.0f, 0.0f});
  display->Description = Label(Node("Description", root->transform(), {440.0f, 130.0f}, {70.0f, 0.0f}), "", 26.0f,
                               Color(0.15f, 0.15f, 0.2f, 1.0f));
  return display;
}

CUI_LoadingBox* CUI_BuiltinBoxes::NewLoadingBox(engine::Transform* parent) {
  auto* box = BoxRoot<CUI_LoadingBox>("CUI_LoadingBox", parent, "LoadingBox", 1.0f, 0.5f, nullptr);
  GameObject* root = box->gameObject();
  box->anim->AddParameter("Out", engine::AnimatorControllerParameterType::Trigger);
  engine::AnimatorCondition out;
  out.mode = engine::AnimatorCondition::Mode::If;
  out.parameter = "Out";
  box->anim->AddTransition({"", "LoadingBoxOut", {out}});
  // The blocker catches every touch over the screen; it is also the tap area.
  GameObject* block = GameObject::CreateUI("Block", root->transform());
  Stretch(block);
  Fill(block, Color(0.0f, 0.0f, 0.0f, 0.0f));
  box->button = block->AddComponent<CUI_UGUIButton>();
  block->SetActive(false);
  box->Block = block;
  GameObject* spinner = Node("Spinner", block->transform(), {80.0f, 80.0f}, {0.0f, 0.0f});
  Fill(spinner, Color(1.0f, 1.0f, 1.0f, 0.8f));
  spinner->SetActive(false);
  box->Spinner = spinner;
  return box;
}

CUI_Tooltip* CUI_BuiltinBoxes::NewTooltip(engine::Transform* parent, bool small) {
  GameObject* root = GameObject::CreateUI(small ? "CUI_TooltipSmall" : "CUI_Tooltip", parent);
  root->SetActive(false);
  auto* tip = root->AddComponent<CUI_Tooltip>();
  const Vector2 panel = small ? Vector2(320.0f, 120.0f) : Vector2(480.0f, 200.0f);
  const Color ink(0.95f, 0.95f, 0.95f, 1.0f);
  // The frame is drawn around the element; it is shown by holders that ask for it.
  GameObject* frame = Node("TipFrame", root->transform(), {100.0f, 100.0f}, {0.0f, 0.0f});
  tip->TipFrame = Fill(frame, Color(1.0f, 0.85f, 0.3f, 0.8f));
  tip->TipFrame->raycastTarget(false);
  frame->SetActive(false);
  GameObject* wrap = Node("Wrap", root->transform(), panel, {0.0f, 0.0f});
  tip->Wrap = wrap->transform();
  GameObject* bg = Node("Background", wrap->transform(), panel, {0.0f, panel.y * 0.5f});
  tip->Background = Fill(bg, Color(0.1f, 0.1f, 0.15f, 0.92f));
  tip->Name = Label(Node("Name", bg->transform(), {panel.x - 40.0f, 40.0f}, {0.0f, panel.y * 0.5f - 30.0f}), "",
                    small ? 24.0f : 30.0f, ink);
  tip->Desc = Label(Node("Desc", bg->transform(), {panel.x - 40.0f, panel.y - 70.0f}, {0.0f, -20.0f}), "",
                    small ? 20.0f : 24.0f, ink);
  return tip;
}

CUI_AnnouncementBox* CUI_BuiltinBoxes::NewAnnouncementBox(engine::Transform* parent) {
  GameObject* root = Node("CUI_AnnouncementBox", parent, {960.0f, 70.0f}, {0.0f, 280.0f});
  root->SetActive(false);
  Fill(root, Color(0.0f, 0.0f, 0.0f, 0.6f));
  auto* anim = root->AddComponent<engine::Animator>();
  anim->AddState("Idle", 0.0f);
  anim->AddState("AnnouncementBoxIn", 0.3f);
  anim->AddState("AnnouncementBoxOut", 0.3f);
  auto* box = root->AddComponent<CUI_AnnouncementBox>();
  box->anim = anim;
  GameObject* strip = Node("ViewPort", root->transform(), {800.0f, 60.0f}, {-40.0f, 0.0f});
  strip->AddComponent<engine::Mask>();
  box->viewPort = Rt(strip);
  GameObject* message = Node("Message", strip->transform(), {800.0f, 50.0f}, {0.0f, 0.0f});
  Rt(message)->anchorMin({0.0f, 0.5f});
  Rt(message)->anchorMax({0.0f, 0.5f});
  Rt(message)->pivot({0.0f, 0.5f});
  box->Message = Label(message, "", 36.0f, Color::white());
  box->Message->horizontalOverflow(engine::HorizontalWrapMode::Overflow);
  box->Exit = MarkButton("Exit", root->transform(), {440.0f, 0.0f}, Color(0.8f, 0.3f, 0.25f, 1.0f), "UI_Icon_Close");
  Rt(box->Exit->gameObject())->sizeDelta({60.0f, 60.0f});
  return box;
}

CUI_TutorialBox* CUI_BuiltinBoxes::NewTutorialBox(engine::Transform* parent) {
  auto* box = BoxRoot<CUI_TutorialBox>("CUI_TutorialBox", parent, "TutorialBox", 0.3f, 0.3f, nullptr,
                                       {std::make_shared<TutorialBoxOpenedBehaviour>()});
  GameObject* root = box->gameObject();
  GameObject* black = GameObject::CreateUI("Background", root->transform());
  Stretch(black);
  Fill(black, Color(0.0f, 0.0f, 0.0f, 0.6f));
  box->BgExitBtn = black->AddComponent<CUI_UGUIButton>();
  const Color ink(0.15f, 0.15f, 0.2f, 1.0f);
  // The overlay canvas is as wide as the screen, which is narrower than the box's pictures on a
  // portrait phone: the panel and everything in it take their width from the screen (a margin on
  // each side), so no part of the box, its arrows included, reaches past the screen's edges.
  GameObject* panel = Across(GameObject::CreateUI("Panel", root->transform()), 40.0f, 640.0f, 0.0f);
  Fill(panel, Color(0.93f, 0.91f, 0.85f, 1.0f));
  // The title keeps clear of the close button in the top right corner.
  box->Title = Label(Across(GameObject::CreateUI("Title", panel->transform()), 200.0f, 60.0f, 280.0f), "", 38.0f, ink);
  // A left-set heading, shrinking to keep a long title on its row.
  box->Title->alignment(engine::TextAnchor::MiddleLeft);
  box->Title->resizeTextForBestFit(true);
  box->Title->resizeTextMinSize(16);
  box->Title->resizeTextMaxSize(38);
  GameObject* picture = Across(GameObject::CreateUI("Display", panel->transform()), 40.0f, 360.0f, 60.0f);
  picture->AddComponent<engine::Image>();
  box->Display = picture->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
  // The video display takes each video's own size when it plays; the frame around it, as wide as
  // the picture, keeps a video larger than the screen from drawing past it.
  GameObject* videoFrame = Across(GameObject::CreateUI("VideoFrame", panel->transform()), 40.0f, 360.0f, 60.0f);
  videoFrame->AddComponent<engine::Mask>();
  GameObject* video = Node("VideoDisplay", videoFrame->transform(), {640.0f, 360.0f}, {0.0f, 0.0f});
  box->VideoDisplay = video->AddComponent<engine::RawImage>();
  box->VideoPlayer = video->AddComponent<engine::VideoPlayer>();
  box->VideoPlayer->targetTexture(std::make_shared<engine::RenderTexture>(64, 36));
  GameObject* line = Across(GameObject::CreateUI("LineDown", panel->transform()), 40.0f, 4.0f, -130.0f);
  Fill(line, ink);
  box->LineDown = line->transform();
  box->LineDownPosY_FullPage = -250.0f;
  box->LineDownPosY_NotFullPage = -130.0f;
  box->ImagePosY_FullPage = 0.0f;
  box->ImagePosY_NotFullPage = 60.0f;
  // The text stands between the divider and the arrows, and shrinks to fit a page's longer text
  // rather than losing its last lines.
  box->Message =
      Label(Across(GameObject::CreateUI("Message", panel->transform()), 40.0f, 112.0f, -194.0f), "", 28.0f, ink);
  box->Message->resizeTextForBestFit(true);
  box->Message->resizeTextMinSize(16);
  box->Message->resizeTextMaxSize(28);
  // The arrows sit in the bottom corners, either side of the page dots.
  auto corner = [](CUI_UGUIButton* button, float anchorX, float x, float y, Vector2 size) {
    RectTransform* rt = Rt(button->gameObject());
    rt->anchorMin({anchorX, 0.5f});
    rt->anchorMax({anchorX, 0.5f});
    rt->sizeDelta(size);
    rt->anchoredPosition({x, y});
    if (auto* label = button->gameObject()->transform()->Find("Label"))
      if (auto* lrt = dynamic_cast<RectTransform*>(label)) lrt->sizeDelta(size);
    return button;
  };
  box->PageBtnL = corner(MarkButton("PageBtnL", panel->transform(), {}, Color(0.2f, 0.5f, 0.9f, 1.0f), "UI_Icon_ArrowLeft"), 0.0f, 90.0f,
                         -285.0f, {140.0f, 60.0f});
  box->PageBtnR = corner(MarkButton("PageBtnR", panel->transform(), {}, Color(0.2f, 0.5f, 0.9f, 1.0f), "UI_Icon_ArrowRight"), 1.0f, -90.0f,
                         -285.0f, {140.0f, 60.0f});
  box->ExitBtn = corner(MarkButton("ExitBtn", panel->transform(), {}, Color(0.8f, 0.3f, 0.25f, 1.0f), "UI_Icon_Close"), 1.0f, -55.0f,
                        275.0f, {70.0f, 70.0f});
  GameObject* dots = Node("PageDotList", panel->transform(), {300.0f, 30.0f}, {0.0f, -290.0f});
  // One dot a page, side by side in the middle of the row.
  auto* dotRow = dots->AddComponent<engine::HorizontalLayoutGroup>();
  dotRow->spacing(12.0f);
  dotRow->childAlignment(engine::TextAnchor::MiddleCenter);
  dotRow->childForceExpandWidth(false);
  dotRow->childForceExpandHeight(false);
  dotRow->childControlWidth(false);
  dotRow->childControlHeight(false);
  auto* dotList = dots->AddComponent<CUI_PageDotList>();
  // Each page's mark is a short bar, the shown page's bar filled over it.
  GameObject* empty = Node("DotEmpty", dots->transform(), {36.0f, 10.0f}, {0.0f, 0.0f});
  Fill(empty, Color(0.6f, 0.6f, 0.6f, 1.0f));
  empty->SetActive(false);
  GameObject* filled = Node("DotFilled", dots->transform(), {36.0f, 10.0f}, {0.0f, 0.0f});
  Fill(filled, ink);
  filled->SetActive(false);
  dotList->DotEmptyPrefab = empty;
  dotList->DotFilledPrefab = filled;
  box->PageDotList = dotList;
  return box;
}

void CUI_BuiltinBoxes::Caption(IUI_Button* button, const char* key) {
  if (!button) return;
  const std::string text = CLocalizationManager::GetString(std::vector<std::string>{"Common", key});
  if (text.empty()) return;
  if (auto* label = button->gameObject()->GetComponentInChildren<engine::Text>(true)) label->text(text);
}
