/*
 * Loading has two stages: LoadFile parses a file and walks the whole tree for repeated keys, then
 * Read and ReadValue call each other down the tree to fill a record. Read matches keys to fields,
 * and ReadValue picks the conversion from the member's static type. A path such as file[3].key
 * grows with each level, so an error names the innermost value that failed. Members whose key is
 * absent keep the value they had.
 */
#pragma once
// Reads a record from its readable YAML source through the record's member declaration: every
// key of a YAML mapping must name a stored member (its key in the declaration). Errors throw
// std::runtime_error naming the place.
#include <yaml-cpp/yaml.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/cson/CSON.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

namespace yamlrecord {

[[noreturn]] inline void Fail(const std::string& where, const std::string& what) { throw std::runtime_error(where + ": " + what); }

template <record::Record T>
void Read(const YAML::Node& node, T& obj, const std::string& where);

// Refuses a mapping that holds a key twice, anywhere in the tree (the reader would silently keep
// one of them).
inline void CheckUniqueKeys(const YAML::Node& node, const std::string& where, int depth = 0) {
  // The root has depth 0, so depth 64 is still read and depth 65 is refused; the limit bounds the
  // recursion.
  if (depth > 64) Fail(where, "nested too deeply");
  if (node.IsMap()) {
    std::vector<std::string> keys;
    for (auto it = node.begin(); it != node.end(); ++it) {
      // Keys that are not scalars become "?", so a second one in the same mapping counts as a
      // duplicate.
      const std::string key = it->first.IsScalar() ? it->first.Scalar() : std::string("?");
      for (const auto& k : keys)
        if (k == key) Fail(where, "duplicate key \"" + key + "\"");
      keys.push_back(key);
      CheckUniqueKeys(it->second, where + "." + key, depth + 1);
    }
  } else if (node.IsSequence()) {
    for (size_t i = 0; i < node.size(); ++i) CheckUniqueKeys(node[i], where + "[" + std::to_string(i) + "]", depth + 1);
  }
}

// Reads a YAML file; a syntax error names the file, the line and the column, a duplicate key the
// path to it.
inline YAML::Node LoadFile(const std::string& path, const std::string& name) {
  YAML::Node doc;
  try {
    doc = YAML::LoadFile(path);
  } catch (const YAML::ParserException& e) {
    Fail(name + ":" + std::to_string(e.mark.line + 1) + ":" + std::to_string(e.mark.column + 1), "YAML syntax error: " + e.msg);
  } catch (const YAML::BadFile&) {
    Fail(name, "cannot read the file");
  }
  CheckUniqueKeys(doc, name);
  return doc;
}

template <class M>
void ReadValue(const YAML::Node& node, M& m, const std::string& where) {
  try {
    // Free-form parameters take their subtree as it stands, with no check of its keys against
    // declared fields. A null node becomes an empty object, not a null pointer.
    if constexpr (std::is_same_v<M, std::shared_ptr<CSON>> || std::is_same_v<M, KeptParam>) {
      if (node.IsMap())
        m = CSON::LoadCSONByYaml(node);
      else if (node.IsSequence())
        m = CSON::LoadCSONArrayByYaml(node);
      else if (node.IsNull())
        m = std::make_shared<CSON>();
      else
        Fail(where, "expected a mapping or a sequence");
      if (!m) Fail(where, "parameter object too large or too deep");
    } else if constexpr (record::Shared<M>) {
      m = record::MakeShared<M>();
      ReadValue(node, *m, where);
    } else if constexpr (record::Sequence<M>) {
      if (!node.IsSequence()) Fail(where, "expected a sequence");
      // The listed items replace whatever the member held before.
      m.clear();
      for (size_t i = 0; i < node.size(); ++i) {
        record::ItemOf<M> e{};
        ReadValue(node[i], e, where + "[" + std::to_string(i) + "]");
        m.push_back(std::move(e));
      }
    } else if constexpr (record::Record<M>) {
      Read(node, m, where);
    } else if constexpr (record::Enum<M>) {
      // The name is tried first, then a number; text that is neither makes the conversion throw,
      // which the catch below reports as a bad value.
      if constexpr (NamedEnum<M>) {
        if (auto v = enumnames::Parse<M>(node.Scalar())) {
          m = *v;
          return;
        }
      }
      const int32_t number = node.as<int32_t>();
      // A flags value may combine several bits and so have no name of its own; for other named
      // enumerations the number must belong to a member.
      if constexpr (NamedEnum<M>) {
        if (!enumnames::IsFlags<M>() && !enumnames::NameOf(static_cast<M>(number)))
          Fail(where, "no member of the enumeration has the value " + std::to_string(number));
      }
      m = static_cast<M>(number);
    } else if constexpr (record::OptionalText<M>) {
      m = node.as<std::string>();
    } else if constexpr (record::CompactText<M>) {
      m.assign(node.as<std::string>());
    } else {
      m = node.as<M>();
    }
  } catch (const YAML::Exception& e) {
    // Fail throws a plain std::runtime_error, which this handler does not catch, so the longer
    // path of a nested failure survives.
    Fail(where, std::string("bad value: ") + e.what());
  }
}

template <record::Record T>
void Read(const YAML::Node& node, T& obj, const std::string& where) {
  if (!node.IsMap()) Fail(where, "expected a mapping");
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string key = it->first.as<std::string>();
    const bool found = record::VisitFields(obj, [&](const auto& field, auto& member) {
      if (field.number <= 0 || field.Ignored() || field.key != key) return false;
      ReadValue(it->second, member, where + "." + key);
      return true;
    });
    if (!found) Fail(where, "unknown field \"" + key + "\"");
  }
}

}  // namespace yamlrecord
