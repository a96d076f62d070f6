#include "data/ParamObject.h"

#include "core/cson/CSON.h"
#include "data/ProtoRecordCodec.h"

const std::shared_ptr<CSON>& EnsureParam(std::shared_ptr<CSON>& slot) {
  if (!slot) slot = CSON::New();
  return slot;
}

const std::shared_ptr<CSON>& EnsureParam(KeptParam& slot) {
  if (!slot) slot = CSON::New();
  return slot.Object();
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

bool ParseCson(const void* data, int size, KeptParam& out) {
  // Checked now, so that a corrupt row fails its table's load; only the bytes are kept.
  return size >= 0 && out.AssignStored(data, static_cast<size_t>(size));
}

void AppendCson(const CSON& cson, std::string& out) { cson.AppendStored(out); }

void AppendCson(const KeptParam& param, std::string& out) { param.AppendStored(out); }

}  // namespace protorecord
