/*
 * Checks the object model from the outside: the order of lifecycle hooks, destruction, queries,
 * cloning, the transform hierarchy and the lists kept by type. Helper behaviours write each hook
 * they receive into one shared event log, and a test acts, steps frames and compares what Take
 * returns with the expected list. Many tests run a table of cases in which each case starts from
 * the state the one before it left, so reordering or removing a case changes what later ones must
 * expect. The transform tests instead compare positions, rotations and scales with values worked
 * out by hand or composed afresh from the locals.
 */
#include "engine/object/GameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "engine/object/HierarchyChanges.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/ObjectsOfType.h"
#include "engine/object/RectTransform.h"
#include "engine/base/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/object/Transform.h"

namespace engine {
namespace {

// Shared by the helper behaviours of all tests here, since hooks have no other way to reach the
// test body. SetUp clears it, so events left by one test do not leak into the next.
std::vector<std::string> g_events;

// Records every hook it receives as "<object name>.<hook>".
class Recorder : public Cloneable<Recorder, MonoBehaviour> {
 public:
  // The name is read when the hook runs, so a clone reports its own name, such as "tpl(Clone)".
  // The "?" covers a component without an object.
  std::string Label() const { return gameObject() ? gameObject()->name() : std::string("?"); }
  int value = 0;

 protected:
  void Awake() override { g_events.push_back(Label() + ".Awake"); }
  void OnEnable() override { g_events.push_back(Label() + ".OnEnable"); }
  void Start() override { g_events.push_back(Label() + ".Start"); }
  void Update() override { g_events.push_back(Label() + ".Update"); }
  void LateUpdate() override { g_events.push_back(Label() + ".LateUpdate"); }
  void OnDisable() override { g_events.push_back(Label() + ".OnDisable"); }
  void OnDestroy() override { g_events.push_back(Label() + ".OnDestroy"); }
};

// Fills no hook and, unlike Recorder, does not go through Cloneable. Tests use it as a behaviour
// with nothing to update, as a type to search for, and as a component that Instantiate leaves out
// of the copy.
class Plain : public MonoBehaviour {};

class ObjectModelTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g_events.clear();
  }
  // Empties the log as it returns it, so each expectation covers only the events since the
  // previous Take. A bare call throws away events a test does not care about.
  std::vector<std::string> Take() { return std::exchange(g_events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(ObjectModelTest, LifecycleHooksRunInEngineOrder) {
  GameObject* a = GameObject::Create("a");
  Recorder* r = a->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Events{"a.Awake", "a.OnEnable"})) << "hooks of creation run inside AddComponent";

  struct Case {
    const char* what;
    std::function<void()> act;
    Events expected;
  };
  std::vector<Case> cases = {
      {"first frame starts then updates", [&] { Step(); }, {"a.Start", "a.Update", "a.LateUpdate"}},
      {"later frames only update", [&] { Step(); }, {"a.Update", "a.LateUpdate"}},
      {"disable the component", [&] { r->enabled(false); }, {"a.OnDisable"}},
      {"a disabled component is not updated", [&] { Step(); }, {}},
      {"enable it again", [&] { r->enabled(true); }, {"a.OnEnable"}},
      {"deactivate the object", [&] { a->SetActive(false); }, {"a.OnDisable"}},
      {"an inactive object is not updated", [&] { Step(); }, {}},
      {"reactivate: no second Awake", [&] { a->SetActive(true); }, {"a.OnEnable"}},
      {"no second Start", [&] { Step(); }, {"a.Update", "a.LateUpdate"}},
      {"destroy waits for the end of the frame", [&] { Object::Destroy(a); }, {}},
      {"the frame still updates it, then destroys it",
       [&] { Step(); },
       {"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}},
      {"nothing after destruction", [&] { Step(); }, {}},
  };
  // The cases share a and r and run in order. For example, "no second Start" means something only
  // because the first case already started r. After the destroy case r points to a destroyed
  // component, so the last case only steps a frame.
  for (auto& c : cases) {
    c.act();
    EXPECT_EQ(Take(), c.expected) << c.what;
  }
}

// Records its Start and its Update, and runs an action of the test from each.
class Actor : public MonoBehaviour {
 public:
  // Either action may stay empty; Run then only records the hook.
  std::function<void()> onStart;
  std::function<void()> onUpdate;

 protected:
  void Start() override { Run(".Start", onStart); }
  void Update() override { Run(".Update", onUpdate); }

 private:
  void Run(const char* hook, const std::function<void()>& action) {
    // The event is recorded before the action runs, so the log keeps the order of the calls even
    // when the action creates, switches or destroys other behaviours.
    g_events.push_back(gameObject()->name() + hook);
    if (action) action();
  }
};

// The events of the hooks of one kind, the others dropped.
Events Only(const std::string& hook, Events events) {
  // The hook is passed with its leading dot. With ".Update" the event "a.Update" is kept and
  // "a.LateUpdate" is dropped, because the latter has no dot right before "Update".
  std::erase_if(events, [&](const std::string& e) { return !e.ends_with(hook); });
  return events;
}

// Behaviours start in the order they were made, each once, on the first frame its object is
// active: one made by a Start that frame starts in it, one switched on by a Start after the walk
// passed it starts on the next frame, one destroyed before its frame never starts.
TEST_F(ObjectModelTest, BehavioursStartOnceInTheOrderTheyWereMade) {
  std::map<std::string, GameObject*> objects;
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) objects[name] = GameObject::Create(name);
  objects["b"]->SetActive(false);
  objects["d"]->SetActive(false);
  objects["a"]->AddComponent<Actor>();
  objects["b"]->AddComponent<Actor>();
  auto* c = objects["c"]->AddComponent<Actor>();
  objects["d"]->AddComponent<Actor>();
  auto* e = objects["e"]->AddComponent<Actor>();
  objects["f"]->AddComponent<Actor>();
  // Actors are added in the order a, b, c, d, e, f, with b and d inactive and e destroyed before
  // the first frame. That frame starts a and c; c's Start then wakes b, already passed, and makes
  // g at the end of the order. So it goes on with f and g, and b waits for the next frame.
  c->onStart = [&] {
    objects["b"]->SetActive(true);  // before c in the order: its turn has passed this frame
    GameObject::Create("g")->AddComponent<Actor>();
  };
  Object::DestroyImmediate(e);
  e = nullptr;
  struct Case {
    const char* what;
    std::function<void()> act;
    Events expected;
  };
  const Case cases[] = {
      {"the first frame", [&] { Step(); }, {"a.Start", "c.Start", "f.Start", "g.Start"}},
      {"b, switched on by c's Start", [&] { Step(); }, {"b.Start"}},
      {"nothing started twice", [&] { Step(); }, {}},
      {"d, switched on, then a new one", [&] {
         // d has been waiting since before the first frame, so it starts ahead of h although it is
         // activated only just before h is made.
         objects["d"]->SetActive(true);
         GameObject::Create("h")->AddComponent<Actor>();
         Step();
       }, {"d.Start", "h.Start"}},
      {"one destroyed before its frame", [&] {
         auto* i = GameObject::Create("i")->AddComponent<Actor>();
         GameObject::Create("j")->AddComponent<Actor>();
         // i is already awake here and would start before j in the coming Step. Destroying its
         // object first must take it out of the waiting behaviours without disturbing j.
         Object::DestroyImmediate(i->gameObject());
         Step();
       }, {"j.Start"}},
  };
  for (const Case& k : cases) {
    k.act();
    EXPECT_EQ(Only(".Start", Take()), k.expected) << k.what;
  }
}

// Each frame updates the running behaviours in the order they were made, those with empty
// updates among them changing nothing: one made by an Update is updated from the next frame, one
// destroyed by an earlier one's Update is not updated, one switched off is passed by.
TEST_F(ObjectModelTest, BehavioursUpdateInTheOrderTheyWereMadeWhateverTheFrameDoes) {
  std::map<std::string, Actor*> actors;
  for (const char* name : {"a", "b", "c", "d"}) {
    GameObject* go = GameObject::Create(name);
    // Puts a behaviour with empty hooks in front of every Actor, so the walk has to pass over it
    // without losing the order of its neighbours. The Recorder on the "-late" object adds a
    // LateUpdate to the expected lists, which Actor does not record.
    go->AddComponent<Plain>();  // no Update of its own
    actors[name] = go->AddComponent<Actor>();
    GameObject::Create(std::string(name) + "-late")->AddComponent<Recorder>();
  }
  // Runs the first frame and drops its events, so the Start hooks of the initial behaviours are
  // out of the way before the cases begin.
  Step();
  Take();
  struct Case {
    const char* what;
    std::function<void()> before;
    Events expected;
  };
  // All Update hooks of a frame come before the first LateUpdate, and each of the two passes
  // follows the order of creation. That is why "a-late.LateUpdate" stands after "d-late.Update" in
  // the steady frame, not right after "a-late.Update".
  const Case cases[] = {
      {"a steady frame", [] {}, {"a.Update", "a-late.Update", "b.Update", "b-late.Update", "c.Update", "c-late.Update",
                                 "d.Update", "d-late.Update", "a-late.LateUpdate", "b-late.LateUpdate",
                                 "c-late.LateUpdate", "d-late.LateUpdate"}},
      {"a makes e and destroys c", [&] {
         actors["a"]->onUpdate = [&] {
           actors["a"]->onUpdate = nullptr;
           actors["e"] = GameObject::Create("e")->AddComponent<Actor>();
           Object::DestroyImmediate(actors["c"]->gameObject());
         };
         // Leaves c-late as the only Recorder still updated, which keeps the later lists short.
         // Find returns active objects only, so each of these must still be active when it is
         // looked up.
         for (const char* late : {"a-late", "b-late", "d-late"}) GameObject::Find(late)->SetActive(false);
       }, {"a.Update", "b.Update", "c-late.Update", "d.Update", "c-late.LateUpdate"}},
      {"e from the next frame", [] {}, {"a.Update", "b.Update", "c-late.Update", "d.Update", "e.Update", "c-late.LateUpdate"}},
      {"b switched off", [&] { actors["b"]->enabled(false); }, {"a.Update", "c-late.Update", "d.Update", "e.Update", "c-late.LateUpdate"}},
  };
  for (const Case& k : cases) {
    k.before();
    Step();
    Events got = Take();
    // Switching objects off and making new ones also logs OnDisable and Start. Those are dropped
    // here, because this test is only about the order within the two update passes.
    std::erase_if(got, [](const std::string& e) { return !e.ends_with(".Update") && !e.ends_with(".LateUpdate"); });
    EXPECT_EQ(got, k.expected) << k.what;
  }
}

// A frame that follows frames in which nothing was switched calls the same behaviours as a walk
// of every behaviour would, whatever its own updates switch on or off before or after them and
// whatever was switched between frames, by the engine's hooks or by a behaviour's own setter.
TEST_F(ObjectModelTest, UpdatesAfterSteadyFramesFollowWhatIsSwitchedDuringAndBetweenThem) {
  // Switching it tells the registry nothing: only the enabled setter itself sees the change.
  struct QuietSwitch : Actor {
    void EnabledChanged(bool) override {}
  };
  std::map<std::string, Actor*> actors;
  // The order of this list is the update order that every case below relies on: a, q, b, x, c, y,
  // d. The map itself sorts by name and has no part in it.
  for (const char* name : {"a", "q", "b", "x", "c", "y", "d"})
    actors[name] = std::string(name) == "q" ? GameObject::Create(name)->AddComponent<QuietSwitch>()
                                            : GameObject::Create(name)->AddComponent<Actor>();
  // Behaviours that never run, for the frame to pass by.
  for (int i = 0; i < 20; ++i) {
    GameObject* idle = GameObject::Create("idle");
    idle->SetActive(false);
    idle->AddComponent<Actor>();
  }
  // Everything starts in this frame, and only then are x, y and q switched off in three different
  // ways: through the object, through the component, and through a component that reports nothing.
  // The two steady frames that follow let the registry settle on a, b, c and d before the cases
  // change anything.
  Step();
  actors["x"]->gameObject()->SetActive(false);
  actors["y"]->enabled(false);
  actors["q"]->enabled(false);
  StepFrames(2);
  Take();
  // Makes the named actor run the given act in its next Update only. The act therefore happens in
  // the middle of the walk, at that actor's place in the order, and the following frame is
  // undisturbed.
  const auto once = [&](const char* who, std::function<void()> act) {
    actors[who]->onUpdate = [&actors, who, act] {
      // Clearing the hook destroys this very function and what it holds: the act is taken out first.
      const std::function<void()> run = act;
      actors[who]->onUpdate = nullptr;
      run();
    };
  };
  struct Case {
    const char* what;
    std::function<void()> before;
    Events expected;
  };
  // A switch made during the walk counts at once for behaviours still ahead and from the next
  // frame for those already passed. When d switches a off and c on, a has run and c's turn is
  // gone, so the frame still reads a, b, y, d; the next one reads b, c, y, d. The state carries
  // over from case to case.
  const Case cases[] = {
      {"a steady frame", [] {}, {"a.Update", "b.Update", "c.Update", "d.Update"}},
      {"b switches y on and c off, both after it",
       [&] { once("b", [&] { actors["y"]->enabled(true), actors["c"]->enabled(false); }); },
       {"a.Update", "b.Update", "y.Update", "d.Update"}},
      {"the frame after", [] {}, {"a.Update", "b.Update", "y.Update", "d.Update"}},
      {"d switches a off and c on, both before it",
       [&] { once("d", [&] { actors["a"]->enabled(false), actors["c"]->enabled(true); }); },
       {"a.Update", "b.Update", "y.Update", "d.Update"}},
      {"the frame after", [] {}, {"b.Update", "c.Update", "y.Update", "d.Update"}},
      {"b activates x's object", [&] { once("b", [&] { actors["x"]->gameObject()->SetActive(true); }); },
       {"b.Update", "x.Update", "c.Update", "y.Update", "d.Update"}},
      {"a steady frame again", [] {}, {"b.Update", "x.Update", "c.Update", "y.Update", "d.Update"}},
      {"q switched on between frames", [&] { actors["q"]->enabled(true); },
       {"q.Update", "b.Update", "x.Update", "c.Update", "y.Update", "d.Update"}},
      {"c destroys y's object", [&] { once("c", [&] { Object::DestroyImmediate(actors["y"]->gameObject()); }); },
       {"q.Update", "b.Update", "x.Update", "c.Update", "d.Update"}},
      {"the frame after", [] {}, {"q.Update", "b.Update", "x.Update", "c.Update", "d.Update"}},
  };
  for (const Case& k : cases) {
    k.before();
    Step();
    // The filter drops the Start events of behaviours that run for the first time, such as x in
    // the frame in which b activates its object.
    EXPECT_EQ(Only(".Update", Take()), k.expected) << k.what;
  }
}

TEST_F(ObjectModelTest, InactiveObjectsWakeOnFirstActivationAndChildrenFollowParents) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform());
  // The parent is switched off before the recorders are added, so neither gets Awake on being
  // added. The child keeps its own flag set and is inactive only through its parent, which is the
  // difference between activeSelf and activeInHierarchy.
  parent->SetActive(false);
  parent->AddComponent<Recorder>();
  child->AddComponent<Recorder>();
  EXPECT_EQ(Take(), Events{}) << "no hooks on an inactive object";
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());

  parent->SetActive(true);
  // Each object gets Awake and OnEnable together before its children are reached; the walk does
  // not wake the whole tree first and enable it afterwards.
  EXPECT_EQ(Take(), (Events{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  child->SetActive(false);
  EXPECT_EQ(Take(), (Events{"c.OnDisable"}));
  // The child was switched off by its own flag just before, so turning the parent off and on again
  // must not touch it. The parent gets no second Awake either.
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Events{"p.OnDisable", "p.OnEnable"})) << "an inactive child stays out";

  // A component that was never awakened gets no OnDestroy.
  GameObject* sleeper = GameObject::Create("s");
  sleeper->SetActive(false);
  sleeper->AddComponent<Recorder>();
  Object::DestroyImmediate(sleeper);
  EXPECT_EQ(Take(), Events{});
}

TEST_F(ObjectModelTest, ComponentAddedFromAwakeGetsEachHookOnce) {
  struct Adder : MonoBehaviour {
    // The Recorder is added while activation is still going through the object's components. It
    // could be woken both by AddComponent and by that walk, and the expected list allows one Awake
    // and one OnEnable.
    void Awake() override { gameObject()->AddComponent<Recorder>(); }
  };
  GameObject* go = GameObject::Create("g");
  go->SetActive(false);
  go->AddComponent<Adder>();
  go->SetActive(true);
  EXPECT_EQ(Take(), (Events{"g.Awake", "g.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (Events{"g.Start", "g.Update", "g.LateUpdate"}));
}

TEST_F(ObjectModelTest, ComponentAddedDuringAFrameStartsInTheNextFrame) {
  struct Spawner : MonoBehaviour {
    bool done = false;
    void Update() override {
      // Without this guard the spawner would make another Recorder in every frame, and the second
      // Step would log more than the hooks of the first one.
      if (done) return;
      done = true;
      GameObject::Create("late")->AddComponent<Recorder>();
    }
  };
  GameObject::Create("spawner")->AddComponent<Spawner>();
  Step();
  // Awake and OnEnable run inside AddComponent, so they appear in the frame that created the
  // component. Start has to wait, because the new behaviour was made during the update pass.
  EXPECT_EQ(Take(), (Events{"late.Awake", "late.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (Events{"late.Start", "late.Update", "late.LateUpdate"}));
}

// The frame loop passes by behaviours that keep the update hooks empty, and keeps calling every
// hook that a class or one of its bases fills, in the order the behaviours were added, whether
// the behaviour was switched off and on again or its object was inactive for a while.
TEST_F(ObjectModelTest, EveryFilledUpdateHookRunsEachFrameBesideBehavioursThatKeepThemEmpty) {
  struct OnlyLate : MonoBehaviour {
    void LateUpdate() override { g_events.push_back(gameObject()->name() + ".LateUpdate"); }
  };
  struct OnlyUpdate : MonoBehaviour {
    void Update() override { g_events.push_back(gameObject()->name() + ".Update"); }
  };
  // Inherits Update without overriding it. A check that looked only at the class itself, and not
  // at its bases, would take the hook for empty and pass this behaviour by.
  struct FromItsBase : OnlyUpdate {};
  GameObject* plain = GameObject::Create("plain");
  plain->AddComponent<Plain>();
  GameObject::Create("late")->AddComponent<OnlyLate>();
  GameObject::Create("update")->AddComponent<OnlyUpdate>();
  auto* based = GameObject::Create("based")->AddComponent<FromItsBase>();
  GameObject* sleeper = GameObject::Create("sleeper");
  sleeper->AddComponent<OnlyUpdate>();
  sleeper->SetActive(false);
  // "late" was created before "update" and "based" but comes last, because the LateUpdate pass
  // follows the whole Update pass.
  const Events everyone{"update.Update", "based.Update", "late.LateUpdate"};
  for (int frame = 0; frame < 3; ++frame) {
    Step();
    EXPECT_EQ(Take(), everyone) << "frame " << frame;
  }
  based->enabled(false);
  Step();
  EXPECT_EQ(Take(), (Events{"update.Update", "late.LateUpdate"}));
  // Switching back on must not move a behaviour to the end of the order. based was made before
  // sleeper and is expected ahead of it again, although both return between the same two frames.
  based->enabled(true);
  sleeper->SetActive(true);
  for (int frame = 0; frame < 2; ++frame) {
    Step();
    EXPECT_EQ(Take(), (Events{"update.Update", "based.Update", "sleeper.Update", "late.LateUpdate"})) << "frame " << frame;
  }
}

TEST_F(ObjectModelTest, WeakHandleReadsNullOnceTheObjectIsDestroyed) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(root->transform());
  Recorder* onChild = child->AddComponent<Recorder>();
  Ref<GameObject> rootRef(root), childRef(child);
  Ref<Recorder> compRef(onChild);
  // A handle to a derived type converts to a handle to its base, and both must read null once the
  // component is gone.
  Ref<MonoBehaviour> baseRef = compRef;

  // Destroy only marks the object; the destruction happens at the end of the next Step. Until then
  // root may still be used directly, as the IsPendingDestroy check does, and afterwards only the
  // handles may be read.
  Object::Destroy(root);
  EXPECT_TRUE(rootRef) << "still alive until the end of the frame";
  EXPECT_TRUE(root->IsPendingDestroy());
  Step();
  EXPECT_FALSE(rootRef);
  EXPECT_EQ(rootRef.Get(), nullptr);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(compRef);
  EXPECT_FALSE(baseRef);
  EXPECT_TRUE(compRef == nullptr);

  // A destroyed component leaves its object alive.
  GameObject* holder = GameObject::Create("holder");
  Ref<Recorder> lone(holder->AddComponent<Recorder>());
  Object::DestroyImmediate(lone.Get());
  EXPECT_FALSE(lone);
  EXPECT_EQ(holder->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(holder->transform(), nullptr);
}

TEST_F(ObjectModelTest, DelayedDestroyWaitsForScaledTime) {
  GameObject* go = GameObject::Create("timed");
  Ref<GameObject> ref(go);
  Object::Destroy(go, 1.0f);
  // Three frames of 0.25 add up to 0.75, which is short of the delay of 1. The fourth reaches 1.0
  // exactly, since quarters have no rounding error in a float, so the object goes at the end of
  // that frame.
  StepFrames(3, 0.25f);
  EXPECT_TRUE(ref);
  Step(0.25f);
  EXPECT_FALSE(ref) << "destroyed at the end of the frame that reaches the delay";
}

TEST_F(ObjectModelTest, DestroyFromInsideHooksIsSafe) {
  struct SelfDestroyer : MonoBehaviour {
    // Destroys the object whose component is running this very function, in the middle of the
    // update walk. The method must not touch its members after the call.
    void Update() override { Object::DestroyImmediate(gameObject()); }
  };
  GameObject* a = GameObject::Create("a");
  a->AddComponent<SelfDestroyer>();
  GameObject* b = GameObject::Create("b");
  b->AddComponent<Recorder>();
  Ref<GameObject> aRef(a);
  // Drops the Awake and OnEnable of b, so the comparison below holds one frame only: b, which
  // comes after the destroyed object in the order, still gets all its hooks.
  Take();
  Step();
  EXPECT_FALSE(aRef);
  EXPECT_EQ(Take(), (Events{"b.Start", "b.Update", "b.LateUpdate"}));
}

TEST_F(ObjectModelTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  struct Thrower : MonoBehaviour {
    void Update() override { throw std::runtime_error("update failed"); }
  };
  LogCapture log;
  // The throwing behaviour is made first, so its Update fails before the Recorder's turn comes. If
  // the exception ended the pass, "r.Update" would be missing below.
  GameObject::Create("t")->AddComponent<Thrower>();
  GameObject::Create("r")->AddComponent<Recorder>();
  Take();
  Step();
  EXPECT_EQ(log.Count(LogType::Exception, "update failed"), 1u);
  EXPECT_EQ(Take(), (Events{"r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(ObjectModelTest, ComponentQueries) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid");
  GameObject* leaf = GameObject::Create("leaf");
  mid->transform()->SetParent(root->transform());
  leaf->transform()->SetParent(mid->transform());
  Recorder* r1 = leaf->AddComponent<Recorder>();
  Recorder* r2 = leaf->AddComponent<Recorder>();
  Plain* p = mid->AddComponent<Plain>();

  EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(leaf->GetComponent<Recorder>(), r1);
  EXPECT_EQ(leaf->GetComponents<Recorder>(), (std::vector<Recorder*>{r1, r2}));
  EXPECT_EQ(leaf->GetComponents<MonoBehaviour>().size(), 2u);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r1);
  // The walk tests an object before its children, so the Plain on mid is met before the Recorders
  // on leaf.
  EXPECT_EQ(root->GetComponentInChildren<MonoBehaviour>(), p) << "depth first, nearest first";
  EXPECT_EQ(leaf->GetComponentInParent<Plain>(), p);
  EXPECT_EQ(r1->GetComponent<Transform>(), leaf->transform());
  // Switching mid off hides the whole branch under it: the walk stops at mid and does not reach
  // leaf, whose own flag is still set. The later Find of "leaf" fails for the same reason.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r1);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(GameObject::Find("leaf"), nullptr) << "inactive objects are not found";
  EXPECT_EQ(GameObject::Find("root"), root);
}

TEST_F(ObjectModelTest, InstantiateClonesTheTreeAndWakesItAsAWhole) {
  GameObject* original = GameObject::Create("tpl");
  original->layer(5);
  original->tag("Enemy");
  original->transform()->localPosition({1, 2, 3});
  Recorder* rec = original->AddComponent<Recorder>();
  rec->value = 42;
  GameObject* child = GameObject::Create("part");
  child->transform()->SetParent(original->transform(), false);
  child->AddComponent<Recorder>();
  GameObject* hidden = GameObject::Create("hidden");
  hidden->transform()->SetParent(original->transform(), false);
  hidden->SetActive(false);
  original->AddComponent<Plain>();  // no clone hook
  Take();

  LogCapture log;
  GameObject* clone = Object::Instantiate(original);
  // Only the root of the copy gets "(Clone)" added to its name; the child stays "part". "hidden"
  // carries no Recorder, so it could not appear here in either state.
  EXPECT_EQ(Take(), (Events{"tpl(Clone).Awake", "tpl(Clone).OnEnable", "part.Awake", "part.OnEnable"}));
  // The Plain cannot be copied, which is reported by a single warning, and the copy simply lacks
  // that component, as the GetComponent check further down confirms.
  EXPECT_EQ(log.Count(LogType::Warning, "clone"), 1u);
  ASSERT_NE(clone, original);
  EXPECT_NE(clone->GetInstanceID(), original->GetInstanceID());
  EXPECT_EQ(clone->layer(), 5);
  EXPECT_EQ(clone->tag(), "Enemy");
  EXPECT_EQ(clone->transform()->localPosition(), Vector3(1, 2, 3));
  ASSERT_EQ(clone->transform()->childCount(), 2);
  EXPECT_EQ(clone->transform()->GetChild(0)->gameObject()->name(), "part");
  EXPECT_FALSE(clone->transform()->Find("hidden")->gameObject()->activeSelf());
  Recorder* copy = clone->GetComponent<Recorder>();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, rec);
  EXPECT_EQ(copy->value, 42);
  EXPECT_EQ(copy->gameObject(), clone);
  EXPECT_NE(copy->GetInstanceID(), rec->GetInstanceID());
  EXPECT_EQ(clone->GetComponent<Plain>(), nullptr);

  // Cloning a component clones its whole object and returns the counterpart by rank. The original
  // now holds two Recorders with values 42 and 7, so second has rank 1 and the second Recorder of
  // the copy is returned, not the first one found.
  Recorder* second = original->AddComponent<Recorder>();
  second->value = 7;
  Recorder* secondCopy = Object::Instantiate(second);
  ASSERT_NE(secondCopy, nullptr);
  EXPECT_EQ(secondCopy->value, 7) << "the matching component of the cloned tree";
  EXPECT_EQ(secondCopy->gameObject()->name(), "tpl(Clone)");

  GameObject* holder = GameObject::Create("holder");
  GameObject* under = Object::Instantiate(child, holder->transform());
  EXPECT_EQ(under->transform()->parent(), holder->transform());
  EXPECT_EQ(under->name(), "part(Clone)");

  // A copy made inside the object it copies is one copy of the tree as it was.
  const int before = holder->transform()->childCount();
  // holder has one child at this point, the "part(Clone)" made above, so before is 1. The new copy
  // becomes its second child and itself has one child. If the copy were attached while the
  // children were still being walked, it could end up containing itself.
  GameObject* inner = Object::Instantiate(holder, holder->transform());
  EXPECT_EQ(inner->transform()->parent(), holder->transform());
  EXPECT_EQ(holder->transform()->childCount(), before + 1);
  EXPECT_EQ(inner->transform()->childCount(), before);
  EXPECT_TRUE(inner->activeInHierarchy());
}

TEST_F(ObjectModelTest, ClonesWakeByTheirOwnActivityNotTheOriginals) {
  // Each original is a root "o" with a child "c", both with a recorder; the clone's hooks must
  // follow where the clone stands, whatever state the original's behaviours were in.
  GameObject* activeHolder = GameObject::Create("active");
  GameObject* inactiveHolder = GameObject::Create("inactive");
  inactiveHolder->SetActive(false);
  struct Case {
    const char* what;
    std::function<GameObject*()> makeOriginal;
    GameObject* cloneParent;
    Events onClone;      // hooks run inside Instantiate
    Events onActivate;   // hooks when the clone is then activated (a no-op when it is active)
    Events firstFrame;   // hooks of the next frame
  };
  // Builds the original, o with child c, under the given parent. The parent is set before the
  // Recorders are added, so under an inactive parent neither of them ever wakes.
  auto tree = [](GameObject* parent) {
    GameObject* o = GameObject::Create("o");
    if (parent) o->transform()->SetParent(parent->transform(), false);
    o->AddComponent<Recorder>();
    GameObject* c = GameObject::Create("c");
    c->transform()->SetParent(o->transform(), false);
    c->AddComponent<Recorder>();
    return o;
  };
  const Events woken{"o(Clone).Awake", "o(Clone).OnEnable", "c.Awake", "c.OnEnable"};
  // Each kind of hook runs for both objects before the next kind begins: both Starts, then both
  // Updates, then both LateUpdates.
  const Events started{"o(Clone).Start", "c.Start", "o(Clone).Update", "c.Update", "o(Clone).LateUpdate",
                       "c.LateUpdate"};
  // A clone starts its own life. Even when the original has already been started, its copy is
  // expected to get Awake, OnEnable and Start of its own. A copied inactive flag holds the hooks
  // back until the clone itself is activated, while a clone under an inactive parent gets none at
  // all.
  std::vector<Case> cases = {
      {"awake and started original", [&] {
         GameObject* o = tree(nullptr);
         Step();
         return o;
       }, nullptr, woken, {}, started},
      {"awake original, not started yet", [&] { return tree(nullptr); }, nullptr, woken, {}, started},
      {"original deactivated after it woke", [&] {
         GameObject* o = tree(nullptr);
         Step();
         o->SetActive(false);
         return o;
       }, nullptr, {}, woken, started},
      {"original that never woke, under an inactive parent, cloned into an active one",
       [&] { return tree(inactiveHolder); }, activeHolder, woken, {}, started},
      {"awake original cloned into an inactive parent", [&] { return tree(nullptr); }, inactiveHolder, {}, {}, {}},
      {"original whose child is inactive", [&] {
         GameObject* o = tree(nullptr);
         o->transform()->Find("c")->gameObject()->SetActive(false);
         Step();
         return o;
       }, nullptr, {"o(Clone).Awake", "o(Clone).OnEnable"}, {},
       {"o(Clone).Start", "o(Clone).Update", "o(Clone).LateUpdate"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* original = c.makeOriginal();
    // Runs a frame with the original alone and drops its events, so what is read after Instantiate
    // comes from the clone only.
    Step();
    Take();
    GameObject* clone = Object::Instantiate(original, c.cloneParent ? c.cloneParent->transform() : nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Take(), c.onClone) << "inside Instantiate";
    // Wakes only the clone whose original was switched off, because it copied that flag. A clone
    // under the inactive holder already has its own flag set, so the call changes nothing and its
    // expected list stays empty.
    clone->SetActive(true);
    EXPECT_EQ(Take(), c.onActivate) << "on activation";
    // Only the clone runs this frame: the original is set aside.
    original->SetActive(false);
    Take();
    Step();
    EXPECT_EQ(Take(), c.firstFrame) << "the next frame";
    // Both trees are removed before the next case, because any Recorder left over would add its
    // updates to that case's events.
    Object::DestroyImmediate(clone);
    Object::DestroyImmediate(original);
    Take();
  }
}

TEST_F(ObjectModelTest, TransformHierarchyAndWorldValues) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* c = GameObject::Create("c");
  a->transform()->localPosition({10, 0, 0});
  a->transform()->localScale({2, 2, 2});
  a->transform()->localEulerAngles({0, 0, 90});
  b->transform()->position({10, 4, 0});
  // Keeping the world position means undoing the parent's pose. The offset from a is (0, 4, 0);
  // turned back by 90 degrees it is (4, 0, 0), and divided by the scale of 2 it becomes (2, 0, 0).
  // The local scale turns into 1 / 2 = 0.5 in the same way.
  b->transform()->SetParent(a->transform(), true);
  EXPECT_NEAR(b->transform()->localPosition().x, 2.0f, 1e-5f) << "world position kept";
  EXPECT_NEAR(b->transform()->localPosition().y, 0.0f, 1e-5f);
  EXPECT_NEAR(b->transform()->position().y, 4.0f, 1e-5f);
  EXPECT_NEAR(b->transform()->localScale().x, 0.5f, 1e-6f);

  c->transform()->localPosition({1, 0, 0});
  // With local values kept, the world position follows from the parent: (1, 0, 0) scaled by 2 is
  // (2, 0, 0), turned by 90 degrees it is (0, 2, 0), and added to a's position it gives (10, 2,
  // 0).
  c->transform()->SetParent(a->transform(), false);
  EXPECT_EQ(c->transform()->localPosition(), Vector3(1, 0, 0)) << "local values kept";
  EXPECT_NEAR(c->transform()->position().y, 2.0f, 1e-5f);
  EXPECT_NEAR(c->transform()->eulerAngles().z, 90.0f, 1e-3f);

  EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
  // b and c were parented in that order and have the indices 0 and 1. Moving c to the front pushes
  // b to index 1.
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(a->transform()->GetChild(0), c->transform());
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(a->transform()->Find("b"), b->transform());

  LogCapture log;
  // c is already a child of a, so this would close a loop. The call is expected to leave a where
  // it is and to log one error.
  a->transform()->SetParent(c->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr) << "no cycles";
  EXPECT_EQ(log.Count(LogType::Error), 1u);

  auto roots = SceneManager::GetActiveScene().GetRootGameObjects();
  // b and c are children of a and so are not listed. Once b loses its parent it counts as a root
  // again, which makes two.
  EXPECT_EQ(roots, (std::vector<GameObject*>{a}));
  b->transform()->SetParent(nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 2);
  EXPECT_EQ(b->transform()->root(), b->transform());
}

TEST_F(ObjectModelTest, RectTransformReplacesTheTransformInPlace) {
  GameObject* parent = GameObject::CreateUI("canvas");
  auto* prt = static_cast<RectTransform*>(parent->transform());
  prt->sizeDelta({200, 100});
  GameObject* go = GameObject::Create("panel");
  GameObject* kid = GameObject::Create("kid");
  kid->transform()->SetParent(go->transform());
  go->transform()->SetParent(parent->transform(), false);
  // The replacement is a new component, not the old one changed, so a handle to the old transform
  // must read null afterwards. Code that kept the old pointer has to fetch the transform again.
  Ref<Transform> oldTransform(go->transform());
  RectTransform* rt = go->AddComponent<RectTransform>();
  EXPECT_FALSE(oldTransform);
  EXPECT_EQ(go->transform(), rt);
  EXPECT_EQ(rt->parent(), prt);
  // The new transform has to be linked from all sides: the object, the parent's list of children
  // and the parent link of each child. kid is there to cover the last of these.
  EXPECT_EQ(prt->GetChild(0), rt);
  EXPECT_EQ(kid->transform()->parent(), rt);
  rt->anchorMin({0, 0});
  rt->anchorMax({1, 1});
  rt->sizeDelta({-20, -10});
  // The anchors span the whole parent of 200 by 100, so sizeDelta is added to that size: 200 - 20
  // = 180 and 100 - 10 = 90. The rect is measured from the pivot in the middle, which puts its
  // corner at (-90, -45).
  EXPECT_EQ(rt->rect(), Rect(-90, -45, 180, 90));
  rt->anchoredPosition({5, 6});
  EXPECT_EQ(rt->localPosition(), Vector3(5, 6, 0));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(ObjectModelTest, FindObjectsOfTypeReachesTheSurvivingObjectsAndInactiveOnesWhenAsked) {
  GameObject* survivor = GameObject::Create("Survivor");
  Object::DontDestroyOnLoad(survivor);
  GameObject* child = GameObject::Create("Child");
  child->transform()->SetParent(survivor->transform());
  // Sits on a child of the surviving object, not on the object itself, so the search has to walk
  // down from that root as well as from those of the active scene.
  Plain* kept = child->AddComponent<Plain>();
  GameObject* hidden = GameObject::Create("Hidden");
  Plain* inactive = hidden->AddComponent<Plain>();
  hidden->SetActive(false);
  EXPECT_EQ(GameObject::FindObjectsOfType<Plain>(), std::vector<Plain*>{kept});
  const auto all = GameObject::FindObjectsOfType<Plain>(true);
  EXPECT_EQ(all.size(), 2u);
  // Only membership and the count of two are checked, so the test does not depend on whether the
  // surviving objects are listed before or after the active scene.
  EXPECT_NE(std::find(all.begin(), all.end(), inactive), all.end());
}

// A hook that gathers the kept list while its object is going away.
class GathersOnDestroy : public MonoBehaviour {
 protected:
  void OnDestroy() override { gathered = detail::KeptObjectsOfType<Plain>().size(); }

 public:
  // Static, so the test can still read it after the component that wrote it has been destroyed.
  static inline size_t gathered = 0;
};

TEST_F(ObjectModelTest, KeptObjectsOfTypeFollowEveryChangeOfTheHierarchy) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* c = GameObject::Create("c");
  Plain* onA = a->AddComponent<Plain>();
  b->AddComponent<Plain>();
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  // The cases work on one growing scene, so later ones depend on earlier ones: c, for instance, is
  // already a child of a when it is destroyed. Some of them leave the list as it was, such as
  // switching an object off, because inactive objects are included, or copying a, because a Plain
  // is not cloned.
  const Case cases[] = {
      {"a component added", [&] { c->AddComponent<Plain>(); }},
      {"an object made with one", [&] { GameObject::Create("d")->AddComponent<Plain>(); }},
      {"a parent changed", [&] { c->transform()->SetParent(a->transform()); }},
      {"a root moved first", [&] { b->transform()->SetAsFirstSibling(); }},
      {"a child moved first", [&] {
         GameObject* e = GameObject::Create("e");
         e->AddComponent<Plain>();
         e->transform()->SetParent(a->transform());
         e->transform()->SetAsFirstSibling();
       }},
      {"an object switched off", [&] { b->SetActive(false); }},
      {"a component removed", [&] { Object::DestroyImmediate(onA); }},
      {"a copy made", [&] { Object::Instantiate(a); }},
      {"an object kept across loads", [&] { Object::DontDestroyOnLoad(b); }},
      {"an object destroyed", [&] { Object::DestroyImmediate(c); }},
      {"an object destroyed at the end of the frame", [&] {
         Object::Destroy(a);
         Step();
       }},
  };
  for (const Case& k : cases) {
    // Gathering here makes sure a list from before the change exists. Without this call, a list
    // that failed to notice the change could not be told from one gathered for the first time
    // after it.
    detail::KeptObjectsOfType<Plain>();  // gathered before the change
    const std::vector<Plain*> before = GameObject::FindObjectsOfType<Plain>(true);
    const uint64_t countBefore = HierarchyChangeCount();
    k.act();
    // The plain search walks the scenes anew on each call, so it serves as the reference.
    // Comparing whole vectors checks the order too, which matters for the cases that only move
    // siblings or roots.
    EXPECT_EQ(detail::KeptObjectsOfType<Plain>(), GameObject::FindObjectsOfType<Plain>(true)) << k.what;
    // Code above the engine keeps its own finds by the public count of changes.
    if (GameObject::FindObjectsOfType<Plain>(true) != before)
      EXPECT_NE(HierarchyChangeCount(), countBefore) << k.what << ": the count of changes stood still";
  }
}

// A hook that destroys its own object, or itself, again while it is being destroyed.
class DestroysAgainOnDestroy : public MonoBehaviour {
 protected:
  void OnDestroy() override {
    // Reads the count right around the nested call, inside the hook. Changes counted by the outer
    // destruction before or after the hook therefore do not disturb the comparison.
    countBefore = HierarchyChangeCount();
    if (whole) Object::DestroyImmediate(gameObject());
    else Object::DestroyImmediate(this);
    countAfter = HierarchyChangeCount();
  }

 public:
  // Chooses what the hook destroys again: the whole object when true, only this component when
  // false. The test must set it before it starts the destruction.
  static inline bool whole = false;
  static inline uint64_t countBefore = 0;
  static inline uint64_t countAfter = 0;
};

// A call that leaves the objects as they are leaves the count of changes too: the finds kept by it
// are not gathered again on every frame such a call is made.
TEST_F(ObjectModelTest, TheCountOfChangesStaysWhenACallChangesNothing) {
  GameObject* kept = GameObject::Create("kept");
  Object::DontDestroyOnLoad(kept);
  GameObject* parent = GameObject::Create("parent");
  GameObject* first = GameObject::Create("first");
  GameObject* last = GameObject::Create("last");
  first->transform()->SetParent(parent->transform());
  last->transform()->SetParent(parent->transform());
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  // Each act asks for a state that already holds: kept is already kept, last already has that
  // parent and the last place, first already has the first place. They can therefore run in any
  // order without affecting one another.
  const Case cases[] = {
      {"an object kept across loads kept again", [&] { Object::DontDestroyOnLoad(kept); }},
      {"a component of one kept again", [&] { Object::DontDestroyOnLoad(kept->transform()); }},
      {"the same parent set again", [&] { last->transform()->SetParent(parent->transform()); }},
      {"the last child moved last", [&] { last->transform()->SetAsLastSibling(); }},
      {"the first child moved first", [&] { first->transform()->SetAsFirstSibling(); }},
  };
  for (const Case& k : cases) {
    const uint64_t before = HierarchyChangeCount();
    k.act();
    EXPECT_EQ(HierarchyChangeCount(), before) << k.what;
  }
  // Destroyed again from its own destroy hook: the second call finds nothing left to change.
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "the object" : "the component");
    DestroysAgainOnDestroy::whole = whole;
    GameObject* go = GameObject::Create("going");
    auto* hook = go->AddComponent<DestroysAgainOnDestroy>();
    // The outer call destroys the same target that the hook destroys again, so the nested call
    // meets something whose destruction is already under way.
    if (whole) Object::DestroyImmediate(go);
    else Object::DestroyImmediate(hook);
    EXPECT_EQ(DestroysAgainOnDestroy::countAfter, DestroysAgainOnDestroy::countBefore);
  }
}

TEST_F(ObjectModelTest, KeptObjectsOfTypeGatheredByADestroyHookLoseTheDestroyedObject) {
  GameObject* go = GameObject::Create("going");
  go->AddComponent<Plain>();
  go->AddComponent<GathersOnDestroy>();
  GameObject::Create("staying")->AddComponent<Plain>();
  Object::DestroyImmediate(go);
  // The hook sees the Plain of the object being destroyed and the one on "staying", which makes
  // two. That list was gathered in the middle of the destruction and is out of date once it ends,
  // so the next request has to gather again and find one.
  EXPECT_EQ(GathersOnDestroy::gathered, 2u) << "the hook ran while the object was still there";
  EXPECT_EQ(detail::KeptObjectsOfType<Plain>(), GameObject::FindObjectsOfType<Plain>(true));
  EXPECT_EQ(detail::KeptObjectsOfType<Plain>().size(), 1u);
}

// A chain deeper than the walk keeps on its stack, each link turned, scaled and moved: every
// world value equals, to the bit, the one composed from its parent's.
TEST_F(ObjectModelTest, WorldValuesOfADeepChainAreComposedFromTheParents) {
  std::vector<Transform*> chain;
  for (int i = 0; i < 80; ++i) {
    Transform* t = GameObject::Create("link")->transform();
    // Every link hangs under the previous one with its local values kept, and those are set only
    // after the parent, so the whole chain depends on values set above it.
    if (!chain.empty()) t->SetParent(chain.back(), false);
    t->localPosition({0.5f + 0.01f * i, -0.25f, 0.125f * (i % 3)});
    t->localRotation(Quaternion::Euler({3.0f * i, 7.0f, -1.5f * i}));
    t->localScale({1.01f, 0.99f, 1.0f + 0.002f * i});
    chain.push_back(t);
  }
  // Compares without a tolerance on purpose. Floating-point results depend on the order of
  // operations, so the values match only when the engine scales, rotates and then adds in the same
  // order as the expression below.
  auto same = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  // Starts at 1 because the first link has no parent to compose from.
  for (size_t i = 1; i < chain.size(); ++i) {
    const Transform* t = chain[i];
    const Transform* p = chain[i - 1];
    EXPECT_TRUE(same(t->position(), p->position() + p->rotation() * Vector3::Scale(p->lossyScale(), t->localPosition())))
        << "link " << i;
    EXPECT_TRUE(same(p->TransformPoint(t->localPosition()), t->position())) << "link " << i;
  }
}

// World values composed afresh from the locals, root first, with nothing kept between reads.
struct FreshWorldPose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};
// Recurses up to the root, whose world values are its local ones, and composes on the way back:
// scale by the parent, rotate, then add the parent's position. Scales are multiplied per axis
// without regard to rotation, as lossyScale is expected to do.
FreshWorldPose FreshWorldPoseOf(const Transform* t) {
  if (!t->parent()) return {t->localPosition(), t->localRotation(), t->localScale()};
  const FreshWorldPose p = FreshWorldPoseOf(t->parent());
  return {p.position + p.rotation * Vector3::Scale(p.scale, t->localPosition()), p.rotation * t->localRotation(),
          Vector3::Scale(p.scale, t->localScale())};
}

using WorldObjects = std::map<std::string, GameObject*>;

TEST_F(ObjectModelTest, WorldValuesReadBeforeAChangeFollowTheChange) {
  // root > arm > hand > finger, and a second root; every world value is read before each change,
  // so a value kept from before the change that is not given up shows here.
  struct Change {
    const char* name;
    std::function<void(WorldObjects&)> apply;
  };
  // Every change is applied to a newly built hierarchy, so unlike the tables above these entries
  // do not depend on each other. An entry that needs two steps, such as moving the root after
  // swapping the hand's transform, does both itself.
  const std::vector<Change> changes = {
      {"root moved", [](WorldObjects& o) { o["root"]->transform()->localPosition({3, -2, 1}); }},
      {"root turned", [](WorldObjects& o) { o["root"]->transform()->localEulerAngles({10, 20, 30}); }},
      {"root scaled", [](WorldObjects& o) { o["root"]->transform()->localScale({2, 0.5f, 3}); }},
      {"arm turned by its world rotation", [](WorldObjects& o) { o["arm"]->transform()->rotation(Quaternion::Euler({0, 45, 0})); }},
      {"arm placed by its world position", [](WorldObjects& o) { o["arm"]->transform()->position({7, 7, 7}); }},
      {"hand turned", [](WorldObjects& o) { o["hand"]->transform()->localRotation(Quaternion::Euler({5, 0, -15})); }},
      {"hand moved to the other root, world kept", [](WorldObjects& o) { o["hand"]->transform()->SetParent(o["other"]->transform(), true); }},
      {"hand moved to the other root, local kept", [](WorldObjects& o) { o["hand"]->transform()->SetParent(o["other"]->transform(), false); }},
      {"hand made a root", [](WorldObjects& o) { o["hand"]->transform()->SetParent(nullptr, false); }},
      {"arm under the other root", [](WorldObjects& o) { o["arm"]->transform()->SetParent(o["other"]->transform(), false); }},
      {"hand given a rect transform", [](WorldObjects& o) { o["hand"]->AddComponent<RectTransform>()->localScale({1, 2, 1}); }},
      {"root moved after the hand's rect transform", [](WorldObjects& o) {
         o["hand"]->AddComponent<RectTransform>();
         o["root"]->transform()->localPosition({-4, 0, 9});
       }},
      {"finger moved then root moved", [](WorldObjects& o) {
         o["finger"]->transform()->localPosition({0, 0, 2});
         o["root"]->transform()->localEulerAngles({0, 90, 0});
       }},
  };
  auto same = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  for (const Change& change : changes) {
    WorldObjects o;
    for (const char* name : {"root", "arm", "hand", "finger", "other"}) o[name] = GameObject::Create(name);
    o["arm"]->transform()->SetParent(o["root"]->transform(), false);
    o["hand"]->transform()->SetParent(o["arm"]->transform(), false);
    o["finger"]->transform()->SetParent(o["hand"]->transform(), false);
    float k = 1.0f;
    // The map goes through the names alphabetically, so k is 1 for arm, 2 for finger, 3 for hand,
    // 4 for other and 5 for root. Each object thus gets a different pose; arm, for example, is
    // placed at (1, 0.5, -1) and scaled by (1.1, 0.95, 1). A value taken from the wrong object
    // would show.
    for (auto& [name, go] : o) {
      go->transform()->localPosition({k, 0.5f * k, -k});
      go->transform()->localEulerAngles({7 * k, -3 * k, 11 * k});
      go->transform()->localScale({1 + 0.1f * k, 1 - 0.05f * k, 1});
      k += 1.0f;
    }
    // Reads the world values only for their effect: they are computed and kept before the change,
    // so the change has something to make stale.
    for (auto& [name, go] : o) (void)go->transform()->position(), (void)go->transform()->rotation();
    change.apply(o);
    for (auto& [name, go] : o) {
      // The transform is fetched after the change, because an entry that adds a RectTransform
      // replaces the transform object.
      const Transform* t = go->transform();
      const FreshWorldPose want = FreshWorldPoseOf(t);
      EXPECT_TRUE(same(t->position(), want.position)) << change.name << ": " << name << " position";
      EXPECT_EQ(t->rotation(), want.rotation) << change.name << ": " << name << " rotation";
      EXPECT_TRUE(same(t->lossyScale(), want.scale)) << change.name << ": " << name << " scale";
      // Sends a point away from the origin through the transform, so position, rotation and scale
      // all have to be up to date at the same time.
      EXPECT_TRUE(same(t->TransformPoint({1, 2, 3}), want.position + want.rotation * Vector3::Scale(want.scale, {1, 2, 3})))
          << change.name << ": " << name << " point";
    }
    // The roots are collected first, since destroying one takes its children with it and the map
    // would then hold pointers to destroyed objects. Which objects are roots depends on the change
    // just applied.
    std::vector<GameObject*> roots;
    for (auto& [name, go] : o)
      if (!go->transform()->parent()) roots.push_back(go);
    for (GameObject* root : roots) GameObject::DestroyImmediate(root);
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A component whose second base needs the pointer moved, and one whose object starts elsewhere:
// the type tests must keep handing out the right part however often they are asked.
class QueryTag {
 public:
  virtual ~QueryTag() = default;
  // Gives the test something to read through a returned pointer. A pointer that had not been moved
  // to the QueryTag part of the object would not reliably read 7.
  int tagValue = 7;
};
class TaggedPlain : public Plain, public QueryTag {};
// With QueryTag as the first base, the component part need not lie at the start of the object, so
// a pointer to the component and one to the whole object can differ.
class TagFirst : public QueryTag, public MonoBehaviour {};

TEST_F(ObjectModelTest, ComponentTypeTestsAnswerAlikeEveryTimeForEveryShapeOfClass) {
  GameObject* go = GameObject::Create("shapes");
  Plain* plain = go->AddComponent<Plain>();
  TaggedPlain* tagged = go->AddComponent<TaggedPlain>();
  TagFirst* first = go->AddComponent<TagFirst>();
  Recorder* recorder = go->AddComponent<Recorder>();
  // Asks the same questions several times, so an answer remembered from the first round is checked
  // as well as one worked out anew.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(go->GetComponents<Plain>(), (std::vector<Plain*>{plain, tagged}));
    // QueryTag is not a component type, yet it can be asked for. The expected pointers are cast by
    // the compiler, which applies the right offset for each class, and the results must equal
    // them.
    EXPECT_EQ(go->GetComponents<QueryTag>(), (std::vector<QueryTag*>{static_cast<QueryTag*>(tagged), static_cast<QueryTag*>(first)}));
    EXPECT_EQ(go->GetComponents<MonoBehaviour>(),
              (std::vector<MonoBehaviour*>{plain, tagged, static_cast<MonoBehaviour*>(first), recorder}));
    EXPECT_EQ(go->GetComponent<TagFirst>(), first);
    EXPECT_EQ(go->GetComponent<Recorder>(), recorder);
    // This object has an ordinary transform, so asking for the derived type gives null. The object
    // made by CreateUI below answers to both types with the same transform.
    EXPECT_EQ(go->GetComponent<RectTransform>(), nullptr);
    for (QueryTag* tag : go->GetComponents<QueryTag>()) EXPECT_EQ(tag->tagValue, 7);
  }
  GameObject* ui = GameObject::CreateUI("ui");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(ui->GetComponent<RectTransform>(), ui->transform());
    EXPECT_EQ(ui->GetComponent<Transform>(), ui->transform());
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
  }
}

TEST_F(ObjectModelTest, FindFollowsAPathOfNamesOneLevelAtATime) {
  GameObject* root = GameObject::Create("root");
  auto make = [](const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  };
  GameObject* hud = make("Hud", root);
  GameObject* buffs = make("Buffs", hud);
  GameObject* buff = make("Buff0", buffs);
  GameObject* text = make("Text", buff);
  GameObject* longName = make("A name longer than a short string holds", hud);
  // A second child of the same name, placed after the first. It has a "Buff0" directly under it,
  // which the first "Hud" lacks.
  GameObject* twin = make("Hud", root);
  make("Buff0", twin);
  struct Case {
    std::string path;
    GameObject* want;
  };
  // Each step takes the first child with the right name and does not go back: "Hud/Buff0" gives
  // null although the second "Hud" has such a child. "Buffs" alone gives null because only direct
  // children are looked at. An empty path, or an empty part at the start, in the middle or at the
  // end, matches nothing.
  const Case cases[] = {
      {"Hud", hud},
      {"Hud/Buffs/Buff0/Text", text},
      {"Hud/Buffs/Buff0", buff},
      {"Hud/A name longer than a short string holds", longName},
      {"Hud/Buff0", nullptr},
      {"Hud/Buffs/Missing", nullptr},
      {"Buffs", nullptr},
      {"", nullptr},
      {"Hud/", nullptr},
      {"/Hud", nullptr},
      {"Hud//Buffs", nullptr},
      {"Hud/Buffs/Buff0/Text/", nullptr},
  };
  for (const Case& c : cases) {
    Transform* found = root->transform()->Find(c.path);
    EXPECT_EQ(found, c.want ? c.want->transform() : nullptr) << "'" << c.path << "'";
  }
  // Covers a call with a plain C string, which has to follow the path just as the std::string
  // calls above do.
  EXPECT_EQ(root->transform()->Find(std::string("Hud/Buffs").c_str()), buffs->transform());
}

}  // namespace
}  // namespace engine
