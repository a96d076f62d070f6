#pragma once
// The table asset "_db_chapter".
#include <memory>
#include <string>
#include <string_view>

#include "data/CB_ChapterData.h"
#include "data/IB_Database.h"

class CB_Database_Chapter : public IB_Database<CB_ChapterData> {
 public:
  static constexpr const char* kAssetId = "_db_chapter";
  static constexpr std::string_view kClassName = "CB_Database_Chapter";

  // The table asset from the asset loader's immediate form.
  static std::shared_ptr<CB_Database_Chapter> Get();
  static std::shared_ptr<CB_Database_Chapter> FromDataAsset(const engine::DataAsset& data) { return Make<CB_Database_Chapter>(data); }

  // Indexer by id: the first row in stored order with that id.
  RowPtr Item(std::string_view id) override;
  std::string_view ClassName() const override { return kClassName; }
  bool AppendDataTo(RowList& rows, const std::string& bytes, const std::string& name) override;

  // The first stage with that id, chapters in table order; its chapter link is set to the chapter
  // being scanned.
  std::shared_ptr<CB_ChapterStageData> GetChapterStageData(std::string_view stageId);
  // The same, looking only into chapters with that id.
  std::shared_ptr<CB_ChapterStageData> GetChapterStageData(std::string_view chapterId, std::string_view stageId);
  // The same scan, matching the stages' level id.
  std::shared_ptr<CB_ChapterStageData> GetChapterStageDataByLevelId(std::string_view levelId);
};
