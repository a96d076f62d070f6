#pragma once
// A dictionary from text ids to small typed values, stored by the engine like the other
// serialisable dictionaries.
#include <cstdint>
#include <optional>
#include <string>

#include "core/cson/CSerializableDictionary.h"

class CParamListNode {
 public:
  enum class EParamListNodeType : int32_t { NONE = 0, STRING = 1, INTEGER = 2, FLOAT = 3, OBJECT = 4, ASSET = 5 };

  std::optional<std::string> _string;  // null in a new node
  int32_t _int = 0;
  float _float = 0;
  EParamListNodeType _type = EParamListNodeType::NONE;

  EParamListNodeType Type() const { return _type; }
  // Sets the type and clears the slots of the other types.
  void Type(EParamListNodeType type);

  std::string String() const { return _type == EParamListNodeType::STRING ? _string.value_or("") : std::string(); }
  int32_t Int() const { return _type == EParamListNodeType::INTEGER ? _int : 0; }
  float Float() const { return _type == EParamListNodeType::FLOAT ? _float : 0.0f; }
  void String(std::string value);
  void Int(int32_t value);
  void Float(float value);
  void Set(std::string value) { String(std::move(value)); }
  void Set(const char* value) { String(std::string(value)); }
  void Set(int32_t value) { Int(value); }
  void Set(float value) { Float(value); }

  std::string ToString() const;
  CParamListNode Clone() const { return *this; }
};

class CParamList : public CSerializableDictionary<std::string, CParamListNode> {
 public:
  // The node of the id; a missing id gets a new NONE node.
  CParamListNode& Item(const std::string& id) { return (*this)[id]; }
  void Item(const std::string& id, CParamListNode node) { Set(id, std::move(node)); }

  int32_t GetInt(const std::string& key, int32_t defaultValue) const;
  float GetFloat(const std::string& key, float defaultValue) const;
  // The text of a STRING node. It shares the name GetFloat with the number read because callers
  // pick the read by the type of their default value.
  std::string GetFloat(const std::string& key, const std::string& defaultValue) const;

  std::string ToString() const;
  CParamList Clone() const;
};
