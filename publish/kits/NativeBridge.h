#pragma once
// The game's end of the conversation with the publisher SDK on the phone: one JSON message per
// call goes out over the native channel, and the SDK's answers come back as URL-encoded texts to
// named receivers of the persistent object "NativeBridge". Each answer kind keeps its waiting
// callbacks first in, first out, so that two calls of one kind never cross their answers; the
// logout and feedback notices keep one registered callback that every notice reaches. An answer
// for which no call waits is logged and dropped.
//
// Answers are taken from the channel once a frame, on the main thread, in Update.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/native/NativeChannel.h"
#include "engine/object/MonoBehaviour.h"
#include "publish/kits/NativeMethod.h"

class NativeBridge : public engine::MonoBehaviour {
 public:
  static constexpr const char* kJavaClass = "com.dovrel.mydvsdk.DVSDKHelper";
  static constexpr const char* kObjectName = "NativeBridge";
  // The callback gets the URL-decoded answer text.
  using Receiver = std::function<void(const std::string& text)>;

  // The remembered bridge; else the scene object of that name, made (and kept across scene loads)
  // when there is none, with a bridge component added when it has none.
  static NativeBridge* GetInstance();

  // The channel to the phone side; none off the phone.
  static void SetChannel(std::shared_ptr<engine::NativeChannel> channel);
  static bool HasChannel();

  // Sends a message through Java's "engineCallAndroid"; false when there is no open channel.
  bool callNative(const NativeMethod& method);
  // Queues a callback for the next answer to that receiver name (for a kept kind: registers it,
  // replacing the earlier one). Unknown names are refused with an error line.
  bool Expect(const std::string& receiver, Receiver callback);
  // Delivers one answer to a receiver by name, as the SDK does: URL-decodes the text and hands it
  // to the oldest waiting callback of that kind (or the kept one).
  void Receive(const std::string& receiver, const std::string& encodedText);
  // The number of calls waiting for answers of that receiver name.
  size_t Waiting(const std::string& receiver) const;

  void Update() override;

  static bool IsKept(const std::string& receiver);
  static bool IsKnown(const std::string& receiver);

 private:
  std::unordered_map<std::string, std::deque<Receiver>> waiting_;
  std::unordered_map<std::string, Receiver> kept_;
  inline static engine::Ref<NativeBridge> instance_;
};
