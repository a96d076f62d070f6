/*
 * Holds the out-of-line part of the seeded generator and the stateless number and text helpers.
 * Each integer, text or random seed ends in the one Reseed that fills the table, and samples then
 * come from NextSample, which moves two indices and overwrites a slot. The order and number of
 * draws are therefore part of the result: one draw more or less shifts everything after it.
 * GetState and LoadState copy seed, indices and table out and back, so a sequence can go on where
 * it stopped.
 */
#include "core/math/CMath.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

#include "core/text/CompositeFormat.h"
#include "core/text/NumberText.h"
#include "core/text/Utf16.h"
#include "engine/base/Random.h"

namespace {

// The modulus of the generator: negative differences are lifted by it.
constexpr int32_t kMBig = 2147483647;
constexpr int32_t kMSeed = 161803398;

int32_t FreshSeed() {
  std::random_device rd;
  return static_cast<int32_t>(rd());
}

// FNV-1a over the text's UTF-8 bytes: any stable 32-bit hash serves, nothing stored depends on it.
int32_t HashText(std::string_view text) {
  uint32_t h = 2166136261u;
  // Reading the bytes as unsigned matters: a sign-extended byte of 0x80 or above would flip the
  // upper 24 bits of the hash too.
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

// The "{0:N0}" form of an integer in the invariant culture: "," between groups of three digits.
std::string GroupThousands(int64_t n) { return CompositeFormat::Format("{0:N0}", n); }

}  // namespace

CMath::Random::Random() { Reseed(); }
CMath::Random::Random(int32_t seed) { Reseed(seed); }
CMath::Random::Random(std::string_view seedText) { Reseed(seedText); }
CMath::Random::Random(const std::vector<int32_t>& state) { LoadState(state); }

void CMath::Random::Reseed() { Reseed(FreshSeed()); }
// The hash becomes the stored seed, so Reset and a saved state work without the text.
void CMath::Random::Reseed(std::string_view seedText) { Reseed(HashText(seedText)); }

void CMath::Random::Reseed(int32_t seed) {
  _seed = seed;
  _seedArray.fill(0);
  // The absolute value of INT32_MIN does not fit in 32 bits, so that seed uses kMBig instead.
  // Seeds 5 and -5 give the same sequence, although _seed keeps the sign.
  int32_t subtraction = seed == INT32_MIN ? kMBig : std::abs(seed);
  int32_t mj = kMSeed - subtraction;
  _seedArray[55] = mj;
  int32_t mk = 1;
  for (int32_t i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so i from 1 to 54 reaches each slot from 1 to 54 once: 21, 42, 8,
    // 29 and so on. Slot 55 is already set and slot 0 stays unused.
    int32_t ii = (21 * i) % 55;
    _seedArray[static_cast<size_t>(ii)] = mk;
    mk = mj - mk;
    if (mk < 0) mk += kMBig;
    mj = _seedArray[static_cast<size_t>(ii)];
  }
  // Four mixing passes, in place: slot 1 subtracts slot 32, slot 24 subtracts slot 55, and slot 25
  // subtracts slot 1, which this pass has already changed. Changing the loop order would change
  // every sequence.
  for (int32_t k = 1; k < 5; ++k) {
    for (int32_t i = 1; i < 56; ++i) {
      int32_t& slot = _seedArray[static_cast<size_t>(i)];
      slot -= _seedArray[static_cast<size_t>(1 + (i + 30) % 55)];
      if (slot < 0) slot += kMBig;
    }
  }
  // NextSample advances before it reads, so the first draw uses slots 1 and 22.
  _inext = 0;
  _inextp = 21;
}

std::vector<int32_t> CMath::Random::GetState() const {
  std::vector<int32_t> state;
  state.reserve(kStateLength);
  state.push_back(_seed);
  state.push_back(_inext);
  state.push_back(_inextp);
  state.insert(state.end(), _seedArray.begin(), _seedArray.end());
  return state;
}

void CMath::Random::LoadState(const std::vector<int32_t>& state) {
  // The length is checked before anything is written, so a rejected state leaves the generator as
  // it was.
  if (state.size() != static_cast<size_t>(kStateLength))
    throw std::invalid_argument("FerrowinRandom state was corrupted!");
  _seed = state[0];
  _inext = state[1];
  _inextp = state[2];
  for (size_t i = 0; i < _seedArray.size(); ++i) _seedArray[i] = state[3 + i];
}

int32_t CMath::Random::NextSample() {
  // A saved state from outside may hold indices out of the table; they are taken back into
  // 1..55 as the wrap-around would, instead of reading past the table.
  int32_t locINext = _inext + 1;
  if (locINext >= 56 || locINext < 1) locINext = 1;
  int32_t locINextp = _inextp + 1;
  if (locINextp >= 56 || locINextp < 1) locINextp = 1;
  int32_t r = _seedArray[static_cast<size_t>(locINext)] - _seedArray[static_cast<size_t>(locINextp)];
  // A sample equal to kMBig would make the scaled value exactly 1.0 and let index draws run one
  // past the end.
  if (r == kMBig) r--;
  // For example, 5 - 9 = -4 becomes 2147483643.
  if (r < 0) r += kMBig;
  // The sample replaces the slot it came from, and later draws feed on it.
  _seedArray[static_cast<size_t>(locINext)] = r;
  _inext = locINext;
  _inextp = locINextp;
  return r;
}

std::string CMath::Random::NextString(std::string_view characters, int32_t length) {
  std::u16string chars = utf16::FromUtf8(characters);
  std::u16string out;
  for (int32_t i = 0; i < length; ++i) {
    int32_t idx = static_cast<int32_t>(U() * static_cast<double>(chars.size()));
    // An empty character set fails here on the first pass; with a length of zero or less the loop
    // never runs and the result is empty.
    if (idx < 0 || static_cast<size_t>(idx) >= chars.size()) throw std::out_of_range("Index was out of range.");
    out.push_back(chars[static_cast<size_t>(idx)]);
  }
  return utf16::ToUtf8(out);
}

void CMath::Random::NextBools(std::vector<bool>& buffer) {
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = NextBool();
}
std::vector<bool> CMath::Random::NextBools(int32_t quantity) {
  // A negative quantity gives an empty list; cast directly to size_t it would ask for a huge one.
  std::vector<bool> out(static_cast<size_t>(quantity < 0 ? 0 : quantity));
  NextBools(out);
  return out;
}
void CMath::Random::NextProbability(float chance, std::vector<bool>& buffer) {
  // A chance of 1 or more, or of 0 or less, is settled without a draw, so such a fill leaves the
  // generator where it was.
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = NextProbability(chance);
}
std::vector<bool> CMath::Random::NextProbabilities(int32_t quantity, float chance) {
  std::vector<bool> out(static_cast<size_t>(quantity < 0 ? 0 : quantity));
  NextProbability(chance, out);
  return out;
}
void CMath::Random::NextProbabilities(std::vector<bool>& buffer, int32_t percent) {
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = NextProbability(percent);
}
// The argument type selects the scale: an int 1 here is one percent, while a float 1.0f picks the
// overload above and is certain.
std::vector<bool> CMath::Random::NextProbabilities(int32_t quantity, int32_t percent) {
  std::vector<bool> out(static_cast<size_t>(quantity < 0 ? 0 : quantity));
  NextProbabilities(out, percent);
  return out;
}
void CMath::Random::NextOdds(std::vector<bool>& buffer, float a, float b) {
  // The chance is a divided by b, so 1 and 4 mean one in four, not one to four.
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = NextOdds(a, b);
}
std::vector<bool> CMath::Random::NextOdds(int32_t quantity, float a, float b) {
  std::vector<bool> out(static_cast<size_t>(quantity < 0 ? 0 : quantity));
  NextOdds(out, a, b);
  return out;
}

float CMath::smLerp(float t) {
  // At t = 0.25 this is 0.1875 - 0.03125 = 0.15625, a slow start; at 0.5 it is 0.5.
  float v = t * 3.0f * t + t * -2.0f * t * t;
  if (v < 0.0f) return 0.0f;
  if (v > 1.0f) return 1.0f;
  return v;
}

std::string CMath::toEnglishOrder(int32_t n) {
  switch (n) {
    case 1: return "1st";
    case 2: return "2nd";
    case 3: return "3rd";
    default: return std::to_string(n) + "th";
  }
}

std::string CMath::toEnglishOrder(std::string_view text) {
  // Text that does not parse as a 32-bit integer comes back unchanged.
  if (auto n = numbertext::ParseInt32(text)) return toEnglishOrder(*n);
  return std::string(text);
}

std::string CMath::toRoman(int32_t n) {
  if (n < 0 || n > 3999) throw std::out_of_range(kRomanRangeError);
  static constexpr std::pair<int32_t, const char*> kTable[] = {
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string out;
  // The values must stay in descending order with the subtractive pairs among them: 1994 takes M,
  // CM, XC and IV in turn.
  for (const auto& [value, text] : kTable) {
    while (n >= value) {
      out += text;
      n -= value;
    }
  }
  return out;
}

std::string CMath::toRomanSafe(int32_t n, std::string defaultText) {
  try {
    return toRoman(n);
  } catch (const std::out_of_range&) {
    return defaultText;
  }
}

std::string CMath::toCommaString(int32_t n) { return GroupThousands(n); }

namespace {
template <class T>
bool CompareBy(T a, CMath::ECompareType type, T b) {
  switch (type) {
    case CMath::ECompareType::GreaterEqual: return a >= b;
    case CMath::ECompareType::LessEqual: return a <= b;
    case CMath::ECompareType::Greater: return a > b;
    case CMath::ECompareType::Less: return a < b;
    case CMath::ECompareType::Equal: return a == b;
    // None and undefined kinds compare as false.
    default: return false;
  }
}
}  // namespace

bool CMath::Compare(int32_t a, ECompareType type, int32_t b) { return CompareBy(a, type, b); }
bool CMath::Compare(float a, ECompareType type, float b) { return CompareBy(a, type, b); }

int32_t CMath::RoundValue(float value, ERound kind) {
  double v = static_cast<double>(value);
  double r;
  switch (kind) {
    case ERound::FLOOR: r = std::floor(v); break;
    case ERound::CEIL: r = std::ceil(v); break;
    // ROUND_OFF and unknown kinds land here; in the default rounding mode halves go to even, so
    // 2.5 gives 2 and 3.5 gives 4.
    default: r = std::nearbyint(v); break;
  }
  // Out-of-range and NaN values give INT32_MIN, what the processor's unchecked conversion yields,
  // instead of undefined behaviour.
  if (!(r >= -2147483648.0 && r < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(r);
}

float CMath::GenerateNormalRandom(float mean, float sigma, int32_t min, int32_t max, Random* generator) {
  float u1, u2;
  if (generator != nullptr) {
    // Two draws are taken per call, whatever the clamp does later, so a seeded sequence advances
    // by a fixed amount.
    u1 = static_cast<float>(generator->NextDouble());
    u2 = static_cast<float>(generator->NextDouble());
  } else {
    u1 = engine::Random::value();
    u2 = engine::Random::value();
  }
  float c = static_cast<float>(std::cos(static_cast<double>(u2 * 6.2831855f)));
  // A u1 of 0 has a logarithm of minus infinity and makes s infinite; with a positive sigma the
  // clamp below then returns min or max.
  float s = static_cast<float>(std::sqrt(static_cast<double>(-2.0f * static_cast<float>(std::log(static_cast<double>(u1))))));
  float z = c * s * sigma + mean;
  if (z < static_cast<float>(min)) return static_cast<float>(min);
  if (z > static_cast<float>(max)) return static_cast<float>(max);
  return z;
}

int32_t CMath::RandomInt(int32_t min, int32_t max) {
  static std::mt19937 gen(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  if (max <= min) return min;
  // The distribution includes both ends, so 1 is taken off to exclude max; the early return
  // guarantees that the range is not empty.
  std::uniform_int_distribution<int64_t> dist(min, static_cast<int64_t>(max) - 1);
  return static_cast<int32_t>(dist(gen));
}

CMath::Random& CMath::GlobalRandom() {
  // Created with a fresh seed on the first call and then shared, so each caller's draws move the
  // sequence for the others.
  static Random g;
  return g;
}
