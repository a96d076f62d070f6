/*
 * Builds an operation result's display text from its dynamic type and error text.
 */
#include "core/base/COperationResult.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

std::string COperationResult::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The returned buffer is malloc'ed, hence the free below; on failure the mangled name is used
  // instead.
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = (status == 0 && name) ? name : mangled;
  std::free(name);
  return out;
}

std::string COperationResult::ToString() const {
  if (err.empty()) return "[" + TypeName() + "] No Error";
  return "[" + TypeName() + "] Error: " + err;
}
