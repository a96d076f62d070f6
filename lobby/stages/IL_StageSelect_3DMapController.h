#pragma once
// Builds a 3D island map from a chapter's design data: an island for every stage with island data
// and a connector for every path of the chapter's lines; shows and hides islands together with
// the connectors that lead to them, and turns island and map presses into calls that the concrete
// controllers of the pages override (to drag the map, for instance).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_AnimatedElement.h"
#include "battle/islandmap/CL_StageSelect_3DMapRenderer.h"

class IL_StageSelect_3DMap_IslandRoot;

class IL_StageSelect_3DMapController : public engine::MonoBehaviour, public IUI_AnimatedElement {
 public:
  static constexpr const char* MAP_CONFIG_KEY = "MapConfig";
  static constexpr const char* MAP_LINES_KEY = "MapLines";
  static constexpr const char* ISLAND_DATA_KEY = "IslandData";
  // With a line drawn, the island shows once the line has grown.
  static constexpr float kIslandAfterLineSeconds = 1.0f;

  struct CMapPoint {
    std::string Island;
    float PosX = 0.0f;
    float PosY = 0.0f;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CMapPoint, Island), CLIENT_FIELD(CMapPoint, PosX),
                               CLIENT_FIELD(CMapPoint, PosY)};
    }
  };
  struct CMapLine {
    std::string ConnectorId;
    std::vector<CMapPoint> Points;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CMapLine, ConnectorId), CLIENT_FIELD(CMapLine, Points)};
    }
    // True when every point naming an island other than ignoreIslandId that exists on the
    // renderer names a shown one.
    bool AllIslandOnLineIsShow(const std::string& ignoreIslandId, const CL_StageSelect_3DMapRenderer& renderer) const;
  };

  engine::Ref<CL_StageSelect_3DMapRenderer> MapRenderer;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(IL_StageSelect_3DMapController, MapRenderer)};
  }
  std::function<void(IL_StageSelect_3DMap_IslandRoot*)> OnIslandClicked;

  // Builds the chapter's map (nothing when that chapter is already built); run it to its end.
  engine::IEnumerator SetChapterData(std::shared_ptr<CB_ChapterData> chapterData);
  void ShowIsland(const std::string& islandId, bool show, bool anim);
  const std::vector<CMapLine>& MapLines() const { return _mapLines; }
  const std::shared_ptr<CB_ChapterData>& ChapterData() const { return _chapterData; }

  virtual void BaseOnIslandClicked(IL_StageSelect_3DMap_IslandRoot* island);
  virtual void BaseOnIslandDown(IL_StageSelect_3DMap_IslandRoot* /*island*/) {}
  virtual void BaseOnIslandUp(IL_StageSelect_3DMap_IslandRoot* /*island*/) {}
  virtual void OnMapDown() {}
  virtual void OnMapUp() {}

 protected:
  void Start() override;

 private:
  std::vector<CMapLine> _mapLines;
  std::shared_ptr<CB_ChapterData> _chapterData;
};
