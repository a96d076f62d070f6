#pragma once
// The weapon field guide ("Lobby/Warehouse/FieldGuide/WeaponFieldGuide"): every weapon of the
// action table marked for the weapon pages ("InvWeapon"), in table order, handed to its list
// (twenty-one cards to a page). A weapon the player owns, or knows through a flag item of its id,
// counts as obtained; an obtained one opens its detail (the sub page "WeaponDetail": its
// description beside its turning model).
#include <algorithm>
#include <functional>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CB_ActionData.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/FrameBudget.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/weapons/CL_WeaponFieldGuidePage_WeaponSelect.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "lobby/weapons/WeaponPageRows.h"
#include "ui/widgets/CUI_Transition.h"

class CUI_SpriteAtlasCache;
class IUI_Button;
namespace engine {
class InputField;
}  // namespace engine

class CL_WeaponFieldGuidePage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "WeaponFieldGuide";
  static constexpr const char* SUB_URL_WEAPON_DETAIL = "WeaponDetail";

  // Heard when an obtained weapon is opened.
  engine::AssetRef<engine::AudioClip> ClickWeaponSound;
  // The canvases drawn over the lobby's others while the detail shows (order 1), and back among
  // them in the list (order 0).
  std::vector<engine::Ref<engine::Canvas>> canvasToElevate;
  // The list's fade: out while the detail shows, in with the list.
  engine::Ref<CUI_Transition> Transition;
  // The list of the catalogue.
  engine::Ref<CL_WeaponFieldGuidePage_WeaponSelect> WeaponSelect;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_WeaponFieldGuidePage, ClickWeaponSound), CLIENT_FIELD(CL_WeaponFieldGuidePage, canvasToElevate),
                             CLIENT_FIELD(CL_WeaponFieldGuidePage, Transition), CLIENT_FIELD(CL_WeaponFieldGuidePage, WeaponSelect)};
  }
  void SetCanvasToElevate(int32_t orderInLayer);
  // The detail's spot light's y scale: 1, stretched on screens narrower than 16:9.
  static float SpotLightStretch(float width, float height);

  using Entry = CL_WeaponFieldGuidePage_WeaponSelect::WeaponData;
  // The catalogue: the rows whose "InvWeapon" is true, in table order (the filter's sort orders
  // what is shown); obtained(id) says whether the player owns the weapon or holds its flag.
  template <class Obtained>
  static std::vector<Entry> Catalogue(const std::vector<std::shared_ptr<CB_ActionData>>& rows, Obtained obtained);

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void BuildCatalogue();
  // The same build spread over frames behind a delayed loading box: at every fifth row of the
  // action table, once more than the slice has passed since the build began or last paused, it
  // waits for the next frame.
  engine::IEnumerator BuildWeaponList();
  static constexpr std::chrono::milliseconds kBuildSlice{15};
  // The walk itself, over the given rows; the entries come out in table order.
  template <class Obtained>
  static engine::IEnumerator CollectCatalogue(std::vector<std::shared_ptr<CB_ActionData>> rows, Obtained obtained,
                                              std::shared_ptr<engine::FrameBudget> budget, std::shared_ptr<std::vector<Entry>> out);
  // The list of the catalogue (the template's, or one put on the page).
  CL_WeaponFieldGuidePage_WeaponSelect* List();
  // An entry pressed: only an obtained weapon opens its detail.
  void OnWeaponClick(const Entry& entry, bool animated = true);
  bool BlurWaiting() const { return blurWait_ && !blurWait_.IsDone(); }
  void ShowWeaponDetail();
  void CloseWeaponDetail();
  bool DetailShown() const;
  const std::optional<Entry>& OpenedWeapon() const { return opened_; }

  // The catalogue of the last finished build.
  const std::vector<Entry>& Catalogue() const { return catalogue_; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  std::optional<engine::QualitySettings::AnisotropicFiltering> originalAnisotropicFiltering_;
  void Bind();
  void ApplyCatalogue(std::vector<Entry> catalogue);
  std::function<bool(const std::string&)> ObtainedTest() const;
  int32_t buildGeneration_ = 0;
  engine::Coroutine blurWait_;
  engine::Ref<engine::MonoBehaviour> blurWaitOn_;
  void StopBlurWait();
  std::vector<Entry> catalogue_;
  std::optional<Entry> opened_;
  std::shared_ptr<CL_WeaponInventoryPage::Showcase> showcase_ = std::make_shared<CL_WeaponInventoryPage::Showcase>();
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> subscriptions_;
};

template <class Obtained>
std::vector<CL_WeaponFieldGuidePage::Entry> CL_WeaponFieldGuidePage::Catalogue(
    const std::vector<std::shared_ptr<CB_ActionData>>& rows, Obtained obtained) {
  std::vector<Entry> out;
  for (const auto& row : rows) {
    if (!row || !row->m_desc) continue;
    const auto& param = row->m_param();
    if (!param || !param->GetBoolean("InvWeapon", false)) continue;
    out.push_back(Entry{row, EWeaponQuality::PREFECT, 1, obtained(row->m_desc->m_id)});
  }
  return out;
}

template <class Obtained>
engine::IEnumerator CL_WeaponFieldGuidePage::CollectCatalogue(std::vector<std::shared_ptr<CB_ActionData>> rows, Obtained obtained,
                                                              std::shared_ptr<engine::FrameBudget> budget,
                                                              std::shared_ptr<std::vector<Entry>> out) {
  budget->Restart();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (!row || !row->m_desc) continue;
    const auto& param = row->m_param();
    if (!param || !param->GetBoolean("InvWeapon", false)) continue;
    if (i % 5 == 0 && budget->Spent()) {
      co_yield nullptr;
      budget->Restart();
    }
    out->push_back(Entry{row, EWeaponQuality::PREFECT, 1, obtained(row->m_desc->m_id)});
  }
}
