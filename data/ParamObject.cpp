#include "data/ParamObject.h"

#include "core/cson/CSON.h"
#include "data/ProtoRecordCodec.h"

const std::shared_ptr<CSON>& EnsureParam(std::shared_ptr<CSON>& slot) {
  if (!slot) slot = CSON::New();
  return slot;
}

void SetParamId(CSON& param, const std::string& id) { param.SetString("Id", id); }

std::shared_ptr<CSON> CloneParam(const std::shared_ptr<CSON>& param) { return param ? param->Clone() : CSON::New(); }

namespace protorecord {

bool ParseCson(const void* data, int size, std::shared_ptr<CSON>& out) {
  // From the element blocks, like the objects nested inside it. A table row's parameters are
  // checked now and read when the row is first asked for them.
  auto c = CSON::New();
  if (!c->ParseStoredDeferred(data, static_cast<size_t>(size))) return false;
  out = std::move(c);
  return true;
}

void AppendCson(const CSON& cson, std::string& out) { cson.AppendStored(out); }

}  // namespace protorecord
