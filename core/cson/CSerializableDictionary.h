#pragma once
// Dictionaries that the engine stores inside scenes and object templates: before saving they
// mirror their pairs into two plain lists, after loading they rebuild themselves from them.
// Pairs are walked in insertion order, so a saved and reloaded dictionary keeps its order.
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K, class V>
class InsertionOrderedDictionary {
 public:
  bool ContainsKey(const K& key) const { return index_.count(key) != 0; }
  size_t Count() const { return pairs_.size(); }
  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &pairs_[it->second].second;
  }
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &pairs_[it->second].second;
  }
  // Adds a new key; false when the key is present already.
  bool Add(const K& key, V value) {
    if (ContainsKey(key)) return false;
    index_.emplace(key, pairs_.size());
    pairs_.emplace_back(key, std::move(value));
    return true;
  }
  void Set(const K& key, V value) {
    if (V* v = Find(key))
      *v = std::move(value);
    else
      Add(key, std::move(value));
  }
  V& operator[](const K& key) {
    if (!ContainsKey(key)) Add(key, V{});
    return *Find(key);
  }
  bool Remove(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(it->second));
    index_.clear();
    for (size_t i = 0; i < pairs_.size(); ++i) index_.emplace(pairs_[i].first, i);
    return true;
  }
  void Clear() {
    pairs_.clear();
    index_.clear();
  }
  const std::vector<std::pair<K, V>>& Pairs() const { return pairs_; }

 private:
  std::vector<std::pair<K, V>> pairs_;
  std::unordered_map<K, size_t> index_;
};

template <class K, class V>
class CSerializableDictionary : public InsertionOrderedDictionary<K, V> {
 public:
  std::vector<K> keys;
  std::vector<V> values;

  bool ContainKeys(const std::vector<K>& list) const {
    for (const auto& k : list)
      if (!this->ContainsKey(k)) return false;
    return true;
  }

  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    for (const auto& [k, v] : this->Pairs()) {
      keys.push_back(k);
      values.push_back(v);
    }
  }

  // Throws std::runtime_error when the lists differ in length or a key repeats.
  void OnAfterDeserialize() {
    this->Clear();
    if (keys.size() != values.size())
      throw std::runtime_error("there are " + std::to_string(keys.size()) + " keys and " +
                               std::to_string(values.size()) +
                               " values after deserialization. Make sure that both key and value types are "
                               "serializable.");
    for (size_t i = 0; i < keys.size(); ++i)
      if (!this->Add(keys[i], values[i])) throw std::runtime_error("An item with the same key has already been added.");
  }
};

template <class K, class V>
class EngineSerializedDictionary : public InsertionOrderedDictionary<K, V> {
 public:
  std::vector<K> _keyData;
  std::vector<V> _valueData;

  void OnBeforeSerialize() {
    _keyData.clear();
    _valueData.clear();
    for (const auto& [k, v] : this->Pairs()) {
      _keyData.push_back(k);
      _valueData.push_back(v);
    }
  }

  // Pairs beyond the shorter list are ignored; a repeated key keeps the later value.
  void OnAfterDeserialize() {
    this->Clear();
    size_t n = std::min(_keyData.size(), _valueData.size());
    for (size_t i = 0; i < n; ++i) this->Set(_keyData[i], _valueData[i]);
  }
};
