#include "assets/transfer/ReDoMainReq.h"

#include "engine/base/ResetRegistry.h"

namespace {
bool g_ready = false;
std::vector<std::string> g_domains;
}  // namespace

// No backup domain is configured in this build: the set-up completes with an empty table.
void ReDoMainReq::Init() { g_ready = true; }
bool ReDoMainReq::IsReady() { return g_ready; }
const std::vector<std::string>& ReDoMainReq::Domains() { return g_domains; }
void ReDoMainReq::ResetForTests() {
  g_ready = false;
  g_domains.clear();
}

namespace {
const engine::ResetRegistry::Registration kReset{"ReDoMainReq", &ReDoMainReq::ResetForTests};
}  // namespace
