#pragma once
// Test support: a fresh folder of built-in assets, table assets written from records the way the
// table compiler writes them, and a registry object on the engine's frame loop.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "data/CB_UnitAssetDatabase.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "data/ReadProto.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"

namespace tabletest {

inline std::shared_ptr<CSON> Yaml(const std::string& text) { return CSON::LoadCSONByYaml(YAML::Load(text)); }

class TableFixture : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Resources::SetRoot(dir.path());
  }
  void TearDown() override {
    EngineFixture::TearDown();
    engine::Resources::SetRoot("");
  }

  void WriteAsset(const engine::DataAsset& asset) {
    std::ofstream(std::filesystem::path(dir.path()) / (asset.name + ".asset"), std::ios::binary) << engine::Resources::Encode(asset);
  }
  void WriteRaw(const std::string& assetId, const std::vector<std::pair<std::string, std::string>>& parts) {
    engine::DataAsset a;
    a.name = assetId;
    for (const auto& [name, bytes] : parts) a.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{name, bytes}));
    WriteAsset(a);
  }
  // A table of the given parts, each a list of rows (member `member` of list message K).
  template <class K, class Row>
  void WriteTable(const std::string& assetId, const std::vector<std::vector<std::shared_ptr<Row>>>& parts,
                  std::vector<std::shared_ptr<Row>> K::*member) {
    std::vector<std::pair<std::string, std::string>> stored;
    for (size_t i = 0; i < parts.size(); ++i) {
      K msg;
      msg.*member = parts[i];
      std::string name = assetId + "_" + std::to_string(i);
      stored.emplace_back(name, WriteProto(msg, name));
    }
    WriteRaw(assetId, stored);
  }
  void WriteSettings(const std::string& yaml) {
    WriteRaw("_db_gamesetting", {{"_db_gamesetting", TablePartCodec::Encode(Yaml(yaml)->ToStored(), "_db_gamesetting")}});
  }

  CDatabase* MakeRegistry() {
    auto* go = engine::GameObject::Create("CDatabase");
    return go->AddComponent<CDatabase>();
  }
  // Steps frames until the task has ended (at most the given number); false when it did not end.
  // Frames that wait for a running worker do not count against the bound (a busy machine gives a
  // worker less time per frame), only against a wall-time limit of a minute.
  bool RunUntilDone(const engine::Coroutine& task, int maxFrames = 2000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < maxFrames && !task.IsDone() && std::chrono::steady_clock::now() < deadline;) {
      Step();
      if (engine::BackgroundWorker::Running() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      else
        ++i;
    }
    return task.IsDone();
  }

  engine::TempDir dir;
};

template <class Row>
std::shared_ptr<Row> Named(const std::string& id) {
  auto r = std::make_shared<Row>();
  r->m_id = id;
  return r;
}

}  // namespace tabletest
