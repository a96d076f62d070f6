#pragma once
// A goal or limit of a stage, built from one parameter object of the stage row. It listens to the
// battle's events on the system unit's event subscriber, keeps its counters, answers whether it is
// reached and describes itself in one localised line. Counters that must survive a saved battle
// are written back into the parameter object under keys that begin with "_", so the object that
// GetState returns is all a resume needs.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/buffs/CB_BuffEvent.h"
#include "core/cson/CSON.h"

class CB_Manager;
class CB_Buff_EventSubscriber;

class IStageTarget : public std::enable_shared_from_this<IStageTarget> {
 public:
  virtual ~IStageTarget() = default;

  virtual void SetUp(std::shared_ptr<CSON> param) = 0;
  virtual std::string GetText() = 0;
  virtual std::shared_ptr<CSON> GetState() = 0;
  virtual void GameStart() {}
  virtual bool Finished() { return false; }
  virtual bool CanBeExtraTarget() { return true; }

  // The target of the first known key the object holds, set up from it; null when it holds none
  // (or is null). The object is kept, not copied.
  static std::shared_ptr<IStageTarget> GetStageTarget(const std::shared_ptr<CSON>& param);
  // The key that selects a target for the object, or empty when it holds no known key.
  static std::string_view KnownKey(const CSON& param);
  // The "_" keys under which the target of the key saves its counters.
  static const std::vector<std::string_view>& SavedCounterKeys(std::string_view key);
};

class CStageTarget_General : public IStageTarget {
 public:
  // Keeps the object (an empty one for none).
  void SetUp(std::shared_ptr<CSON> param) override {
    this->param = param ? std::move(param) : std::make_shared<CSON>();
  }
  std::shared_ptr<CSON> GetState() override { return param; }

  std::shared_ptr<CSON> param;

 protected:
  // The live battle manager, or null outside a battle.
  static CB_Manager* Manager();
  // The system unit's subscriber while a battle runs, else null.
  static std::shared_ptr<CB_Buff_EventSubscriber> Subscriber();

  // Registers a member handler on a subscriber event; the handler is skipped once the target is
  // gone, so a target never outlives its battle through the subscriber.
  template <class Self, class... Args>
  void Listen(CB_BuffEvent<Args...>& event, void (Self::*handler)(Args...)) {
    std::weak_ptr<Self> weak = std::static_pointer_cast<Self>(shared_from_this());
    event.Add(CB_BuffEvent<Args...>::MakeListener([weak, handler](Args... args) {
      if (auto self = weak.lock()) ((*self).*handler)(args...);
    }));
  }

  // Localised texts: a path of parts, the text of the dotted id under "LzId", and a text with {0}
  // filled in.
  static std::string Localized(const std::vector<std::string>& path);
  std::string LzText() const;
  static std::string Format(const std::string& format, const std::string& value);
  static std::string Format(const std::string& format, int32_t value);

  int32_t SavedInt(std::string_view key, int32_t defaultValue) const;
};
