#pragma once
// One share request, the providers that can carry it, and the default provider over the device's
// share sheet.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/native/NativeShare.h"

struct ShareData {
  static constexpr const char* TYPE_INVITE = "TYPE_INVITE";
  static constexpr const char* TYPE_IMAGE = "TYPE_IMAGE";
  static constexpr const char* TYPE_LINK = "TYPE_LINK";
  static constexpr const char* TYPE_VIDEO = "TYPE_VIDEO";
  static constexpr const char* TYPE_TEXT_ONLY = "TYPE_TEXT_ONLY";

  int32_t ChannelId = 0;
  std::string Scope;
  std::string Type;
  std::string Title;
  std::string Description;
  std::string ImageURL;
  std::string ImageFilePath;
  std::string VideoFilePath;
  std::string ImageThumbFilePath;
  std::string Text;
  std::string Link;
  std::vector<std::string> TargetList;
  std::string Platform;

  // The request as a JSON object, for the debug log and the local analytics sink.
  std::string ToJson() const;
};

enum class ShareProvider : int32_t { Default = 0, Brevane = 1, BrevaneNative = 2 };
CLIENT_ENUM(ShareProvider, Default, Brevane, BrevaneNative);

class IShareProvider {
 public:
  virtual ~IShareProvider() = default;
  // Whether the provider is ready to share.
  virtual bool Init() = 0;
  virtual void Share(const ShareData& data) = 0;
  virtual ShareProvider ProviderName() const = 0;
};

// Shares through the device's share sheet: the title as subject and title, the text (a link
// share's link instead), an image or video share's file attached. The description is not shown.
class DefaultShareProvider final : public IShareProvider {
 public:
  bool Init() override { return true; }
  void Share(const ShareData& data) override;
  ShareProvider ProviderName() const override { return ShareProvider::Default; }
  // The last request handed to the share sheet.
  engine::NativeShare nativeShare;
};
