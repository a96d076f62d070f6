/*
 * Checks object templates from YAML text to live objects: a text is parsed, instantiated, and the
 * new tree compared with what was written. Label and Panel are components registered for these
 * tests, and their fields range over numbers, an enumeration, vectors, nested records, lists, an
 * asset id and object references. The kBox text feeds both the instantiation test and the live
 * clone test, so a change to it moves the expectations of both. The other tests cover refused
 * texts and their messages, templates held in data assets, scenes that build their roots, and the
 * size and depth limits of the YAML reader.
 */
#include "engine/assets/ObjectTemplate.h"

#include <gtest/gtest.h>

#include "engine/app/Resources.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/assets/SceneAsset.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"

namespace {

using namespace engine;

// The values leave a gap at 1, so a reader that took a member's position for its value would turn
// Angry into 1 and fail the comparison in the instantiation test.
enum class EMood : int32_t { Calm = 0, Angry = 2 };

class Label : public MonoBehaviour {
 public:
  std::string text;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Label, text)}; }
};

// A nested record with references of its own, as a transition's entries hold them.
struct Reward {
  std::string item;
  // Stays 0 when an entry leaves it out, as the gem reward in kBox does.
  int32_t count = 0;
  // The text gives an object's path, and the reference ends at the Label on that object: Body/Text
  // in the gem reward binds to the component, not to the object. Left out, as in the gold reward,
  // it stays null.
  Ref<Label> shownBy;
  // An empty path is a null entry that keeps its place: ["", Body] gives two marks, null and then
  // Body's transform.
  std::vector<Ref<Transform>> marks;
  // Keys in the text are matched against this list, so a member missing from it cannot be set by a
  // template: weight in a reward is refused as no such field.
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Reward, item), CLIENT_FIELD(Reward, count), CLIENT_FIELD(Reward, shownBy),
                             CLIENT_FIELD(Reward, marks)};
  }
};

// Sees its references bound when it wakes.
class Panel : public MonoBehaviour {
 public:
  int32_t amount = 0;
  float speed = 1.0f;
  EMood mood = EMood::Calm;
  Vector3 offset;
  Color tint = Color::white();
  std::vector<Reward> rewards;
  Ref<GameObject> self;
  Ref<Label> label;
  Ref<Transform> anchor;
  std::vector<Ref<GameObject>> slots;
  AssetRef<SpriteAsset> icon;
  // Copies of the panel share this record, so no reference may stand in it.
  std::shared_ptr<Reward> shared;
  // Not listed in Fields(), so a template's text cannot set it. Awake assigns it outright, which
  // overwrites whatever value a copied panel might start with.
  bool labelSeenOnAwake = false;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Panel, amount), CLIENT_FIELD(Panel, speed), CLIENT_FIELD(Panel, mood),
                      CLIENT_FIELD(Panel, offset), CLIENT_FIELD(Panel, tint), CLIENT_FIELD(Panel, rewards),
                      CLIENT_FIELD(Panel, self), CLIENT_FIELD(Panel, label), CLIENT_FIELD(Panel, anchor),
                      CLIENT_FIELD(Panel, slots), CLIENT_FIELD(Panel, icon), CLIENT_FIELD(Panel, shared)};
  }

 protected:
  // The null test comes first, so an unbound label gives false instead of a null access. The flag
  // turns true only if the reference is bound and the Label it points at already holds its text
  // from kBox, so it checks both steps against the moment of waking.
  void Awake() override { labelSeenOnAwake = label && label->text == "hello"; }
};

}  // namespace

// Lets a template give the mood by name: Angry reads as 2, while Sad, which is not listed, is
// refused.
CLIENT_ENUM(EMood, Calm, Angry);
// The registered name is what the type key of a template must match; an unregistered one is
// refused as unknown, as the Missing case expects.
CLIENT_REGISTER_COMPONENT(Label);
CLIENT_REGISTER_COMPONENT(Panel);

namespace {

// Three objects, depth first: Box, Body, Text. Paths start below the root, so Text is Body/Text
// and not Box/Body/Text, and a lone point is Box itself. Body is inactive, so the tests also show
// that references and Find reach into an inactive branch.
constexpr const char* kBox = R"(
name: Box
layer: 5
tag: Popup
rect: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [10, 20], anchoredPosition: [3, 4]}
components:
  - type: Panel
    fields:
      amount: 7
      speed: 2.5
      mood: Angry
      offset: [1, 2, 3]
      tint: [1, 0, 0]
      rewards: [{item: gold, count: 10, marks: ["", Body]}, {item: gem, shownBy: Body/Text}]
      self: .
      label: Body/Text
      anchor: Body
      slots: [Body, "", Body/Text]
      icon: ui/coin
children:
  - name: Body
    active: false
    transform: {position: [5, 6, 7], scale: [2, 2, 2]}
    children:
      - name: Text
        components: [{type: Label, fields: {text: hello}}]
)";

class ObjectTemplateTest : public engine::testing::EngineFixture {};

TEST_F(ObjectTemplateTest, InstantiateBuildsTheTreeAndBindsReferencesToTheNewObjects) {
  std::string error;
  auto tpl = ObjectTemplate::Parse("box", kBox, "box.yaml", error);
  ASSERT_TRUE(tpl) << error;
  EXPECT_EQ(tpl->nodes().size(), 3u);
  // The object paths in kBox, such as Body/Text, must not be counted as asset ids; ui/coin is the
  // one id it names.
  EXPECT_EQ(tpl->assetIds(), std::vector<std::string>{"ui/coin"});

  // Both instances exist before either is checked, so a reference bound to the wrong copy would
  // show in the loop below.
  GameObject* a = tpl->Instantiate();
  GameObject* b = tpl->Instantiate();
  ASSERT_TRUE(a && b);
  for (GameObject* root : {a, b}) {
    auto* rt = dynamic_cast<RectTransform*>(root->transform());
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->sizeDelta(), Vector2(10, 20));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(3, 4));
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(root->tag(), "Popup");
    EXPECT_TRUE(root->activeInHierarchy());
    Transform* body = root->transform()->Find("Body");
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->gameObject()->activeSelf());
    EXPECT_EQ(body->localPosition(), Vector3(5, 6, 7));
    EXPECT_EQ(body->localScale(), Vector3(2, 2, 2));
    Transform* text = root->transform()->Find("Body/Text");
    ASSERT_TRUE(text);

    auto* panel = root->GetComponent<Panel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->amount, 7);
    EXPECT_FLOAT_EQ(panel->speed, 2.5f);
    EXPECT_EQ(panel->mood, EMood::Angry);
    EXPECT_EQ(panel->offset, Vector3(1, 2, 3));
    // The text gives three numbers for the tint; alpha is expected to be 1.
    EXPECT_EQ(panel->tint, Color(1, 0, 0, 1));
    ASSERT_EQ(panel->rewards.size(), 2u);
    EXPECT_EQ(panel->rewards[0].item, "gold");
    EXPECT_EQ(panel->rewards[0].count, 10);
    EXPECT_EQ(panel->rewards[1].count, 0);
    EXPECT_EQ(panel->rewards[0].shownBy.Get(), nullptr);
    ASSERT_EQ(panel->rewards[0].marks.size(), 2u);
    EXPECT_EQ(panel->rewards[0].marks[0].Get(), nullptr);
    EXPECT_EQ(panel->rewards[0].marks[1].Get(), body);
    EXPECT_EQ(panel->rewards[1].shownBy.Get(), text->gameObject()->GetComponent<Label>());
    EXPECT_EQ(panel->icon.id, "ui/coin");
    // References point into this very tree, never at the other copy.
    EXPECT_EQ(panel->self.Get(), root);
    EXPECT_EQ(panel->label.Get(), text->gameObject()->GetComponent<Label>());
    EXPECT_EQ(panel->anchor.Get(), body);
    ASSERT_EQ(panel->slots.size(), 3u);
    EXPECT_EQ(panel->slots[0].Get(), body->gameObject());
    EXPECT_EQ(panel->slots[1].Get(), nullptr);
    EXPECT_EQ(panel->slots[2].Get(), text->gameObject());
    EXPECT_TRUE(panel->labelSeenOnAwake);
  }
  EXPECT_NE(a->GetComponent<Panel>()->label.Get(), b->GetComponent<Panel>()->label.Get());
}

TEST_F(ObjectTemplateTest, CloningALiveTreeRemapsReferencesInsideIt) {
  std::string error;
  auto tpl = ObjectTemplate::Parse("box", kBox, "box.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* original = tpl->Instantiate();
  GameObject* outside = GameObject::Create("Outside");
  // Slot 1 was null from the empty path in kBox. Pointing it outside the tree gives the clone one
  // reference to keep beside those it must remap.
  original->GetComponent<Panel>()->slots[1] = Ref<GameObject>(outside);

  // The source here is a live tree, not template nodes, so each reference inside it has to move
  // from the original's object to its counterpart in the clone.
  GameObject* clone = Object::Instantiate(original);
  auto* panel = clone->GetComponent<Panel>();
  ASSERT_TRUE(panel) << "registered components are copied without a clone hook of their own";
  EXPECT_EQ(panel->amount, 7);
  EXPECT_EQ(panel->self.Get(), clone);
  EXPECT_EQ(panel->label.Get(), clone->transform()->Find("Body/Text")->gameObject()->GetComponent<Label>());
  EXPECT_EQ(panel->anchor.Get(), clone->transform()->Find("Body"));
  EXPECT_EQ(panel->slots[0].Get(), clone->transform()->Find("Body")->gameObject());
  EXPECT_EQ(panel->slots[1].Get(), outside) << "a reference outside the tree stays";
  EXPECT_EQ(panel->rewards[0].marks[1].Get(), clone->transform()->Find("Body"));
  EXPECT_EQ(panel->rewards[1].shownBy.Get(), panel->label.Get());
  EXPECT_TRUE(panel->labelSeenOnAwake);
}

TEST_F(ObjectTemplateTest, InstantiateUnderAParentAndInactiveRoot) {
  std::string error;
  // The name in the text wins over the asset name "t" passed to Parse.
  auto tpl = ObjectTemplate::Parse("t", "name: Item\nactive: false\ncomponents: [{type: Label}]\n", "t.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* parent = GameObject::Create("Parent");
  GameObject* go = tpl->Instantiate(parent->transform());
  EXPECT_EQ(go->transform()->parent(), parent->transform());
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(go->name(), "Item");
}

TEST_F(ObjectTemplateTest, BadTemplatesNameFileObjectAndField) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each case pairs a text that must be refused with the start of its message: file, object path
  // from the root's name, then the field. List positions count from 0, so the X in slots: [., X]
  // is reported as slots[1].
  const Case cases[] = {
      {"name: R\ncomponents: [{type: Missing}]", "t.yaml: R: unknown component type \"Missing\""},
      {"name: R\ncomponents: [{type: Label, fields: {colour: red}}]", "t.yaml: R: Label.colour: no such field"},
      {"name: R\nchildren: [{name: A, components: [{type: Panel, fields: {amount: many}}]}]",
       "t.yaml: R/A: Panel.amount: expected a whole number in range"},
      {"name: R\ncomponents: [{type: Panel, fields: {rewards: [{item: x, count: [1]}]}}]",
       "t.yaml: R: Panel.rewards[0].count: expected a whole number in range"},
      {"name: R\ncomponents: [{type: Panel, fields: {rewards: [{weight: 1}]}}]",
       "t.yaml: R: Panel.rewards[0].weight: no such field"},
      {"name: R\ncomponents: [{type: Panel, fields: {mood: Sad}}]",
       "t.yaml: R: Panel.mood: not a member name or number of the enumeration"},
      {"name: R\ncomponents: [{type: Panel, fields: {label: Nowhere}}]",
       "t.yaml: R: Panel.label: no object at \"Nowhere\" in the tree"},
      {"name: R\ncomponents: [{type: Panel, fields: {slots: [., X]}}]",
       "t.yaml: R: Panel.slots[1]: no object at \"X\" in the tree"},
      {"name: R\ncomponents: [{type: Panel, fields: {rewards: [{}, {shownBy: Nowhere}]}}]",
       "t.yaml: R: Panel.rewards[1].shownBy: no object at \"Nowhere\" in the tree"},
      {"name: R\ncomponents: [{type: Panel, fields: {rewards: [{marks: [., X]}]}}]",
       "t.yaml: R: Panel.rewards[0].marks[1]: no object at \"X\" in the tree"},
      {"name: R\ncomponents: [{type: Panel, fields: {shared: {shownBy: .}}}]",
       "t.yaml: R: Panel.shared.shownBy: an object reference may only stand in a component's fields, outside shared"},
      {"name: R\ncomponents: [{type: Panel, fields: {offset: [1, 2]}}]",
       "t.yaml: R: Panel.offset: expected a list of 3 numbers"},
      {"name: R\ntransform: {position: [1, x, 3]}", "t.yaml: R: transform.position[1]: expected a number"},
      {"name: R\nchildren: [{active: true}]", "t.yaml: R: a child without a name"},
      {"name: R\ncolour: blue", "t.yaml: R: colour: no such key"},
      {"name: R\nlayer: 40", "t.yaml: R: layer: expected a whole number from 0 to 31"},
      {"name: [unclosed", "t.yaml: line 1"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so a message left by an earlier case cannot satisfy a later one.
    std::string error;
    EXPECT_FALSE(ObjectTemplate::Parse("t", c.text, "t.yaml", error)) << c.text;
    EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << c.text;
  }
}

TEST_F(ObjectTemplateTest, BuiltInResourcesHoldTemplatesAsText) {
  auto part = [](std::string text) { return std::make_shared<TextAsset>(TextAsset{"t", std::move(text)}); };
  // The null part ahead of the text must not stop the template from being found.
  DataAsset asset{"Item", {nullptr, part("name: Item\ncomponents: [{type: Label, fields: {text: hi}}]\n")}};
  auto tpl = ObjectTemplate::FromDataAsset(asset);
  ASSERT_TRUE(tpl);
  GameObject* go = tpl->Instantiate();
  ASSERT_TRUE(go);
  EXPECT_EQ(go->name(), "Item");
  EXPECT_EQ(go->GetComponent<Label>()->text, "hi");

  // No text, or a text the reader refuses: nothing, with the reason in the log.
  for (const DataAsset& bad : {DataAsset{"Empty", {}}, DataAsset{"Bad", {part("components: [{type: Nowhere}]\n")}}}) {
    // A new capture for each asset, so the name looked for below must come from that asset's own
    // failure.
    LogCapture log;
    EXPECT_FALSE(ObjectTemplate::FromDataAsset(bad)) << bad.name;
    EXPECT_TRUE(log.Contains(bad.name)) << bad.name;
  }
}

TEST_F(ObjectTemplateTest, SceneBuildsItsRootsIntoTheSceneBeingLoaded) {
  std::string error;
  auto scene = SceneAsset::Parse("Title", R"(
objects:
  - name: Camera
  - name: Canvas
    rect: {sizeDelta: [1080, 1920]}
    children: [{name: Label, components: [{type: Label, fields: {text: hi}}]}]
)",
                                 "Title.yaml", error);
  ASSERT_TRUE(scene) << error;
  ASSERT_EQ(scene->roots().size(), 2u);
  // The callback holds the scene asset by shared pointer, so the asset lives as long as the
  // registered callback does.
  SceneManager::RegisterScene("Title", [scene](Scene) { scene->Build(); });
  SceneManager::LoadScene("Title");
  Step();
  Scene loaded = SceneManager::GetSceneByName("Title");
  ASSERT_TRUE(loaded.isLoaded());
  GameObject* canvas = GameObject::Find("Canvas");
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->scene().handle(), loaded.handle());
  EXPECT_EQ(canvas->transform()->Find("Label")->gameObject()->GetComponent<Label>()->text, "hi");

  // A template's root may go unnamed because the asset's name stands in; a scene's root may not.
  // Having no name to build a path from, the error gives its index instead.
  EXPECT_FALSE(SceneAsset::Parse("Bad", "objects: [{components: []}]", "Bad.yaml", error));
  EXPECT_EQ(error, "Bad.yaml: objects[0]: a root object without a name");
}

}  // namespace

namespace {

TEST(DataNodeTest, TextsThatWouldGrowWithoutBoundAreRefused) {
  // Each level names the one before it ten times: a few lines stand for 10^9 values.
  std::string text = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  // Writes a1 to a8, each a list of ten aliases to the level before. The limit is passed well
  // before the end: a5 alone stands for 10^6 scalars, besides the lists that hold them.
  for (int i = 1; i < 9; ++i) {
    std::string prev = "*a" + std::to_string(i - 1);
    text += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [" + prev;
    for (int k = 0; k < 9; ++k) text += ", " + prev;
    text += "]\n";
  }
  engine::DataNode node;
  std::string error;
  EXPECT_FALSE(engine::DataNode::ParseYaml(text, node, error));
  EXPECT_EQ(error, "more than 1000000 values");
  // A hundred nested lists are few values but far more than 64 levels, so this reaches the depth
  // limit and not the count.
  EXPECT_FALSE(engine::DataNode::ParseYaml(std::string(100, '[') + std::string(100, ']'), node, error));
  EXPECT_EQ(error, "nested deeper than 64 levels");
  // JSON in this form is also valid YAML flow style, so the same reader must take it, quoted keys
  // included.
  ASSERT_TRUE(engine::DataNode::ParseYaml(R"({"a": [1, "two", null], "b": {"c": true}})", node, error)) << error;
  EXPECT_EQ(node.Find("a")->items()[1].text(), "two");
  EXPECT_TRUE(node.Find("a")->items()[2].IsNull());
  bool b = false;
  // AsBool reports whether the value could be read and puts the value itself in b, so both are
  // checked; b starts false so that a call that leaves it alone fails the test.
  EXPECT_TRUE(node.Find("b")->Find("c")->AsBool(b) && b);
}

}  // namespace
