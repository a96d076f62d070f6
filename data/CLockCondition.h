#pragma once
// Whether something is open, by lists of lock and unlock condition objects, and the text that
// tells the player why it is still closed. Each condition object names its kind by the key it
// holds ("Clear", "Weekday", "Locked", "Event", "Item", "UnitLevel", "UserLevel").
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ParamList.h"

class CSON;

enum class ELocked : int32_t { LOCK = 0, UNLOCK = 1 };

class ILockCondition {
 public:
  virtual ~ILockCondition() = default;
  // Whether this kind handles the object: it holds the kind's key.
  virtual bool Suitable(const CSON& condition) const;
  virtual bool ConditionPassed(const CSON& condition) const = 0;
  virtual std::string GetText(const CSON& condition, ELocked mode) const = 0;

 protected:
  explicit ILockCondition(const char* key) : key_(key) {}
  const char* key_;
};

class CLockCondition {
 public:
  using List = ParamList;
  using Test = std::function<bool(const CSON&)>;

  class Clear;
  class Weekday;
  class Locked;
  class Event;
  class Item;
  class UnitLevel;
  class UserLevel;

  // One instance of each kind, in the order kinds are tried.
  static const std::vector<std::unique_ptr<ILockCondition>>& Conditions();

  static bool Available(const List& lock, const List& unlock);
  // Over the arrays "lock", "unlock", "Lock" and "Unlock" of the object.
  static bool Available(const CSON& cson);
  // Only the first suitable lock condition and the first suitable unlock condition decide.
  static bool Available(const List& lock, const List& unlock, const Test& suitable, const Test& passed);
  static std::string GetText(const List* lock, const List* unlock);
  static std::string GetText(const CSON& cson);

  // The weekday of the current game day (Sunday 0), which turns at 04:00 server time.
  static int32_t GameDayOfWeek();
};
