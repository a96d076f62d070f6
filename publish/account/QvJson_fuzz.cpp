// Account replies and saved credential mirrors from arbitrary text: each either decodes or gives
// nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "publish/account/QvJson.h"
#include "publish/account/QvPrefs.h"
#include "publish/account/QvRecords.h"
#include "publish/account/QvResult.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace publish::account;
  if (auto r = QvJson::FromJson<ResultOf<QvIdTokenResponse>>(text)) (void)QvJson::ToJson(*r);
  if (auto r = QvJson::FromJson<ResultOf<QvIdUserResponse>>(text)) (void)QvJson::ToJson(*r);
  if (auto r = QvJson::FromJson<ResultOf<QvGasTokenResponse>>(text)) (void)QvJson::ToJson(*r);
  if (auto saved = QvPrefs::SaveDataFromJson(text)) (void)QvPrefs::ToJson(*saved);
  return 0;
}
