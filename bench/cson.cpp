// CSON hot paths on a document shaped like design data (about 1 MB of JSON: rows of nested
// objects, arrays, numbers and CJK text), against nlohmann::json on the same text.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <nlohmann/json.hpp>
#include <memory>
#include <random>
#include <string>

#include "core/cson/CSON.h"

namespace {

// Each iteration builds and drops a whole document; keep the heap from being handed back to
// the system between iterations, for both libraries alike, so that page faults are not measured.
const bool kHeapKept = [] {
  // 512 << 20 is 536,870,912 bytes: free() hands the top of the heap back only when more than that
  // lies unused there.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  // The returned value only gives the constant something to hold; the initialiser is there to run
  // the calls above before main starts a benchmark.
  return true;
}();

// The text is built on the first call and kept for the whole process, so the parsers all read the
// same bytes. Callers fetch it before their timed loop, which keeps the building out of the
// results.
const std::string& DesignJson() {
  static const std::string text = [] {
    std::mt19937 rng(7);
    const char* names[] = {"\xE5\x89\x91\xE5\xA3\xAB", "\xE9\xAD\x94\xE6\xB3\x95\xE5\xB8\xAB", "\xE5\xBC\x93\xE6\x89\x8B",
                           "\xE3\x83\x8A\xE3\x82\xA4\xE3\x83\x88", "knight", "archer"};
    std::string s = "{\"rows\":[";
    int row = 0;
    // The size is checked before a row is added, so the text ends past 1,000,000 bytes by no more
    // than the last row and the closing brackets.
    while (s.size() < 1'000'000) {
      if (row) s += ',';
      // m_hpMax falls between 1000 and 90999. std::to_string writes a double with six decimals, so
      // a draw of 99 gives the radius 2.475000, and the parsers get fractions of that length.
      s += "{\"m_id\":\"unit_" + std::to_string(row) + "\",\"m_name\":\"" + names[rng() % 6] + names[rng() % 6] +
           "\",\"m_rarity\":" + std::to_string(rng() % 6) + ",\"m_hpMax\":" + std::to_string(1000 + rng() % 90000) +
           ",\"m_radius\":" + std::to_string((rng() % 100) / 40.0) + ",\"m_param\":{\"Damage\":[";
      for (int i = 0; i < 5; ++i) s += (i ? "," : "") + std::to_string(rng() % 500);
      s += "],\"Rate\":" + std::to_string((rng() % 1000) / 1000.0) + ",\"Area\":{\"Type\":\"Circle\",\"Radius\":" +
           std::to_string(1 + rng() % 5) + ",\"Offset\":[0.5,1.25]},\"Desc\":\"\xE9\x80\xA0\xE6\x88\x90|@dmg:Damage>0@|\xE4\xBC\xA4\xE5\xAE\xB3\"},\"m_class\":[\"A\",\"B\"],\"m_targetable\":true}";
      ++row;
    }
    s += "]}";
    return s;
  }();
  return text;
}

void BM_CsonFromJson(benchmark::State& state) {
  const std::string& text = DesignJson();
  // The parsed document is a temporary that dies at the end of the statement, so its destruction
  // is timed along with the parse.
  for (auto _ : state) benchmark::DoNotOptimize(CSON::FromJSON(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CsonFromJson)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
  const std::string& text = DesignJson();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void BM_CsonToJson(benchmark::State& state) {
  auto c = CSON::FromJSON(DesignJson());
  // One untimed run gives the length of the output. The rate is counted in bytes written, which
  // need not equal the length of the text that was parsed.
  size_t bytes = c->ToJsonString().size();
  for (auto _ : state) benchmark::DoNotOptimize(c->ToJsonString());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CsonToJson)->Unit(benchmark::kMillisecond);

void BM_NlohmannDump(benchmark::State& state) {
  auto j = nlohmann::json::parse(DesignJson());
  size_t bytes = j.dump().size();
  for (auto _ : state) benchmark::DoNotOptimize(j.dump());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);

// The decode alone: dropping the object read is not part of it (as in the table pipeline, whose
// rows live on); the next benchmark counts both.
void BM_StoredDecode(benchmark::State& state) {
  // The rate is based on the size of the stored form, not of the JSON, so compare times rather
  // than MB/s with the JSON parsers.
  std::string bytes = CSON::FromJSON(DesignJson())->ToStored();
  for (auto _ : state) {
    auto c = std::make_unique<CSON>();
    benchmark::DoNotOptimize(c->ParseStored(bytes.data(), bytes.size()));
    // The reset has to stay between the pause and the resume; left to the end of the scope, the
    // destructor would run inside the timing.
    state.PauseTiming();
    c.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_StoredDecode)->Unit(benchmark::kMillisecond);

void BM_StoredDecodeAndDrop(benchmark::State& state) {
  std::string bytes = CSON::FromJSON(DesignJson())->ToStored();
  for (auto _ : state) {
    // Declared inside the loop, so its destructor runs in every timed iteration.
    CSON c;
    benchmark::DoNotOptimize(c.ParseStored(bytes.data(), bytes.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_StoredDecodeAndDrop)->Unit(benchmark::kMillisecond);

void BM_StoredEncode(benchmark::State& state) {
  auto c = CSON::FromJSON(DesignJson());
  size_t bytes = c->ToStored().size();
  for (auto _ : state) benchmark::DoNotOptimize(c->ToStored());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StoredEncode)->Unit(benchmark::kMillisecond);

// Keys like those of design parameters: words and numbers of varied length.
std::vector<std::string> DesignKeys() {
  const char* words[] = {"Damage", "Rate", "Area", "Radius", "Buff", "Heal", "Delay", "Target", "Range", "Effect",
                         "Stack", "Turn", "Unit", "Skill", "Card", "Move", "Hp", "Atk", "Def", "Speed"};
  std::vector<std::string> keys;
  // The first 400 keys are the ordered pairs of the 20 words, the first word changing fastest: 0
  // is DamageDamage, 1 is RateDamage, 20 is DamageRate. From 400 a number keeps them distinct: 400
  // is DamageDamage1 and 999 is SpeedEffect2.
  for (int i = 0; keys.size() < 1000; ++i) {
    std::string k = words[i % 20];
    k += words[(i / 20) % 20];
    if (i >= 400) k += std::to_string(i / 400);
    keys.push_back(k);
  }
  return keys;
}

void Lookup(benchmark::State& state, std::vector<std::string> keys) {
  CSON c;
  for (size_t i = 0; i < keys.size(); ++i) c.SetInt(keys[i], static_cast<int32_t>(i));
  std::vector<std::string> order;
  // 7919 is prime and does not divide the 1000 keys used here, so the order visits each key once,
  // in jumps: 0, 919, 838. Another key count must not be a multiple of 7919, or only key 0 would
  // be asked for.
  for (size_t i = 0; i < keys.size(); ++i) order.push_back(keys[i * 7919 % keys.size()]);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.IndexOfKey(order[i]));
    // Wraps by comparison rather than by a remainder, to add little to a look-up that is itself
    // short.
    i = i + 1 == order.size() ? 0 : i + 1;
  }
}

void BM_SortedLookup1000(benchmark::State& state) { Lookup(state, DesignKeys()); }
BENCHMARK(BM_SortedLookup1000);

// The same with keys that share a long common prefix.
void BM_SortedLookup1000CommonPrefix(benchmark::State& state) {
  std::vector<std::string> keys;
  // The first 12 characters are the same in every key, so comparing two of them from the front
  // finds no difference before the number.
  for (int i = 0; i < 1000; ++i) keys.push_back("m_param_key_" + std::to_string(i));
  Lookup(state, keys);
}
BENCHMARK(BM_SortedLookup1000CommonPrefix);

void BM_SortedGetInt1000(benchmark::State& state) {
  CSON c;
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) {
    keys.push_back("m_param_key_" + std::to_string(i));
    c.SetInt(keys.back(), i);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.GetInt(keys[i], 0));
    // A step of 13 shares no factor with 1000, so every key is read before one repeats. One
    // subtraction is enough to wrap: 987 goes to 0 and 990 to 3.
    i = i + 13 >= keys.size() ? i + 13 - keys.size() : i + 13;
  }
}
BENCHMARK(BM_SortedGetInt1000);

}  // namespace
