#include "assets/transfer/ReDoMainReq.h"

#include <cctype>

#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/base/ResetRegistry.h"

namespace {

bool g_init = false;
std::vector<ReDoMainReq::DoMainData>& Table() {
  static std::vector<ReDoMainReq::DoMainData> table;
  return table;
}

// The [begin, end) of the authority's host:port in the address, without user info.
struct HostSpan {
  size_t begin = 0, end = 0, hostEnd = 0;
  bool found = false;
};

HostSpan FindHost(const std::string& url) {
  HostSpan s;
  const size_t sep = url.find("://");
  if (sep == std::string::npos) return s;
  s.begin = sep + 3;
  s.end = url.find_first_of("/?#", s.begin);
  if (s.end == std::string::npos) s.end = url.size();
  const size_t at = url.rfind('@', s.end == 0 ? 0 : s.end - 1);
  if (at != std::string::npos && at >= s.begin) s.begin = at + 1;
  s.hostEnd = s.end;
  if (url[s.begin] != '[') {
    const size_t colon = url.find(':', s.begin);
    if (colon != std::string::npos && colon < s.end) s.hostEnd = colon;
  }
  s.found = s.end > s.begin;
  return s;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Which part of the address the domain names: the whole host:port, the host alone, or none.
bool Matches(const std::string& url, const HostSpan& h, const std::string& domain, size_t* replaceEnd) {
  if (!h.found) return false;
  const std::string_view authority(url.data() + h.begin, h.end - h.begin);
  const std::string_view host(url.data() + h.begin, h.hostEnd - h.begin);
  if (SameText(authority, domain)) {
    *replaceEnd = h.end;
    return true;
  }
  if (SameText(host, domain)) {
    *replaceEnd = h.hostEnd;
    return true;
  }
  return false;
}

}  // namespace

std::string ReDoMainReq::DoMainData::ToString() const {
  std::string joined;
  for (size_t i = 0; i < backups.size(); ++i) joined += (i ? ";" : "") + backups[i];
  return CompositeFormat::Format("(k:{0}, i:{1}, {2})", key, curIdx, joined);
}

void ReDoMainReq::Configure(std::vector<DoMainData> table) { Table() = std::move(table); }

void ReDoMainReq::Init() {
  g_init = false;
  std::string entries;
  for (size_t i = 0; i < Table().size(); ++i)
    entries += (i ? "\n" : "") + ("[" + Table()[i].key + ", " + Table()[i].ToString() + "]");
  g_init = true;
  CLog::Log(CompositeFormat::Format("[DoMain] Init : {0}, {1}", static_cast<int32_t>(Table().size()), entries));
}

bool ReDoMainReq::IsInit() { return g_init; }
const std::vector<ReDoMainReq::DoMainData>& ReDoMainReq::Map() { return Table(); }

std::string ReDoMainReq::ReDoMain(const std::string& url) {
  const HostSpan h = FindHost(url);
  for (const auto& d : Table()) {
    size_t end = 0;
    if (d.curIdx < 0 || d.curIdx >= static_cast<int32_t>(d.backups.size()) || !Matches(url, h, d.key, &end)) continue;
    return url.substr(0, h.begin) + d.backups[static_cast<size_t>(d.curIdx)] + url.substr(end);
  }
  return url;
}

void ReDoMainReq::ReqFailed(const std::string& url) {
  const HostSpan h = FindHost(url);
  for (auto& d : Table()) {
    size_t end = 0;
    if (!Matches(url, h, d.key, &end)) continue;
    if (d.backups.empty()) return;
    d.curIdx = d.curIdx + 1 >= static_cast<int32_t>(d.backups.size()) ? 0 : d.curIdx + 1;
    return;
  }
}

void ReDoMainReq::ResetForTests() {
  g_init = false;
  Table().clear();
}

namespace {
const engine::ResetRegistry::Registration kReset_ReDoMainReq{"ReDoMainReq", &ReDoMainReq::ResetForTests};
}  // namespace
