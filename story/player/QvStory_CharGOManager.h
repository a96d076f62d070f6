#pragma once
// The character stage of the story player: one character object per character of the story,
// and for every line the speaker's commands (enter and leave, slots, scale, position animations,
// face, attachment, tints, override name, hide-all), the others dimmed and pushed back, and the
// speaker nudged towards the centre while it speaks. The dialogue waits for canDialogStart.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "story/player/QvStory_PrefabMasterController.h"
#include "story/player/QvStory_SingleCharController.h"

// The side a speaker talks from.
enum class QvStory_Direction : int32_t { FromLeft = 0, FromRight = 1, NoDir = 2 };

class QvStory_CharGOManager : public engine::Cloneable<QvStory_CharGOManager, CSingleton<QvStory_CharGOManager>>,
                              public QvStory_PrefabMasterController::IDialogUpdatable,
                              public IAssetDependencyList {
 public:
  QvStory_CharGOManager() = default;
  QvStory_CharGOManager(const QvStory_CharGOManager& other);

  bool isUpdateFinished = true;
  bool canDialogStart = true;
  engine::Ref<QvStory_SingleCharController> SingleCharControllerTemplate;
  std::vector<engine::Ref<engine::GameObject>> allCharPosSlots;
  std::vector<engine::Ref<engine::GameObject>> allCharVerticalPosSlots;
  engine::Ref<QvStory_SingleCharController> activeCharController;
  QvStory_PrefabMasterController::Lines allConcreteDialogsCache;
  std::vector<engine::Ref<QvStory_SingleCharController>> allDefinedCharControllers;
  // Puts the characters among their siblings in the order of their sorting depth, so that the
  // canvas draws the speaker in front of the others.
  void DrawInDepthOrder();
  std::unordered_map<std::string, int32_t> charPosDictionary;
  std::unordered_map<std::string, int32_t> charVerticalPosDictionary;
  bool ShouldActiveCharAutoMoveTowardsCenter = true;

  static constexpr auto Fields() {
    using M = QvStory_CharGOManager;
    return record::FieldList{CLIENT_FIELD(M, SingleCharControllerTemplate), CLIENT_FIELD(M, allCharPosSlots),
                             CLIENT_FIELD(M, allCharVerticalPosSlots)};
  }

  void Init(const std::shared_ptr<CB_StoryData>& story, const QvStory_PrefabMasterController::Lines& lines) override;
  void StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) override;
  bool IsUpdateFinished() const override { return isUpdateFinished; }
  void EndAndCleanUp() override;
  std::string GetActiveCharName() const;
  QvStory_Direction GetActiveCharDirection() const;
  QvStory_SingleCharController* getSingleCharController(const std::string& id) const;

  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }

  static const std::vector<std::string>& HorizontalIds();
  static const std::vector<std::string>& VerticalIds();

 private:
  engine::IEnumerator UpdateToDialog_Coroutine(std::shared_ptr<CB_StoryDialogData> line);
  engine::GameObject* Slot(const std::vector<engine::Ref<engine::GameObject>>& slots, int32_t index) const;
};
