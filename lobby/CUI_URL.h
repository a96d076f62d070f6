#pragma once
// A lobby address with its parameter object.
#include <memory>
#include <string>

#include "core/cson/CSON.h"

class CUI_URL {
 public:
  class URL {
   public:
    URL() = default;
    explicit URL(std::string u, std::shared_ptr<CSON> c = nullptr) : url(std::move(u)), cson(std::move(c)) {}
    std::string url;
    std::shared_ptr<CSON> cson;
  };
};
