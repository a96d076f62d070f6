#pragma once
// Metadata records of an analytics report: the device, app and player fields as one value, a
// builder over it, and a parameter record wrapper. Events and request forms write their metadata
// straight from the publish kit's properties; these types carry the same fields for callers that
// want them as one value.
#include <cstdint>
#include <memory>
#include <string>

#include "core/cson/CSON.h"

struct CAnalyticsMetaData {
  std::string ip;
  std::string ipv6;
  std::string device_model;
  std::string device_height;
  std::string device_width;
  std::string os_name;
  std::string os_ver;
  std::string mac_addr;
  std::string udid;
  std::string isp;
  std::string network;
  std::string location;
  std::string imei;
  std::string app_channel;
  std::string app_ver;
  std::string app_base_ver;
  std::string server;
  std::string account_id;
  std::string old_accountid;
  std::string role_id;
  std::string openid;
  int64_t create_time = 0;
  std::string role_name;
  std::string sex;
  int32_t role_level = 0;
  int32_t vip_level = 0;
  int64_t exp = 0;
  std::string yuanbao;
  std::string money;
  std::string renown;
  std::string charm;
  std::string follow;
  std::string fan;
  std::string win;
  std::string game_num;
  std::string mvp;

  CAnalyticsMetaData Clone() const { return *this; }
  bool operator==(const CAnalyticsMetaData&) const = default;
};

class CAnalyticsMetaDataBuilder {
 public:
  CAnalyticsMetaDataBuilder& Reset() {
    _metaData = {};
    return *this;
  }
  CAnalyticsMetaDataBuilder& InitFrom(const CAnalyticsMetaData& data) {
    _metaData = data.Clone();
    return *this;
  }
  // The gathering steps add nothing on this client: the publish kit's properties are read where
  // an event or form is written.
  CAnalyticsMetaDataBuilder& GatherDeviceData() { return *this; }
  CAnalyticsMetaDataBuilder& GatherAppData() { return *this; }
  CAnalyticsMetaDataBuilder& GatherUserData() { return *this; }
  // A copy: later changes to the builder leave a built record alone.
  CAnalyticsMetaData Build() const { return _metaData.Clone(); }

 private:
  CAnalyticsMetaData _metaData;
};

class CAnalyticsParam {
 public:
  CAnalyticsParam() : Data(CSON::New()) {}
  explicit CAnalyticsParam(std::shared_ptr<CSON> data) : Data(data ? std::move(data) : CSON::New()) {}
  std::shared_ptr<CSON> Data;
};
