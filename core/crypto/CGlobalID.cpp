/*
 * Hands out ids from the counter constructed last; destroying an older one leaves that counter in
 * place.
 */
#include "core/crypto/CGlobalID.h"

#include "engine/base/Debug.h"

CGlobalID::CGlobalID() { s_instance = this; }

CGlobalID::~CGlobalID() {
  if (s_instance == this) s_instance = nullptr;
}

int32_t CGlobalID::Get() {
  if (s_instance == nullptr) {
    engine::Debug::LogError("CGlobalID.Get: no battle id counter exists");
    return NO_ID;
  }
  return s_instance->currentID++;
}
