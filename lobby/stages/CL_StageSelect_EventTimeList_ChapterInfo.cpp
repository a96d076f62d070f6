/*
 * Shows one chapter of the event schedule: name, opening time, drops and a banner that is loaded
 * on its own and faded in. An entry can be bound to another chapter at any time, so OnSetData
 * first clears what the last one left. The current banner id is kept in bannerId_, and a load that
 * finishes late is dropped when its id no longer matches.
 */
#include "lobby/stages/CL_StageSelect_EventTimeList_ChapterInfo.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventTimeList_ChapterInfo);

std::string CL_StageSelect_EventTimeList_ChapterInfo::EventTimeText(const std::string& chapterId) {
  return CLocalizationManager::GetString(std::vector<std::string>{"Stage", chapterId, "EventTime"});
}

// Elements that aren't strings are skipped, and a chapter without a "Drops" array gives an empty
// list.
std::vector<std::string> CL_StageSelect_EventTimeList_ChapterInfo::Drops(const CB_ChapterData& chapter) {
  std::vector<std::string> out;
  if (auto array = chapter.m_param()->GetArray("Drops"))
    for (const auto& e : array->Elements())
      if (e && e->ElementType() == CSON::Element::EElementType::STRING) out.push_back(e->String().value_or(""));
  return out;
}

void CL_StageSelect_EventTimeList_ChapterInfo::Start() {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) {
    engine::Ref<CL_StageSelect_EventTimeList_ChapterInfo> self(this);
    languageHandle_.value = ui->OnLanguageChanged.Add([self](const std::string&) {
      CL_StageSelect_EventTimeList_ChapterInfo* item = self.Get();
      // Before the first data there is no chapter to look a text up for.
      if (!item || item->_chapterRowId.empty()) return;
      if (engine::Text* t = item->ChapterTime.Get()) t->text(EventTimeText(item->_chapterRowId));
    });
  }
}

void CL_StageSelect_EventTimeList_ChapterInfo::OnDestroy() {
  if (languageHandle_.value)
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->OnLanguageChanged.Remove(languageHandle_.value);
  languageHandle_.value = 0;
  ReleaseBanner();
}

// Clearing the id along with the loader also makes a callback that still arrives fail its
// comparison, since banners are loaded for non-empty ids only.
void CL_StageSelect_EventTimeList_ChapterInfo::ReleaseBanner() {
  if (bannerLoader.value) bannerLoader.value->Unload();
  bannerLoader.value.reset();
  bannerId_.value.clear();
}

void CL_StageSelect_EventTimeList_ChapterInfo::OnSetData(
    const std::shared_ptr<CL_StageSelect_EventTimeList_ChapterInfo_ItemModel>& model, int32_t /*slotId*/) {
  if (!model || !model->ChapterData) return;
  const CB_ChapterData& chapter = *model->ChapterData;
  _chapterRowId = chapter.m_id;
  if (engine::Text* t = ChapterName.Get()) t->text(chapter.ChapterName());
  if (engine::Text* t = ChapterTime.Get()) t->text(EventTimeText(_chapterRowId));

  // Hides each slot first, so going from three drops to one leaves no old items in the other two.
  for (const auto& ref : itemViews)
    if (CItemView* view = ref.Get()) {
      view->gameObject()->SetActive(false);
      view->SetText("");
    }

  // The banner fades in once its sprite is there; the previous entry's sprite goes at once.
  engine::Image* image = Banner.Get();
  if (image) {
    // A fade still running would go on raising the alpha that is set to zero here.
    engine::TweenManager::Kill(image);
    engine::Color c = image->color();
    c.a = 0.0f;
    image->color(c);
    image->sprite(nullptr);
  }
  // Has to come before the new id is stored, because it clears bannerId_.
  ReleaseBanner();
  const std::string bannerId = chapter.m_param()->GetString("Banner", "");
  bannerId_.value = bannerId;

  const std::vector<std::string> drops = Drops(chapter);
  // Drops beyond the number of slots are left out: five drops in three slots show the first three.
  for (size_t i = 0; i < drops.size() && i < itemViews.size(); ++i)
    if (CItemView* view = itemViews[i].Get()) {
      view->gameObject()->SetActive(true);
      view->Set(drops[i]);
      view->SetText("");
    }

  if (!bannerId.empty() && image) {
    engine::Ref<engine::Image> target(image);
    engine::Ref<CL_StageSelect_EventTimeList_ChapterInfo> self(this);
    bannerLoader.value = std::make_shared<BannerLoader>(bannerId, [target, self, bannerId](std::shared_ptr<engine::SpriteAsset> asset) {
      CL_StageSelect_EventTimeList_ChapterInfo* item = self.Get();
      engine::Image* img = target.Get();
      // An entry rebound meanwhile shows its new chapter's banner, not this one.
      if (!item || !img || item->bannerId_.value != bannerId || !asset) return;
      img->sprite(asset->sprite());
      engine::DOFade(img, 1.0f, kBannerFade);
    });
    bannerLoader.value->Load();
  }
  if (CUI_Transition* t = transition.Get()) t->Show(true, true);
}
