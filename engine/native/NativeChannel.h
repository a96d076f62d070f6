#pragma once
// The channel to a native platform component (the phone side of a platform SDK): messages go out
// as texts, answers come back as (receiver name, text) pairs. The game polls for answers on the
// main thread once a frame; nothing is delivered from another thread.
#include <optional>
#include <string>
#include <utility>

namespace engine {

class NativeChannel {
 public:
  struct Answer {
    std::string receiver;
    std::string text;
  };

  virtual ~NativeChannel() = default;
  // Hands one message to the native side; false when the channel is closed.
  virtual bool Send(const std::string& message) = 0;
  // The next answer that has arrived, or none.
  virtual std::optional<Answer> Poll() = 0;
  virtual bool IsOpen() const = 0;
};

}  // namespace engine
