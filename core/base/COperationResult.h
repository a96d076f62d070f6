#pragma once
// The result record of an asynchronous operation: one error text, empty on success and otherwise
// the error code or message.
#include <string>

class COperationResult {
 public:
  virtual ~COperationResult() = default;
  std::string err;
  bool isError() const { return !err.empty(); }
  // "[<type>] No Error" or "[<type>] Error: <err>".
  virtual std::string ToString() const;
  virtual void Reset() { err.clear(); }

 protected:
  // The dynamic type's name, for ToString.
  std::string TypeName() const;
};
