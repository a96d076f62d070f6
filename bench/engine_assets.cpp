// Engine assets: an asset by id from a loaded bundle, sprite look-ups in an atlas, instantiating
// a 200-object template with components and references bound in the tree.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/MonoBehaviour.h"

namespace {

// Builds its inputs in memory (a packed bundle of texts, an atlas of 500 named sprites and a
// template text) and times only their use. BenchSlot is the component that the template puts on
// each child; its field list names index, label and root, which the template text sets by those
// same names, so a renamed field must change in both places. The bundle and template cases reset
// the engine's registries before they build anything and again at the end, so objects do not carry
// over.
class BenchSlot : public engine::MonoBehaviour {
 public:
  int32_t index = 0;
  std::string label;
  engine::Ref<engine::GameObject> root;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BenchSlot, index), CLIENT_FIELD(BenchSlot, label), CLIENT_FIELD(BenchSlot, root)};
  }
};

}  // namespace

CLIENT_REGISTER_COMPONENT(BenchSlot);

namespace {

std::shared_ptr<engine::AssetBundle> LoadSampleBundle(int assets) {
  std::vector<engine::AssetBundle::PackedAsset> packed;
  // The ids run from texts/t0 upward, and BM_AssetById builds the same ids to ask for them.
  for (int i = 0; i < assets; ++i)
    packed.push_back({"texts/t" + std::to_string(i), engine::AssetKind::Text, "text " + std::to_string(i)});
  std::string error;
  return engine::AssetBundle::LoadFromMemory("bench", engine::AssetBundle::Pack({}, packed), 0, error);
}

void BM_AssetById(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  auto bundle = LoadSampleBundle(1000);
  // Every asset is requested once before the timing, so the loop measures repeated requests only.
  for (int i = 0; i < 1000; ++i) bundle->LoadAsset("texts/t" + std::to_string(i));
  std::vector<std::string> ids;
  // 7 and 1000 share no factor, so each id appears once, out of packing order: 0, 7, 14, and at i
  // = 143 it wraps to 1.
  for (int i = 0; i < 1000; ++i) ids.push_back("texts/t" + std::to_string(i * 7 % 1000));
  size_t at = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bundle->LoadAsset<engine::TextFile>(ids[at]));
    at = (at + 1) % ids.size();
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_AssetById);

void BM_TenThousandSpriteLookups(benchmark::State& state) {
  engine::SpriteAtlas atlas("ui");
  std::vector<std::string> names;
  for (int i = 0; i < 500; ++i) {
    engine::Sprite s;
    s.name = "icon_" + std::to_string(i);
    // The name is copied before the sprite is moved into the atlas, as a moved-from string has no
    // dependable content.
    names.push_back(s.name);
    atlas.Add(std::move(s));
  }
  for (auto _ : state) {
    // One iteration is 20 passes over the 500 names, so the reported time is for 10,000 look-ups.
    for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(atlas.GetSprite(names[static_cast<size_t>(i) % names.size()]));
  }
}
BENCHMARK(BM_TenThousandSpriteLookups)->Unit(benchmark::kMicrosecond);

void BM_Instantiate200Objects(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  std::string text = "name: List\nrect: {sizeDelta: [100, 100]}\nchildren:\n";
  // 199 children and the root make the 200 objects.
  for (int i = 0; i < 199; ++i)
    text += "  - name: Slot" + std::to_string(i) + "\n    rect: {anchoredPosition: [0, " + std::to_string(-i * 10) +
            "]}\n    components: [{type: BenchSlot, fields: {index: " + std::to_string(i) + ", label: slot, root: .}}]\n";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("list", text, "list.yaml", error);
  if (!tpl) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    engine::GameObject* go = tpl->Instantiate();
    state.PauseTiming();
    // Destroyed outside the timing, so that the scene does not grow from one iteration to the
    // next.
    engine::Object::DestroyImmediate(go);
    state.ResumeTiming();
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_Instantiate200Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
