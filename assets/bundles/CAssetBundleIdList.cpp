#include "assets/bundles/CAssetBundleIdList.h"

#include <algorithm>
#include <cstdint>

#include "engine/assets/RecordText.h"
#include "engine/base/JsonUtility.h"

std::shared_ptr<const CAssetBundleIdList::AssetBundleData> CAssetBundleIdList::GetAssetBundleName(
    std::string_view id) const {
  if (id.empty()) return nullptr;
  auto it = list_.find(std::string(id));
  return it == list_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<const CAssetBundleIdList::AssetBundleData>> CAssetBundleIdList::Records() const {
  std::vector<std::pair<std::string_view, std::shared_ptr<const AssetBundleData>>> sorted;
  sorted.reserve(list_.size());
  for (const auto& [id, data] : list_) sorted.emplace_back(id, data);
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<const AssetBundleData>> out;
  out.reserve(sorted.size());
  for (auto& [id, data] : sorted) out.push_back(std::move(data));
  return out;
}

void CAssetBundleIdList::Set(const std::string& id, AssetBundleData data) {
  list_[id] = std::make_shared<const AssetBundleData>(std::move(data));
}

std::string CAssetBundleIdList::ToText(std::vector<AssetBundleData> records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const AssetBundleData& a, const AssetBundleData& b) { return a.AssetId < b.AssetId; });
  Document doc{std::move(records)};
  return engine::JsonUtility::ToJson(doc);
}

namespace {

// The list as the content tools write it, read straight into its records: an object holding only
// "AssetBundleMap", a list of objects each naming a record's fields at most once, with plain
// strings (no escapes, ASCII), whole numbers without sign or leading zero that fit their field, an
// asset type of 0 or 1, and true or false. It is the boot's largest text; the general reader makes
// a tree of it first, at several times the cost. Anything else, malformed text included, is left
// to the general reader (false here), so that what it accepts and how it words a refusal stay its
// own.
class PlainIdListReader {
 public:
  using Data = CAssetBundleIdList::AssetBundleData;
  explicit PlainIdListReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Read(std::vector<Data>& out) {
    std::string_view key;
    if (!Eat('{') || !String(key) || key != "AssetBundleMap" || !Eat(':') || !Eat('[')) return false;
    if (Peek(']')) {
      ++p_;
    } else {
      do {
        if (!Record(out.emplace_back())) return false;
      } while (Eat(','));
      if (!Eat(']')) return false;
    }
    if (!Eat('}')) return false;
    Space();
    return p_ == end_;
  }

 private:
  void Space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }
  bool Peek(char c) {
    Space();
    return p_ != end_ && *p_ == c;
  }
  bool Eat(char c) {
    if (!Peek(c)) return false;
    ++p_;
    return true;
  }

  bool String(std::string_view& out) {
    if (!Eat('"')) return false;
    const char* start = p_;
    while (p_ != end_ && *p_ != '"') {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '\\' || c < 0x20 || c >= 0x80) return false;
      ++p_;
    }
    if (p_ == end_) return false;
    out = std::string_view(start, static_cast<size_t>(p_ - start));
    ++p_;
    return true;
  }
  // A whole number up to most, written without sign, fraction or leading zero.
  bool Number(uint64_t most, uint64_t& out) {
    Space();
    const char* start = p_;
    out = 0;
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
      if (p_ - start >= 18) return false;
      out = out * 10 + static_cast<uint64_t>(*p_ - '0');
      ++p_;
    }
    if (p_ == start || (*start == '0' && p_ - start > 1) || out > most) return false;
    return p_ == end_ || *p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == ',' || *p_ == '}';
  }
  bool Bool(bool& out) {
    Space();
    const std::string_view rest(p_, static_cast<size_t>(end_ - p_));
    if (rest.starts_with("true")) out = true;
    else if (rest.starts_with("false")) out = false;
    else return false;
    p_ += out ? 4 : 5;
    return p_ == end_ || *p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == ',' || *p_ == '}';
  }

  bool Record(Data& r) {
    if (!Eat('{')) return false;
    if (Peek('}')) return ++p_, true;
    uint32_t seen = 0;
    do {
      std::string_view key, text;
      uint64_t n = 0;
      if (!String(key) || !Eat(':')) return false;
      const auto once = [&seen](uint32_t bit) { return !(seen & bit) && (seen |= bit, true); };
      if (key == "AssetId") {
        if (!once(1) || !String(text)) return false;
        r.AssetId = text;
      } else if (key == "AssetBundleName") {
        if (!once(2) || !String(text)) return false;
        r.AssetBundleName = text;
      } else if (key == "AssetName") {
        if (!once(4) || !String(text)) return false;
        r.AssetName = text;
      } else if (key == "AssetType") {
        if (!once(8) || !Number(1, n)) return false;
        r.AssetType = static_cast<CAssetBundleIdList::EAssetBundleDataType>(n);
      } else if (key == "AssetSize") {
        if (!once(16) || !Number(INT64_MAX, n)) return false;
        r.AssetSize = static_cast<int64_t>(n);
      } else if (key == "CRC") {
        if (!once(32) || !Number(UINT32_MAX, n)) return false;
        r.CRC = static_cast<uint32_t>(n);
      } else if (key == "ReferenceCount") {
        if (!once(64) || !Number(INT32_MAX, n)) return false;
        r.ReferenceCount = static_cast<int32_t>(n);
      } else if (key == "IsTopLevel") {
        if (!once(128) || !Bool(r.IsTopLevel)) return false;
      } else if (key == "Tags") {
        if (!once(256) || !String(text)) return false;
        r.Tags = text;
      } else {
        return false;
      }
    } while (Eat(','));
    return Eat('}');
  }

  const char* p_;
  const char* end_;
};

}  // namespace

bool CAssetBundleIdList::FromText(std::string_view text, std::string& error) {
  Document doc;
  if (!PlainIdListReader(text).Read(doc.AssetBundleMap)) {
    doc.AssetBundleMap.clear();
    if (!engine::ReadRecordText(text, doc, error)) return false;
  }
  list_.clear();
  for (auto& r : doc.AssetBundleMap) {
    std::string id = r.AssetId;
    Set(id, std::move(r));
  }
  return true;
}
