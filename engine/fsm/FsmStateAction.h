#pragma once
// The base of the state actions a decision graph runs, their registry by type name and the
// values of graph variables. An action declares its fields (variables of a kind, or events it may
// send); the graph binds each field to a graph variable or a literal, or leaves it unset. A new
// action object is made each time its state is entered and dropped when the state is left, so a
// step task that reports later holds a weak handle (WeakSelf) and finds it gone.
//
// An action joins the registry with one line after it:
//
//   CLIENT_REGISTER_FSM_ACTION(GetTarget, "GetTarget");
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/FactoryRegistry.h"
#include "engine/base/Ref.h"
#include "engine/fsm/FsmTemplate.h"

namespace engine {

class FsmInstance;

struct FsmValue {
  FsmVariableKind kind = FsmVariableKind::String;
  Ref<Object> object;
  std::string text;
  int32_t integer = 0;  // Int and Enum
  float number = 0.0f;
  bool flag = false;
};

using FsmEnumParser = bool (*)(std::string_view text, int32_t& out);

// A parser of an enumeration's member names (or its numbers) for enum fields.
template <NamedEnum E>
bool FsmParseEnum(std::string_view text, int32_t& out) {
  if (auto v = enumnames::Parse<E>(text)) {
    out = static_cast<int32_t>(*v);
    return true;
  }
  return false;
}

struct FsmFieldDecl {
  enum class Use { Variable, Event };
  std::string_view name;
  Use use = Use::Variable;
  FsmVariableKind kind = FsmVariableKind::String;
  FsmEnumParser parseEnum = nullptr;  // Enum fields: member names besides numbers
};

// Reads a literal of a kind; false with the reason. Object literals do not exist.
bool FsmParseLiteral(FsmVariableKind kind, std::string_view text, FsmEnumParser parseEnum, FsmValue& out,
                     std::string& error);

class FsmStateAction : public std::enable_shared_from_this<FsmStateAction> {
 public:
  virtual ~FsmStateAction() = default;

  virtual std::vector<FsmFieldDecl> FieldDecls() const = 0;
  // When its state is entered (in the order the state lists its actions).
  virtual void OnEnter() {}
  // Once a frame while the state is current and the action has not finished.
  virtual void OnUpdate() {}
  // When the state is left.
  virtual void OnExit() {}

  // The graph running this action; null once the state was left.
  FsmInstance* Fsm() const { return fsm_; }
  bool Finished() const { return finished_; }
  std::weak_ptr<FsmStateAction> WeakSelf() { return weak_from_this(); }

 protected:
  bool IsSet(std::string_view field) const { return Bound(field) != nullptr; }
  // Object of a field: the object when set and alive, else null.
  Object* GetObject(std::string_view field) const;
  template <class T>
  T* GetObjectAs(std::string_view field) const {
    return dynamic_cast<T*>(GetObject(field));
  }
  std::string GetText(std::string_view field, std::string fallback = {}) const;
  int32_t GetInt(std::string_view field, int32_t fallback = 0) const;
  float GetFloat(std::string_view field, float fallback = 0.0f) const;
  bool GetBool(std::string_view field, bool fallback = false) const;
  template <class E>
  E GetEnum(std::string_view field, E fallback) const {
    return static_cast<E>(GetInt(field, static_cast<int32_t>(fallback)));
  }
  // Writes go to the bound variable (or literal); an unset field takes nothing.
  void SetObject(std::string_view field, Object* value);
  void SetText(std::string_view field, std::string value);
  void SetInt(std::string_view field, int32_t value);
  void SetFloat(std::string_view field, float value);
  void SetBool(std::string_view field, bool value);

  // Sends the event an event field names to the graph; nothing when the field is unset or the
  // state was left.
  void SendEvent(std::string_view eventField);
  void Finish();

 private:
  friend class FsmInstance;
  FsmValue* Bound(std::string_view field) const;

  FsmInstance* fsm_ = nullptr;
  bool finished_ = false;
  std::vector<std::pair<std::string, FsmValue*>> bound_;
  std::vector<std::pair<std::string, std::string>> events_;
  std::vector<std::unique_ptr<FsmValue>> literals_;
};

using FsmActionRegistry = FactoryRegistry<std::shared_ptr<FsmStateAction>>;
FsmActionRegistry& FsmActionFactory();

}  // namespace engine

#define CLIENT_REGISTER_FSM_ACTION(Type, typeName) CLIENT_REGISTER_TYPE_AS(::engine::FsmActionFactory(), Type, typeName)
