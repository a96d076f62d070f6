#pragma once
// Platform tests and the standard form-URL encoding of the publisher SDK's messages.
#include <string>
#include <string_view>

class DVSDKUtil {
 public:
  // True when a native channel to the publisher SDK stands for the phone platform.
  static bool IsAndroidRuntime();
  static bool IsIOSRuntime();
  // A space becomes "+", letters, digits and "-_.!*()" stay, every other byte becomes "%XX".
  static std::string urlEncode(std::string_view text);
  // "+" becomes a space and "%XX" its byte; a "%" without two hexadecimal digits stays as it is.
  static std::string urlDecode(std::string_view text);
};
