#pragma once
// Lobby addresses: "/"-separated paths whose root names the router ("Lobby"), each travelling
// with a parameter object. The helpers split and join addresses; Go hands an address to the
// router of its root.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "core/app/CUI_URL_URL.h"
#include "core/cson/CSON.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

// What a router or a page does with an address below its own.
class IUI_URL {
 public:
  virtual ~IUI_URL() = default;
  virtual void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) = 0;
};

// How a navigation came about; the value's name travels in "_navigationType".
enum class URLNavigationType : int32_t { Navigate = 0, Reload = 1, Back = 2, Forward = 3, Redirect = 4 };
CLIENT_ENUM(URLNavigationType, Navigate, Reload, Back, Forward, Redirect);

// The base of the typed views of page parameters: the router's own two keys.
class BaseURLParam {
 public:
  std::string _referer;
  std::string _navigationType;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BaseURLParam, _referer), CLIENT_FIELD(BaseURLParam, _navigationType)};
  }
};

class CUI_URL {
 public:
  // An address with its parameter object (the lobby controller's history keeps them).
  using URL = CUI_URL_URL;

  // The first segment (letters, digits and "_") and the rest behind its "/"; without both, the
  // whole address and an empty text.
  static std::pair<std::string, std::string> UrlSeparateFirst(const std::string& url);
  // Everything before the last segment and the last segment (a trailing "/" allowed); without a
  // match, the whole address and an empty text.
  static std::pair<std::string, std::string> UrlSeparateLast(const std::string& url);
  static std::string CombineUrl(const std::string& a, const std::string& b);

  // Hands the address to the lobby router when its root is exactly "Lobby"; other roots are
  // ignored. A null parameter object counts as an empty one.
  static void Go(const std::string& url, std::shared_ptr<CSON> cson);
};
