#pragma once
// A value over unit levels: a list of levels in ascending order with a value at each. A curve is
// built by one SetValue per listed point followed by Precalc, which adds sentinel ends at the
// smallest and largest levels so that every level has an answer; the design tables store their
// curves precalculated. The largest level itself (kMaxLevel) is the one exception: intervals hold
// their start and not their end, so no interval holds it and it answers the curve's first value.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "core/text/NumberText.h"
#include "engine/base/RecordFields.h"

class ILevelCurve {
 public:
  virtual ~ILevelCurve() = default;
  virtual int32_t NO_LEVEL() const = 0;
  virtual const std::type_info& GetValueType() const = 0;
  virtual void Precalc() = 0;
  virtual std::string ToString() const = 0;
};

template <class T>
class CLevelCurve : public ILevelCurve {
 public:
  static constexpr int32_t kMinLevel = std::numeric_limits<int32_t>::min();
  static constexpr int32_t kMaxLevel = std::numeric_limits<int32_t>::max();

  // Values[i] belongs to Levels[i]. A unit row holds a dozen curves of a few points each: kept
  // inside the record.
  engine::SmallList<T> Values;
  engine::SmallList<int32_t> Levels;
  RecordExtension extensionObject;

  int32_t NO_LEVEL() const override { return -1; }
  const std::type_info& GetValueType() const override { return typeid(T); }
  virtual T GetValue(int32_t level) const = 0;

  // Appends one point; points are set in ascending level order.
  void SetValue(T value, int32_t level) {
    Values.push_back(value);
    Levels.push_back(level);
  }

  // "value|level" entries joined by " ~ ", the level left out at a sentinel end:
  // 10 ~ 10|1 ~ 20|50 ~ 20.
  std::string ToString() const override {
    std::string text;
    const size_t n = Values.size() < Levels.size() ? Values.size() : Levels.size();
    for (size_t i = 0; i < n; ++i) {
      if (i) text += " ~ ";
      if constexpr (std::is_floating_point_v<T>)
        text += numbertext::Float(Values[i]);
      else
        text += std::to_string(Values[i]);
      if (Levels[i] != kMinLevel && Levels[i] != kMaxLevel) text += "|" + std::to_string(Levels[i]);
    }
    return text;
  }

 protected:
  // The index i of the first interval Levels[i] <= level < Levels[i+1], or -1 (always -1 for the
  // last listed level, kMaxLevel once precalculated).
  int32_t IntervalOf(int32_t level) const {
    const size_t n = Values.size() < Levels.size() ? Values.size() : Levels.size();
    for (size_t i = 0; i + 1 < n; ++i)
      if (Levels[i] <= level && level < Levels[i + 1]) return static_cast<int32_t>(i);
    return -1;
  }
  // The answer when no interval holds the level: the first value, zero for an empty curve.
  T Outside() const { return Values.empty() ? T{} : Values[0]; }
};

// A step function: the value of the interval that holds the level.
class CDiscreteLevelCurve : public CLevelCurve<int32_t> {
 public:
  int32_t GetValue(int32_t level) const override {
    const int32_t i = IntervalOf(level);
    return i < 0 ? Outside() : Values[static_cast<size_t>(i)];
  }
  // The first listed level becomes the smallest level, and the last value holds up to the
  // largest: every level below the second listed one takes the first value, every level from the
  // last listed one up to kMaxLevel - 1 the last value; kMaxLevel itself answers the first value.
  void Precalc() override {
    if (Levels.empty() || Values.empty()) return;
    Levels[0] = kMinLevel;
    const int32_t last = Values.back();
    Values.push_back(last);
    Levels.push_back(kMaxLevel);
  }

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CDiscreteLevelCurve, Values).Number(1),
                      CLIENT_FIELD(CDiscreteLevelCurve, Levels).Number(2)};
  }
};

// Linear interpolation between the listed levels.
template <class T>
class CLinearLevelCurve : public CLevelCurve<T> {
 public:
  using CLevelCurve<T>::Values;
  using CLevelCurve<T>::Levels;

  T GetValue(int32_t level) const override {
    const int32_t i = this->IntervalOf(level);
    if (i < 0) return this->Outside();
    const size_t k = static_cast<size_t>(i);
    // The level differences in 64 bits: a sentinel interval spans more than 32 bits holds.
    float t = static_cast<float>(static_cast<int64_t>(level) - Levels[k]) /
              static_cast<float>(static_cast<int64_t>(Levels[k + 1]) - Levels[k]);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float a = static_cast<float>(Values[k]), b = static_cast<float>(Values[k + 1]);
    const float v = a + t * (b - a);
    return Convert(v);
  }
  // Sentinel points at both ends, with the first and the last value: the first value below the
  // first listed level, the last from the last listed level up to kMaxLevel - 1; kMaxLevel itself
  // answers the first value.
  void Precalc() override {
    if (Values.empty() || Levels.empty()) return;
    const T first = Values[0], last = Values.back();
    Levels.insert(Levels.begin(), this->kMinLevel);
    Values.insert(Values.begin(), first);
    Values.push_back(last);
    Levels.push_back(this->kMaxLevel);
  }

 private:
  // Integers round half to even and saturate at the ends of their range.
  static T Convert(float v) {
    if constexpr (std::is_integral_v<T>) {
      const float r = std::nearbyint(v);
      if (!(r >= -2147483648.0f)) return std::numeric_limits<T>::min();
      if (!(r < 2147483648.0f)) return std::numeric_limits<T>::max();
      return static_cast<T>(r);
    } else {
      return static_cast<T>(v);
    }
  }
};

class CLinearIntLevelCurve : public CLinearLevelCurve<int32_t> {
 public:
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CLinearIntLevelCurve, Values).Number(1),
                      CLIENT_FIELD(CLinearIntLevelCurve, Levels).Number(2)};
  }
};
