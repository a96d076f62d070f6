#pragma once
// Whether something is open, by lists of lock and unlock condition objects, and the text that
// tells the player why it is still closed. Each condition object names its kind by the key it
// holds ("Clear", "Weekday", "Locked", "Event", "Item", "UnitLevel", "UserLevel").
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ParamList.h"

class CSON;
class CUnitLevel;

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

  // The weekday of the current game day (Sunday 0), which turns at 04:00 server time; -1 without
  // the server's clock.
  static int32_t GameDayOfWeek();

  // What the conditions read outside the design tables. The player's state, the running events
  // and the server's clock belong to rooms above the tables, so the composition root installs
  // these readers at start-up. A reader left unset answers as if there were no player (no flag,
  // no item, no unit, level 0), no running event and no server clock.
  using Instant = std::chrono::sys_time<std::chrono::milliseconds>;
  struct Readers {
    // Whether the player holds the flag (in the regular inventory).
    std::function<bool(std::string_view flagId)> HasFlag;
    // How many the player holds of the item that a condition's "Item" object names by its
    // "ItemId", "Type" and "InvType" (0 for none).
    std::function<int32_t(const CSON& item)> ItemQuantity;
    // The levels of the player's valid unit of that unit id; none when the player has none.
    std::function<std::optional<CUnitLevel>(std::string_view unitId)> UnitLevels;
    std::function<int32_t()> PlayerLevel;
    // The start of the first cached event of that id that runs now; none when none runs.
    std::function<std::optional<Instant>(std::string_view eventId)> RunningEventStart;
    // The server's clock, and the server's wall-clock time now (in the server's time zone).
    std::function<Instant()> ServerNow;
    std::function<std::chrono::local_time<std::chrono::milliseconds>()> ServerLocalNow;
  };
  static void SetReaders(Readers readers);
};
