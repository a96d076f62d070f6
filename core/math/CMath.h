#pragma once
// Number helpers: the battle's seeded generator, whose whole state is saved with a battle so that
// a resumed battle draws exactly what the uninterrupted one would have; comparisons and rounding
// by kind; ordinal, Roman and grouped texts; a normally distributed draw.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"

class CMath {
 public:
  enum class ECompareType : int32_t { None = 0, GreaterEqual = 1, LessEqual = 2, Greater = 3, Less = 4, Equal = 5 };
  enum class ERound : int32_t { CEIL = 0, FLOOR = 1, ROUND_OFF = 2 };

  // Subtractive generator over a 55-slot table. Its arithmetic is part of the battle rules.
  class Random {
   public:
    static constexpr int32_t kStateLength = 59;

    Random();                              // a fresh random seed
    explicit Random(int32_t seed);
    explicit Random(std::string_view seedText);
    explicit Random(const std::vector<int32_t>& state);  // raises like LoadState

    int32_t Seed() const { return _seed; }
    void Seed(int32_t seed) { Reseed(seed); }
    void Reseed();
    void Reseed(int32_t seed);
    void Reseed(std::string_view seedText);
    // Starts the sequence of the seed last set over.
    void Reset() { Reseed(_seed); }

    // _seed, _inext, _inextp, then table slots 0 to 55.
    std::vector<int32_t> GetState() const;
    // Raises std::invalid_argument("FerrowinRandom state was corrupted!") unless the state holds
    // exactly 59 ints; the generator is then unchanged.
    void LoadState(const std::vector<int32_t>& state);

    // The next raw sample, 0 to 2147483646.
    int32_t NextSample();

    int32_t NextInteger() { return NextSample(); }
    int32_t NextInteger(int32_t max) { return static_cast<int32_t>(U() * max); }
    int32_t NextInteger(int32_t min, int32_t max) {
      int32_t range = max - min;  // wraps in 32 bits (-fwrapv): every build draws the same for any range
      return min + static_cast<int32_t>(U() * range);
    }
    int32_t Next(int32_t max) { return NextInteger(max); }
    int32_t Next(int32_t min, int32_t max) { return NextInteger(min, max); }
    // max included. The width is taken in 64 bits: max - min + 1 overflows 32 bits for the whole
    // non-negative range and beyond.
    int32_t NextRange(int32_t min, int32_t max) {
      int64_t range = static_cast<int64_t>(max) - static_cast<int64_t>(min) + 1;
      return static_cast<int32_t>(min + static_cast<int64_t>(U() * static_cast<double>(range)));
    }
    double NextDouble() { return U(); }
    double NextDouble(double min, double max) { return (max - min) * U() + min; }
    // Can be exactly 1.0 (the largest sample rounds up).
    float NextFloat() { return static_cast<float>(U()); }
    float NextFloat(float min, float max) { return (max - min) * NextFloat() + min; }
    // Three draws, x then y then z, each over its own range.
    engine::Vector3 NextVector3(float xMin, float xMax, float yMin, float yMax, float zMin, float zMax) {
      const float x = NextFloat(xMin, xMax);
      const float y = NextFloat(yMin, yMax);
      const float z = NextFloat(zMin, zMax);
      return {x, y, z};
    }
    engine::Vector3 NextVector3(const engine::Vector3& min, const engine::Vector3& max) {
      return NextVector3(min.x, max.x, min.y, max.y, min.z, max.z);
    }
    engine::Vector3 NextVector3(float min, float max) { return NextVector3(min, max, min, max, min, max); }
    uint8_t NextByte() { return static_cast<uint8_t>(static_cast<int32_t>(U() * 256)); }
    uint8_t NextByte(uint8_t max) { return static_cast<uint8_t>(static_cast<int32_t>(U() * max)); }
    uint8_t NextByte(uint8_t min, uint8_t max) {
      int32_t range = static_cast<int32_t>(max) - static_cast<int32_t>(min);
      return static_cast<uint8_t>(min + static_cast<int32_t>(U() * range));
    }
    bool NextBool() { return static_cast<int32_t>(U() * 2) == 1; }
    // One draw per UTF-16 unit of characters, from the first.
    std::string NextString(std::string_view characters, int32_t length);
    bool NextProbability(float chance) {
      if (chance >= 1.0f) return true;
      if (chance <= 0.0f) return false;
      return U() <= static_cast<double>(chance);
    }
    // A draw of 0 to 100 (101 values) against the percent.
    bool NextProbability(int32_t percent) {
      if (percent > 99) return true;
      if (percent < 1) return false;
      return static_cast<int32_t>(U() * 101) <= percent;
    }
    bool NextOdds(float a, float b) {
      float q = a / b;
      if (q >= 1.0f) return true;
      if (q <= 0.0f) return false;
      return U() <= static_cast<double>(q);  // a NaN quotient takes a sample and fails
    }

    template <class List>
    int32_t NextIndex(const List& items) { return NextInteger(static_cast<int32_t>(items.size())); }
    // An empty list raises std::out_of_range.
    template <class List>
    const typename List::value_type& Choose(const List& items) {
      int32_t i = NextInteger(0, static_cast<int32_t>(items.size()));
      if (i < 0 || static_cast<size_t>(i) >= items.size()) throw std::out_of_range("Index was out of range.");
      return items[static_cast<size_t>(i)];
    }
    template <class List>
    std::vector<typename List::value_type> Choose(const List& items, int32_t quantity) {
      std::vector<typename List::value_type> out;
      for (int32_t i = 0; i < quantity; ++i) out.push_back(Choose(items));
      return out;
    }
    template <class List, class T>
    void Choose(const List& items, std::vector<T>& buffer) {
      for (auto& slot : buffer) slot = Choose(items);
    }
    template <class List>
    void Shuffle(List& items) {
      for (int32_t n = static_cast<int32_t>(items.size()); n > 1; --n) {
        int32_t k = NextInteger(0, n);
        std::swap(items[static_cast<size_t>(k)], items[static_cast<size_t>(n - 1)]);
      }
    }

    // Plural forms: each element one draw of the singular form, in index order; one form fills a
    // given buffer, the other makes an array of the quantity.
#define CMATH_PLURAL(Plural, Type, Singular)                                                 \
  template <class... A>                                                                     \
  void Plural(std::vector<Type>& buffer, A... args) {                                       \
    for (auto& slot : buffer) slot = Singular(args...);                                     \
  }                                                                                         \
  template <class... A>                                                                     \
  std::vector<Type> Plural(int32_t quantity, A... args) {                                   \
    std::vector<Type> out(static_cast<size_t>(quantity < 0 ? 0 : quantity));                \
    Plural(out, args...);                                                                   \
    return out;                                                                             \
  }
    CMATH_PLURAL(NextIntegers, int32_t, NextInteger)
    CMATH_PLURAL(NextRanges, int32_t, NextRange)
    CMATH_PLURAL(NextDoubles, double, NextDouble)
    CMATH_PLURAL(NextFloats, float, NextFloat)
    CMATH_PLURAL(NextBytes, uint8_t, NextByte)
    CMATH_PLURAL(NextStrings, std::string, NextString)
#undef CMATH_PLURAL
    // The boolean plural forms: a vector<bool> has no references to fill through.
    void NextBools(std::vector<bool>& buffer);
    std::vector<bool> NextBools(int32_t quantity);
    void NextProbability(float chance, std::vector<bool>& buffer);
    std::vector<bool> NextProbabilities(int32_t quantity, float chance);
    void NextProbabilities(std::vector<bool>& buffer, int32_t percent);
    std::vector<bool> NextProbabilities(int32_t quantity, int32_t percent);
    void NextOdds(std::vector<bool>& buffer, float a, float b);
    std::vector<bool> NextOdds(int32_t quantity, float a, float b);

   private:
    double U() { return NextSample() * (1.0 / 2147483647.0); }

    int32_t _seed = 0;
    int32_t _inext = 0;
    int32_t _inextp = 0;
    std::array<int32_t, 56> _seedArray{};
  };

  // 3t² - 2t³ in single precision, clamped to 0..1.
  static float smLerp(float t);
  static std::string toEnglishOrder(int32_t n);
  static std::string toEnglishOrder(std::string_view text);
  // Raises std::out_of_range outside 0..3999; 0 gives the empty text.
  static std::string toRoman(int32_t n);
  static std::string toRomanSafe(int32_t n, std::string defaultText = "");
  // Grouped thousands with the invariant culture's ",".
  static std::string toCommaString(int32_t n);
  static bool Compare(int32_t a, ECompareType type, int32_t b);
  static bool Compare(float a, ECompareType type, float b);
  static int32_t RoundValue(float value, ERound kind);
  // Box-Muller draw clamped to [min, max]; without a generator the engine's shared one serves.
  static float GenerateNormalRandom(float mean = 0.0f, float sigma = 0.2f, int32_t min = -1, int32_t max = 1,
                                    Random* generator = nullptr);
  // Uniform in [min, max) from a time-seeded platform generator; not reproducible.
  static int32_t RandomInt(int32_t min, int32_t max);
  // The fallback generator of shuffles when a caller passes none.
  static Random& GlobalRandom();

  static constexpr const char* kRomanRangeError = "toRoman could only accept values in range 1-3999";
};

CLIENT_ENUM(CMath::ECompareType, None, GreaterEqual, LessEqual, Greater, Less, Equal);
CLIENT_ENUM(CMath::ERound, CEIL, FLOOR, ROUND_OFF);
