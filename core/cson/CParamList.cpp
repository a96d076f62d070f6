/*
 * Implements the typed nodes of a parameter list and the reads by key. The setters go through
 * Type, which clears the slots that do not belong to the new type, so a node holds at most one
 * meaningful value. Reads look at the type first and do not convert between types.
 */
#include "core/cson/CParamList.h"

#include "core/text/NumberText.h"

using T = CParamListNode::EParamListNodeType;

// The slot of the chosen type keeps its content, so setting the same type again loses nothing. A
// cleared _string is an empty text, not null as in a new node.
void CParamListNode::Type(EParamListNodeType type) {
  _type = type;
  switch (type) {
    case T::INTEGER:
      _string = std::string();
      _float = 0;
      break;
    case T::STRING:
      _int = 0;
      _float = 0;
      break;
    case T::FLOAT:
      _int = 0;
      _string = std::string();
      break;
    // NONE, OBJECT and ASSET have no slot here, so everything is cleared.
    default:
      _int = 0;
      _float = 0;
      _string = std::string();
  }
}

void CParamListNode::String(std::string value) {
  Type(T::STRING);
  _string = std::move(value);
}

void CParamListNode::Int(int32_t value) {
  Type(T::INTEGER);
  _int = value;
}

void CParamListNode::Float(float value) {
  Type(T::FLOAT);
  _float = value;
}

std::string CParamListNode::ToString() const {
  switch (_type) {
    case T::STRING: return "[STRING] " + _string.value_or("");
    case T::INTEGER: return "[INTEGER] " + numbertext::Int(_int);
    case T::FLOAT: return "[FLOAT] " + numbertext::Float(_float);
    default: return "[NONE]";
  }
}

// The default stands in for a missing key only; a node of another type reads as 0.
int32_t CParamList::GetInt(const std::string& key, int32_t defaultValue) const {
  const CParamListNode* n = Find(key);
  if (!n) return defaultValue;
  return n->_type == T::INTEGER ? n->_int : 0;
}

float CParamList::GetFloat(const std::string& key, float defaultValue) const {
  const CParamListNode* n = Find(key);
  if (!n) return defaultValue;
  return n->_type == T::FLOAT ? n->_float : 0.0f;
}

std::string CParamList::GetFloat(const std::string& key, const std::string& defaultValue) const {
  const CParamListNode* n = Find(key);
  if (!n) return defaultValue;
  return n->_type == T::STRING ? n->_string.value_or("") : std::string();
}

std::string CParamList::ToString() const {
  if (Count() == 0) return "[NONE]";
  std::string out;
  for (const auto& [id, node] : Pairs()) out += id + ": " + node.ToString() + "\n";
  return out;
}

// Nodes are copied by value, so later changes to the copy do not reach this list.
CParamList CParamList::Clone() const {
  CParamList copy;
  for (const auto& [id, node] : Pairs()) copy.Add(id, node.Clone());
  return copy;
}
