/*
 * Implements hand-driven test components that react to a key, a GUI button, or simply being
 * enabled or started. Work that spans frames runs in coroutines, which look up their targets again
 * after waiting. The step-view switch and the time scale are global state, so changing them here
 * affects the whole program. The registrations at the end let templates place the components by
 * type name.
 */
#include "debug/tools/ScratchTools.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "battle/ai/CB_AI_PathSearch.h"
#include "core/base/CLog.h"
#include "core/cson/CJson.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Text.h"
#include "net/CGameServer_Guild.h"
#include "ui/widgets/IUI_Button.h"

// ---- hit reaction ----

void Debug_PressDtoTakeDamage::Awake() {
  // The animator is not among Fields, so it is taken from this object; if there is none, the
  // delayed trigger does nothing.
  if (gameObject()) animator = engine::Ref<engine::Animator>(gameObject()->GetComponent<engine::Animator>());
}

void Debug_PressDtoTakeDamage::Update() {
  engine::InputControl* d = engine::InputSystem::keyboard().TryGetControl("d");
  // True only in the frame the key goes down, so holding D does not repeat the reaction.
  if (!d || !d->wasPressedThisFrame()) return;
  StartCoroutine(DelayedTrigger());
  if (engine::GameObject* particle = particleToSpawn.Get()) {
    engine::GameObject* spawned = engine::Object::Instantiate(particle);
    spawned->transform()->position(transform()->position());
    spawned->transform()->rotation(transform()->rotation());
  }
}

engine::IEnumerator Debug_PressDtoTakeDamage::DelayedTrigger() {
  auto wait = std::make_shared<engine::WaitForSeconds>(takeDamageAnimationDelay);
  co_yield wait;
  // Fetched after the wait, since the animator may have been destroyed in the meantime.
  if (engine::Animator* a = animator.Get()) a->SetTrigger(kTrigger);
}

// ---- time scale ----

void TimeScaleControl::Update() { engine::Time::timeScale(timeScale); }

// ---- path search step view ----

void tooglePathfinding::OnEnable() {
  // Zero means no handler is registered, so a second enabling cannot add another.
  if (!guiHandler_) guiHandler_ = engine::GUI::AddHandler([this] { OnGUI(); });
}

void tooglePathfinding::OnDisable() {
  // The handler captures this object, so it must not stay registered once the object is disabled.
  // Zeroing the id afterwards lets the next enabling register again.
  if (guiHandler_) engine::GUI::RemoveHandler(guiHandler_);
  guiHandler_ = 0;
}

void tooglePathfinding::OnGUI() {
  // A reference to the path search's own static switch: the click changes it directly, and the
  // label names what the next click will do.
  bool& on = CB_AI_PathSearch::tooglePathFindingStep;
  if (engine::GUI::Button(engine::Rect(200, 100, 200, 50), on ? kTurnOff : kTurnOn)) on = !on;
}

// ---- two buttons in quick succession ----

void ScratchTest::OnEnable() { StartCoroutine(ClickBoth()); }

engine::IEnumerator ScratchTest::ClickBoth() {
  if (IUI_Button* b = Button1.Get()) b->SimulateClickOnce();
  // Each yield waits one frame. FrameToWait is read again every time round, so changing it during
  // the wait still takes effect.
  for (int32_t i = 0; i < FrameToWait; ++i) co_yield nullptr;
  if (IUI_Button* b = Button2.Get()) b->SimulateClickOnce();
}

const std::string& ScratchTest::SampleGuildReply() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::string reply =
      "{\r\n"
      "  \"result\": \"OK\",\r\n"
      "  \"mess\": [\r\n"
      "    {\r\n"
      "      \"id\": 100003,\r\n"
      "      \"name\": \"Morning Tide\",\r\n"
      "      \"message\": \"Everyone welcome\",\r\n"
      "      \"public\": true,\r\n"
      "      \"members\": [],\r\n"
      "      \"memberLimit\": 30,\r\n"
      "      \"memberCount\": 0\r\n"
      "    },\r\n"
      "    {\r\n"
      "      \"id\": 100017,\r\n"
      "      \"name\": \"Iron Lantern\",\r\n"
      "      \"message\": \"Daily raids\",\r\n"
      "      \"public\": true,\r\n"
      "      \"members\": [\r\n"
      "        { \"id\": 200001, \"role\": \"guildMaster\" }\r\n"
      "      ],\r\n"
      "      \"memberLimit\": 30,\r\n"
      "      \"memberCount\": 1\r\n"
      "    }\r\n"
      "  ]\r\n"
      "}";
  return reply;
}

void ScratchTest::JsonDeserializePerformanceTest() {
  const std::string& reply = SampleGuildReply();
  auto readCut = [&] {
    std::vector<Guild> guilds;
    // When no "mess" array can be cut out, the list stays empty and counts as 0.
    if (auto mess = CJson::ExtractJsonArray(reply, "mess")) CGameServer::CGuild::ReadReply(*mess, guilds);
    return guilds.size();
  };
  auto readWhole = [&] {
    std::vector<Guild> guilds;
    // With exceptions switched off, malformed text gives a discarded value, which fails the
    // is_object test below.
    const nlohmann::json whole = nlohmann::json::parse(reply, nullptr, false);
    // ReadReply takes text, so this way also pays for writing the member out again and having it
    // read a second time.
    if (whole.is_object() && whole.contains("mess")) CGameServer::CGuild::ReadReply(whole["mess"].dump(), guilds);
    // A reply that yields nothing reads as an empty list.
    return guilds.size();
  };
  // Alternating the two ways lets a one-time cost of the first run show up as a difference between
  // the "a" runs.
  const bool order[] = {true, false, true, false, true};
  for (bool cut : order) {
    const auto start = std::chrono::steady_clock::now();
    size_t read = 0;
    // The sum is logged, so the readings are used and both ways can be compared: two guilds per
    // reading would give 200.
    for (int i = 0; i < 100; ++i) read += cut ? readCut() : readWhole();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char line[96];
    std::snprintf(line, sizeof line, "%s: %.3f ms (%zu guilds read)", cut ? "a" : "b", ms, read);
    engine::Debug::Log(line);
  }
}

// ---- record to CSON and back ----

void Playground::Start() {
  testClass record;
  record.int1 = 2;
  record.string1 = "jjj";
  record.test = std::make_shared<CSON>();
  record.test->SetInt("jj", 1);
  record.intArr = {1, 3, 10};
  record.intArr2 = record::Array<int32_t>{2, 3, 4};
  record.testEnum = ETEST::TEST2;
  CSON::CSONPtr cson = CSON::FromObject(record);
  engine::Text* label = text.Get();
  // Both label texts are set within this one call, so the JSON stays visible only if the way back
  // yields no record.
  if (label && cson) label->text(cson->ToJsonString());
  std::shared_ptr<testClass> back = cson ? CSON::ToObject<testClass>(*cson) : nullptr;
  if (label && back) label->text(enumnames::Text(back->testEnum));
}

CLIENT_REGISTER_COMPONENT(Debug_PressDtoTakeDamage);
CLIENT_REGISTER_COMPONENT(TimeScaleControl);
CLIENT_REGISTER_COMPONENT(tooglePathfinding);
CLIENT_REGISTER_COMPONENT(ScratchTest);
CLIENT_REGISTER_COMPONENT(Playground);
