#pragma once
// Parameter objects of table rows: kept as their stored bytes until first read (KeptParam), made
// empty on first read when a row holds none.
#include <memory>
#include <string>

#include "core/cson/KeptParam.h"

class CSON;

// The object in the slot, after putting a new empty CSON there when it held none.
const std::shared_ptr<CSON>& EnsureParam(std::shared_ptr<CSON>& slot);
const std::shared_ptr<CSON>& EnsureParam(KeptParam& slot);
// Sets the text "Id" of the object (the buff and game-setting rows carry their id so).
void SetParamId(CSON& param, const std::string& id);
// A deep copy (an empty object for none).
std::shared_ptr<CSON> CloneParam(const std::shared_ptr<CSON>& param);
