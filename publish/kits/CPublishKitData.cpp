/*
 * Turns the edition's language switches into a list of names, empty when all are off.
 */
#include "publish/kits/CPublishKitData.h"

std::vector<std::string> CPublishKitData::Languages() const {
  std::vector<std::string> out;
  if (en) out.emplace_back("en");
  if (ja_jp) out.emplace_back("ja-jp");
  if (zh_cn) out.emplace_back("zh-cn");
  if (zh_tw) out.emplace_back("zh-tw");
  return out;
}
