#pragma once
// One message to the publisher SDK: the SDK method, its parameters (a JSON text or empty) and the
// name of the bridge method that receives the answer (empty when there is none).
#include <string>

struct NativeMethod {
  NativeMethod(std::string method, std::string params) : callNativeMethod(std::move(method)), callNativeParams(std::move(params)) {}
  NativeMethod(std::string method, std::string params, std::string callback)
      : callNativeMethod(std::move(method)), callNativeParams(std::move(params)), callbackEngineMethod(std::move(callback)) {}
  std::string callNativeMethod;
  std::string callNativeParams;
  std::string callbackEngineMethod;

  // {"callMethod":…,"callParams":…,"callbackMethod":…}, joined as text: only the parameters are
  // form-URL-encoded, since method and callback names are fixed identifiers.
  std::string ToMessage() const;
};
