#include "publish/kits/NativeBridge.h"

#include <array>
#include <string_view>

#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "publish/kits/DVSDKUtil.h"

namespace {

// Receiver names of the SDK's answers. "antiCallback" is the name the anti-addiction call asks the
// SDK to answer to; it is received like the others.
constexpr std::array<std::string_view, 16> kReceivers = {
    "PrivateCallback",   "InitCallback",          "LoginCallback",
    "LogoutCallback",    "RoleInfoCallback",      "ProductCallback",
    "PayCallback",       "DeleteAccountCallback", "AdInitCallback",
    "AdShowCallback",    "SensitiveWordCallback", "SensitiveWordCheckCallback",
    "DeviceInfoCallback", "PermissionCheckCallback", "FeedbackCallback",
    "antiCallback"};

std::shared_ptr<engine::NativeChannel>& Channel() {
  static std::shared_ptr<engine::NativeChannel> channel;
  return channel;
}
const engine::ResetRegistry::Registration kReset_NativeBridge{"NativeBridge.channel", [] { Channel().reset(); }};

}  // namespace

std::string NativeMethod::ToMessage() const {
  return std::string("{\"callMethod\":\"") + callNativeMethod + "\",\"callParams\":\"" +
         DVSDKUtil::urlEncode(callNativeParams) + "\",\"callbackMethod\":\"" + callbackEngineMethod + "\"}";
}

bool NativeBridge::IsKept(const std::string& receiver) {
  return receiver == "LogoutCallback" || receiver == "FeedbackCallback";
}

bool NativeBridge::IsKnown(const std::string& receiver) {
  for (std::string_view r : kReceivers)
    if (r == receiver) return true;
  return false;
}

NativeBridge* NativeBridge::GetInstance() {
  if (NativeBridge* bridge = instance_.Get()) return bridge;
  engine::GameObject* go = engine::GameObject::Find(kObjectName);
  if (!go) {
    go = engine::GameObject::Create(kObjectName);
    engine::Object::DontDestroyOnLoad(go);
  }
  NativeBridge* bridge = go->GetComponent<NativeBridge>();
  if (!bridge) bridge = go->AddComponent<NativeBridge>();
  instance_ = bridge;
  return bridge;
}

void NativeBridge::SetChannel(std::shared_ptr<engine::NativeChannel> channel) { Channel() = std::move(channel); }
bool NativeBridge::HasChannel() { return Channel() && Channel()->IsOpen(); }

bool NativeBridge::callNative(const NativeMethod& method) {
  // The parameters are not logged: they can hold the app key.
  if (!HasChannel()) {
    engine::Debug::LogError("NativeBridge: no channel to the SDK for " + method.callNativeMethod);
    return false;
  }
  return Channel()->Send(method.ToMessage());
}

bool NativeBridge::Expect(const std::string& receiver, Receiver callback) {
  if (!IsKnown(receiver)) {
    engine::Debug::LogError("NativeBridge: no receiver named " + receiver);
    return false;
  }
  if (IsKept(receiver))
    kept_[receiver] = std::move(callback);
  else
    waiting_[receiver].push_back(std::move(callback));
  return true;
}

size_t NativeBridge::Waiting(const std::string& receiver) const {
  auto it = waiting_.find(receiver);
  return it == waiting_.end() ? 0 : it->second.size();
}

void NativeBridge::Receive(const std::string& receiver, const std::string& encodedText) {
  if (!IsKnown(receiver)) {
    engine::Debug::LogError("NativeBridge: an answer to the unknown receiver " + receiver + " was dropped");
    return;
  }
  const std::string text = DVSDKUtil::urlDecode(encodedText);
  Receiver callback;
  if (IsKept(receiver)) {
    auto it = kept_.find(receiver);
    if (it != kept_.end()) callback = it->second;
  } else {
    auto it = waiting_.find(receiver);
    if (it != waiting_.end() && !it->second.empty()) {
      callback = std::move(it->second.front());
      it->second.pop_front();
    }
  }
  if (!callback) {
    engine::Debug::LogWarning("NativeBridge: an answer to " + receiver + " came with no call waiting; dropped");
    return;
  }
  try {
    callback(text);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("NativeBridge: the handler of ") + receiver + " failed: " + e.what());
  }
}

void NativeBridge::Update() {
  std::shared_ptr<engine::NativeChannel> channel = Channel();
  if (!channel) return;
  // A bounded number per frame, so that a flood cannot hold the frame.
  for (int i = 0; i < 64; ++i) {
    auto answer = channel->Poll();
    if (!answer) break;
    Receive(answer->receiver, answer->text);
  }
}
