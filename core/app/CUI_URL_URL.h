#pragma once
// One lobby address with the parameter object it travels with. A plain value kept beside the
// scene controllers, since the lobby controller's history holds addresses; the lobby names it
// CUI_URL::URL, beside its address helpers and router.
#include <memory>
#include <string>
#include <utility>

#include "core/cson/CSON.h"

class CUI_URL_URL {
 public:
  CUI_URL_URL() : cson(std::make_shared<CSON>()) {}
  explicit CUI_URL_URL(std::string u, std::shared_ptr<CSON> c = nullptr)
      : url(std::move(u)), cson(c ? std::move(c) : std::make_shared<CSON>()) {}
  std::string url;
  std::shared_ptr<CSON> cson;

  // The text behind the last "/" (the whole address when there is none).
  std::string Last() const;
  // True when one of the "/"-separated segments equals name exactly.
  bool IsSubPageOf(const std::string& name) const;
};
