/*
 * Turns the progress script, a JSON object of modifiers, into a list in the script's own order and
 * answers lookups on it. The list is built on the first Get, from the text given to Use or, when
 * that is empty, from the game settings resource, and is then shared until Use or a registry reset
 * drops it. One mutex guards both the list and the text. Operations stay JSON texts, so a lookup
 * that needs their keys parses them again.
 */
#include "server/game/ProgressScript.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"

namespace server {
namespace {

constexpr const char* kClientKeys[] = {
    "_Story",         "_Battle",           "_AddUnit",           "_Lobby",          "_LobbyTutorial",
    "_MessageBoxOk",  "_Debug",            "_Scene",             "_AnalyticsLog",   "_PromptReview",
    "_ShowDiffUnlock", "_ShowChapterUnlock", "_ShowExploreUnlock", "_ShowFunctionUnlock",
    "_ShowFunctionInMenu", "_ShowFunctionInUrl", "_TutorialBox"};

struct State {
  std::mutex mutex;
  // Null means not built yet; an empty list is a finished result, so a failed load is not tried
  // again until Use or a reset.
  std::shared_ptr<const std::vector<ProgressScript::Modifier>> script;
  std::string override;
};
// A function-local static is built on first use, so it is ready even during static initialization.
State& S() {
  static State s;
  return s;
}
const engine::ResetRegistry::Registration kReset_ProgressScript{"server.ProgressScript", [] {
  std::lock_guard lock(S().mutex);
  S().script.reset();
  S().override.clear();
}};

std::vector<ProgressScript::Modifier> Parse(const nlohmann::ordered_json& progress) {
  std::vector<ProgressScript::Modifier> out;
  if (!progress.is_object()) return out;
  for (auto it = progress.begin(); it != progress.end(); ++it) {
    if (!it->is_object()) {
      CLog::Error("Progress modifier " + it.key() + " is not an object");
      continue;
    }
    ProgressScript::Modifier m;
    m.id = it.key();
    if (auto p = it->find("Priority"); p != it->end() && p->is_number_integer()) m.priority = p->get<int32_t>();
    if (auto steps = it->find("Progress"); steps != it->end() && steps->is_array())
      for (const auto& s : *steps) {
        // A step that is no object is left out, so the steps after it move up one index.
        if (!s.is_object()) continue;
        ProgressScript::Step step;
        if (auto f = s.find("Flag"); f != s.end() && f->is_string()) step.flag = f->get<std::string>();
        if (auto ops = s.find("Operation"); ops != s.end() && ops->is_array())
          for (const auto& op : *ops)
            if (op.is_object()) step.operations.push_back(op.dump());
        m.steps.push_back(std::move(step));
      }
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<ProgressScript::Modifier> FromResources() {
  auto data = engine::Resources::LoadData(CGameSetting::kAssetId, CGameSetting::kMaxResourceSize);
  std::shared_ptr<CGameSetting> settings = data ? CGameSetting::FromDataAsset(*data) : nullptr;
  if (settings) settings->Load();
  if (!settings || !settings->GameConstant) {
    CLog::Error("The game server found no game settings for its progress script");
    return {};
  }
  if (!settings->GameConstant->ContainsKey("GameProgress")) {
    CLog::Error("The game settings hold no GameProgress script");
    return {};
  }
  return Parse(settings->GameConstant->GetObject("GameProgress")->ToJson());
}

}  // namespace

// The caller's pointer keeps its list alive when Use or a reset drops the shared one.
std::shared_ptr<const std::vector<ProgressScript::Modifier>> ProgressScript::Get() {
  std::lock_guard lock(S().mutex);
  if (!S().script) {
    if (!S().override.empty()) {
      // Parses without exceptions: malformed text, or an object without "GameProgress", gives an
      // empty script and does not fall back to the resources.
      auto j = nlohmann::ordered_json::parse(S().override, nullptr, false);
      S().script = std::make_shared<const std::vector<Modifier>>(
          Parse(j.is_object() && j.contains("GameProgress") ? j["GameProgress"] : nlohmann::ordered_json()));
    } else {
      S().script = std::make_shared<const std::vector<Modifier>>(FromResources());
    }
  }
  return S().script;
}

void ProgressScript::Use(const std::string& gameProgressJson) {
  std::lock_guard lock(S().mutex);
  S().override = gameProgressJson;
  S().script.reset();
}

// The result points into the given vector, so the caller must keep that alive while using it.
const ProgressScript::Modifier* ProgressScript::Find(const std::vector<Modifier>& script, const std::string& id) {
  for (const auto& m : script)
    if (m.id == id) return &m;
  return nullptr;
}

bool ProgressScript::Names(const std::vector<Modifier>& script, const std::string& flag) {
  // A step without a "Flag" text keeps an empty one, which an empty name would match.
  if (flag.empty()) return false;
  for (const auto& m : script) {
    if (m.id == flag) return true;
    for (const auto& s : m.steps) {
      if (s.flag == flag) return true;
      for (const auto& op : s.operations) {
        // The id is what stands before the first comma: "_Flag_A,1" gives "_Flag_A", and a text
        // without a comma is taken whole.
        auto j = nlohmann::json::parse(op, nullptr, false);
        auto add = j.find("_AddItem");
        if (add == j.end() || !add->is_string()) continue;
        // An item an operation adds is no flag of the script.
        const std::string id = add->get<std::string>().substr(0, add->get<std::string>().find(','));
        if (id == flag && id.rfind("_Flag_", 0) == 0) return true;
      }
    }
  }
  return false;
}

// One client key is enough, whatever its value; text that does not parse to an object gives false.
bool ProgressScript::IsClientOperation(const std::string& operationJson) {
  auto j = nlohmann::json::parse(operationJson, nullptr, false);
  if (!j.is_object()) return false;
  for (const char* key : kClientKeys)
    if (j.contains(key)) return true;
  return false;
}

}  // namespace server
