#pragma once
// The result record of an asynchronous operation: an error code (empty for none) and a message.
#include <string>

class COperationResult {
 public:
  virtual ~COperationResult() = default;
  std::string err;
  std::string message;
  bool isError() const { return !err.empty(); }
};
