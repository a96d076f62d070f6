#pragma once
// A player's title beside their name: the title item's localised name on a plate whose picture
// follows the title's kind (bronze, silver, gold, diamond). A title whose item the table lacks
// shows the default title's localised name on the bronze plate.
#include <memory>
#include <string>

#include "assets/loading/CLoadHelper.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "player/CPlayerInfo_CAccountInfo.h"

class CUI_UGUIAtlasSpriteAssigner;
namespace engine {
class Text;
class SpriteAsset;
}  // namespace engine

class CPlayerTitle : public engine::Cloneable<CPlayerTitle, engine::MonoBehaviour> {
 public:
  using ETitleType = CPlayerInfo::CTitleData::ETitleType;

  // The label ("Name" below the view, else a text on the view itself) and the plate's sprite
  // assigner (on the view); both are found when the template leaves them unset.
  engine::Ref<engine::Text> _titleText;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> _titleBase;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CPlayerTitle, _titleText), CLIENT_FIELD(CPlayerTitle, _titleBase)};
  }

  void SetTitle(CPlayerInfo::CTitleData title);
  const std::string& TitleId() const { return _titleId; }
  // The label's text.
  std::string Shown() const;
  // The plate sprite shown now ("UI_PlayerInfo_" and the kind's serialised name).
  const std::string& PlateSprite() const { return _plate; }
  // The plate of a kind: NONE counts as bronze.
  static std::string PlateSpriteOf(ETitleType type);

 protected:
  void OnDestroy() override;

 private:
  void Find();
  void LoadPlate(const std::string& sprite);

  std::string _titleId, _plate;
  // A copy of the view loads its own plate: neither the loader nor what it loaded is copied.
  struct Loader {
    std::shared_ptr<CLoadHelper<engine::SpriteAsset>> helper;
    std::string plate;
    Loader() = default;
    Loader(const Loader&) {}
    Loader& operator=(const Loader&) { return *this; }
  } plateLoader_;
};
