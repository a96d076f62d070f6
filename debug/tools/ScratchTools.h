#pragma once
// Small components for trying things out by hand in test scenes: a key that plays a character's
// hit reaction, a time-scale override, a switch for the enemy path search's step view, a
// component that presses two buttons in quick succession (with a JSON timing run beside it), and
// a playground that turns a test record into a CSON and back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "core/cson/CSON.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine
class IUI_Button;

// Each press of D plays "TakeDamage" after the delay (every press its own task, so quick presses
// queue several) and, when a particle template is set, spawns it at once where this object stands.
class Debug_PressDtoTakeDamage : public engine::MonoBehaviour {
 public:
  static constexpr const char* kTrigger = "TakeDamage";
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> particleToSpawn;
  float takeDamageAnimationDelay = 0.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Debug_PressDtoTakeDamage, particleToSpawn),
                             CLIENT_FIELD(Debug_PressDtoTakeDamage, takeDamageAnimationDelay)};
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::IEnumerator DelayedTrigger();
};

// Holds the engine's time scale at its value every frame while it is active.
class TimeScaleControl : public engine::MonoBehaviour {
 public:
  float timeScale = 1.0f;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(TimeScaleControl, timeScale)}; }

 protected:
  void Update() override;
};

// A button that switches the enemy path search's step view on and off.
class tooglePathfinding : public engine::MonoBehaviour {
 public:
  static constexpr const char* kTurnOff = "Turn Off Path Finding Step";
  static constexpr const char* kTurnOn = "Turn On Path Finding Step";
  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGUI();
  int32_t guiHandler_ = 0;
};

// Presses Button1, waits FrameToWait frames (none for 0 or less), presses Button2; again at each
// enabling.
class ScratchTest : public engine::MonoBehaviour {
 public:
  engine::Ref<IUI_Button> Button1;
  engine::Ref<IUI_Button> Button2;
  int32_t FrameToWait = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(ScratchTest, Button1), CLIENT_FIELD(ScratchTest, Button2),
                             CLIENT_FIELD(ScratchTest, FrameToWait)};
  }

  // Five timed runs of 100 readings of a fixed guild reply, a, b, a, b, a: (a) the "mess" array's
  // text cut out and read, (b) the whole reply parsed and its "mess" member read. Each run's
  // milliseconds go to the log. Run by hand.
  static void JsonDeserializePerformanceTest();
  // The fixed reply the timing reads.
  static const std::string& SampleGuildReply();

 protected:
  void OnEnable() override;

 private:
  engine::IEnumerator ClickBoth();
};

enum class ETEST : int32_t { TEST1 = 0, TEST2 = 1 };
CLIENT_ENUM(ETEST, TEST1, TEST2);

class testClassParent {
 public:
  int32_t intP = 0;
  std::string stringP;
  CGridUnit m_length;
  CGridVector v = CGridVector(1.0f, 2.0f);
};

class testClass : public testClassParent {
 public:
  int32_t int1 = 3;
  std::string string1;
  CSON::CSONPtr test;
  std::vector<int32_t> intArr;
  record::Array<int32_t> intArr2 = record::Array<int32_t>(3, 0);
  ETEST testEnum = ETEST::TEST1;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(testClass, intP),    CLIENT_FIELD(testClass, stringP),
                             CLIENT_FIELD(testClass, m_length), CLIENT_FIELD(testClass, v),
                             CLIENT_FIELD(testClass, int1),    CLIENT_FIELD(testClass, string1),
                             CLIENT_FIELD(testClass, test),    CLIENT_FIELD(testClass, intArr),
                             CLIENT_FIELD(testClass, intArr2), CLIENT_FIELD(testClass, testEnum)};
  }
};

// At start: a test record made into a CSON (its text shown), then back into a record, whose
// enumeration's name is shown instead: "TEST2" on screen when the way there and back works.
class Playground : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> text;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Playground, text)}; }

 protected:
  void Start() override;
};
