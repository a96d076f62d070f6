#pragma once
// Test support: the sample game as the table compiler builds it, with the grade tables read anew.
#include "data/CActionReader.h"
#include "data/TableTestSupport.h"

namespace tabletest {

inline std::shared_ptr<CSON> YamlArray(const std::string& text) { return CSON::LoadCSONArrayByYaml(YAML::Load(text)); }

class SampleFixture : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    CActionReader::ResetConstants();
  }
  void TearDown() override {
    CActionReader::ResetConstants();
    TableFixture::TearDown();
  }
};

}  // namespace tabletest
