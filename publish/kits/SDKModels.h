#pragma once
// The publisher SDK's answer records, read from the URL-decoded answer text; members the answer
// leaves out (or gives as another kind) keep their empty or zero value.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BaseModel {
  std::string msg;
  int32_t status = 0;  // most answers use 1 for success
  bool isSuccess = false;
};

struct LoginModel : BaseModel {
  std::string uid;
  std::string token;
  std::string openId;
  std::string account;
};

struct PayModel : BaseModel {
  std::string productId;
  std::string gameOrderId;
  int32_t isProduction = 0;
};

struct ProductModel {
  std::string productId, title, price, name, priceCurrencyCode, formatterPrice, productDescription, skuDetailsToken;
};

struct ProductResultModel : BaseModel {
  std::vector<ProductModel> productList;
};

struct DVChannelModel {
  std::string appId;
  std::string channel;
  bool isDebug = false;
};

struct DeviceInfoModel {
  int64_t size = 0;
};

struct SensitiveWordModel {
  std::string word;
};

// Readers of the records; none when the text is not a JSON object.
namespace sdk_models {
std::optional<BaseModel> ReadBase(const std::string& json);
std::optional<LoginModel> ReadLogin(const std::string& json);
std::optional<PayModel> ReadPay(const std::string& json);
std::optional<ProductResultModel> ReadProductResult(const std::string& json);
std::optional<DVChannelModel> ReadChannel(const std::string& json);
std::optional<DeviceInfoModel> ReadDeviceInfo(const std::string& json);
std::optional<SensitiveWordModel> ReadSensitiveWord(const std::string& json);
}  // namespace sdk_models
