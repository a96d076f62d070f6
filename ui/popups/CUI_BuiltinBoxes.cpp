#include "ui/popups/CUI_BuiltinBoxes.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_AnnouncementBox.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/widgets/CUI_UGUIButton.h"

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

CUI_UGUIButton* Button(const char* name, engine::Transform* parent, Vector2 pos, Color c, const char* caption) {
  GameObject* go = Node(name, parent, {240.0f, 80.0f}, pos);
  Fill(go, c);
  auto* b = go->AddComponent<CUI_UGUIButton>();
  GameObject* label = Node("Label", go->transform(), {200.0f, 48.0f}, {0.0f, 0.0f});
  Label(label, caption, 40.0f, Color::white());
  return b;
}

}  // namespace

CUI_MessageBox* CUI_BuiltinBoxes::NewMessageBox(engine::Transform* parent) {
  GameObject* root = GameObject::CreateUI("CUI_MessageBox", parent);
  root->SetActive(false);
  Stretch(root);
  Fill(root, Color(0.0f, 0.0f, 0.0f, 0.5f));
  auto* anim = root->AddComponent<engine::Animator>();
  anim->AddState("Idle", 0.0f);
  anim->AddState("MessageBoxIn", 0.3f);
  anim->AddState("MessageBoxOut", 0.3f);
  auto* box = root->AddComponent<CUI_MessageBox>();
  box->anim = anim;

  GameObject* panel = Node("Panel", root->transform(), {800.0f, 460.0f}, {0.0f, 0.0f});
  Fill(panel, Color(0.93f, 0.91f, 0.85f, 1.0f));
  const Color ink(0.15f, 0.15f, 0.2f, 1.0f);
  box->Message = Label(Node("Message", panel->transform(), {720.0f, 180.0f}, {0.0f, 90.0f}), "", 36.0f, ink);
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
  return box;
}

CUI_LoadingBox* CUI_BuiltinBoxes::NewLoadingBox(engine::Transform* parent) {
  GameObject* root = GameObject::CreateUI("CUI_LoadingBox", parent);
  root->SetActive(false);
  Stretch(root);
  auto* anim = root->AddComponent<engine::Animator>();
  anim->AddParameter("Out", engine::AnimatorControllerParameterType::Trigger);
  anim->AddState("Idle", 0.0f);
  anim->AddState("LoadingBoxIn", 1.0f);
  anim->AddState("LoadingBoxOut", 0.5f);
  engine::AnimatorCondition out;
  out.mode = engine::AnimatorCondition::Mode::If;
  out.parameter = "Out";
  anim->AddTransition({"", "LoadingBoxOut", {out}});
  auto* box = root->AddComponent<CUI_LoadingBox>();
  box->anim = anim;
  // The blocker catches every touch over the screen; it is also the tap area.
  GameObject* block = GameObject::CreateUI("Block", root->transform());
  Stretch(block);
  Fill(block, Color(0.0f, 0.0f, 0.0f, 0.0f));
  box->button = block->AddComponent<CUI_UGUIButton>();
  block->SetActive(false);
  box->Block = block;
  GameObject* spinner = Node("Spinner", block->transform(), {80.0f, 80.0f}, {0.0f, 0.0f});
  Fill(spinner, Color(1.0f, 1.0f, 1.0f, 0.8f));
  return box;
}

CUI_AnnouncementBox* CUI_BuiltinBoxes::NewAnnouncementBox(engine::Transform* parent) {
  GameObject* root = Node("CUI_AnnouncementBox", parent, {1280.0f, 80.0f}, {0.0f, 280.0f});
  root->SetActive(false);
  Fill(root, Color(0.0f, 0.0f, 0.0f, 0.6f));
  auto* box = root->AddComponent<CUI_AnnouncementBox>();
  GameObject* viewPort = Node("ViewPort", root->transform(), {1100.0f, 60.0f}, {-40.0f, 0.0f});
  box->Message = Label(Node("Message", viewPort->transform(), {1100.0f, 60.0f}, {0.0f, 0.0f}), "", 36.0f, Color::white());
  box->Exit = Button("Exit", root->transform(), {580.0f, 0.0f}, Color(0.5f, 0.2f, 0.2f, 1.0f), "X");
  return box;
}
