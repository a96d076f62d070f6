/*
 * Shows the explore works of one branch as rows and opens the unit selection for the chosen one.
 * Go looks at the first part of the url: for SelectUnit it hides the rows and passes the call to
 * the child page, otherwise BuildPage orders the schemes by the player's branch level and fills
 * one row for each. A press runs from the row's button through Press and the stored callback to
 * OnSchemeChosen, which opens the sub page with the scheme id. Rows can be filled again, so
 * SetWorkScheme sets both the on and the off state of their views.
 */
#include "lobby/stages/CL_StageSelect_Explore_WorkListPage.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/object/RectTransform.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "player/CPlayerInfo_CBranch.h"
#include "data/CLocalizationManager.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_ExplorePage_WorkSchemeListItem);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_ExplorePage_WorkSchemeList);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_Explore_WorkListPage);

namespace {
// These helpers pass over a reference that is unset or whose object is gone, so a row lacking one
// view still gets the others filled.
void WorkSchemeShow(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.Get()) o->SetActive(on);
}
void WorkSchemeShow(const engine::Ref<engine::Text>& t, bool on) {
  if (engine::Text* o = t.Get()) o->gameObject()->SetActive(on);
}
void WorkSchemeText(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (engine::Text* o = t.Get()) o->text(text);
}
}  // namespace

// Centres a row of count stars on 0, with j counted from 1. For three stars the results are -1, 0
// and 1 times kStarStep; for two they are -0.5 and 0.5 times kStarStep.
float CL_StageSelect_ExplorePage_WorkSchemeListItem::StarX(int32_t j, int32_t count) {
  return (static_cast<float>(j - 1) - static_cast<float>(count) * 0.5f + 0.5f) * kStarStep;
}

void CL_StageSelect_ExplorePage_WorkSchemeListItem::Bind() {
  // SetWorkScheme calls this on every fill. Without the guard the press handler would be added
  // again each time, and one tap would run the callback several times.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(CoinTypeIconAssigner, root, "Type/Coin");
  TemplateViews::BindObject(MaterialTypeIconAssigner, root, "Type/Material");
  TemplateViews::BindObject(TrainingTypeIconAssigner, root, "Type/Training");
  TemplateViews::Bind(SchemeNameText, root, "Name");
  TemplateViews::Bind(TimeNeededText, root, "Time");
  TemplateViews::Bind(UnitRequirementText1, root, "Requirement1");
  TemplateViews::Bind(UnitRequirementText2, root, "Requirement2");
  if (!SelectBtn && root->Find("Select"))
    SelectBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Select"));
  TemplateViews::BindObject(Locked, root, "Locked");
  TemplateViews::Bind(LockedText, root, "Locked/Text");
  // Stars and item views already assigned are kept; the children are collected only into an empty
  // list.
  if (LevelStar.empty())
    if (engine::Transform* stars = root->Find("Stars"))
      for (int32_t i = 0; i < stars->childCount(); ++i) LevelStar.emplace_back(stars->GetChild(i)->gameObject());
  // Children without a CItemView are passed over. The number of views found here decides how many
  // items of the yield a row can show.
  if (itemViews.empty())
    if (engine::Transform* items = root->Find("Items"))
      for (int32_t i = 0; i < items->childCount(); ++i)
        if (auto* view = items->GetChild(i)->gameObject()->GetComponent<CItemView>()) itemViews.emplace_back(view);
  // The handler holds a reference instead of the bare pointer, so a press that arrives after the
  // row is gone does nothing.
  engine::Ref<CL_StageSelect_ExplorePage_WorkSchemeListItem> self(this);
  if (IUI_Button* b = SelectBtn.Get())
    b->OnPressed.Add([self](IUI_Button*) {
      if (auto* item = self.Get()) item->Press();
    });
}

void CL_StageSelect_ExplorePage_WorkSchemeListItem::Press() {
  // A locked scheme refuses the press itself rather than trusting its overlay to cover the button.
  if (locked_ || !callback_ || !workSchemeData_) return;
  callback_(workSchemeData_);
}

// Fills the row for one scheme. The three fields are stored before the null check, so a row given
// no scheme refuses presses, although its views keep what they showed before.
void CL_StageSelect_ExplorePage_WorkSchemeListItem::SetWorkScheme(bool locked, Scheme scheme, Callback callback) {
  Bind();
  locked_ = locked;
  callback_ = std::move(callback);
  workSchemeData_ = std::move(scheme);
  if (!workSchemeData_) return;
  CBranchData::CBranchWorkScheme& s = *workSchemeData_;
  // Only the name of a locked scheme is withheld; its items, stars, time, type and requirements
  // are filled in as for an open one.
  WorkSchemeText(SchemeNameText, locked ? std::string("???") : s.Name());

  // A sample of the yield: as many possible items as there are views, drawn anew each time.
  const auto possible = s.GetPossibleItems();
  std::vector<std::string> ids;
  for (const std::string& id : possible)
    if (!id.empty()) ids.push_back(id);  // a "nothing" entry of the drop table is no item
  // Sorting gives the draw a fixed starting order, so the same seed drops the same ids whatever
  // order the possible items came in. The erasures keep that order for the views.
  std::sort(ids.begin(), ids.end());
  // Drops one random id at a time until the rest fits: five ids and three views take two draws.
  // With no more ids than views, nothing is drawn and all are shown.
  while (ids.size() > itemViews.size()) {
    // The shared generator: a fast run seeds it, so its sample repeats.
    ids.erase(ids.begin() + engine::Random::Range(0, static_cast<int32_t>(ids.size())));
  }
  for (size_t i = 0; i < itemViews.size(); ++i) {
    CItemView* view = itemViews[i].Get();
    if (!view) continue;
    // Views past the end of the sample are switched off: with two ids and four views, the last two
    // are hidden. This also clears items left from an earlier fill.
    const bool shown = i < ids.size();
    view->gameObject()->SetActive(shown);
    if (shown) {
      view->Set(ids[i]);
      view->SetText("");
    }
  }

  // Stars: one per level, cloned from the first on demand, in a row centred on 0.
  if (!LevelStar.empty() && LevelStar.front()) {
    // Clones go under the same parent as the first star and stay in LevelStar, so a later fill
    // makes only those still lacking. A row without a first star has nothing to clone and shows
    // none.
    engine::GameObject* first = LevelStar.front().Get();
    while (static_cast<int32_t>(LevelStar.size()) < s.Level)
      LevelStar.emplace_back(engine::Object::Instantiate(first, first->transform()->parent()));
  }
  for (size_t j = 0; j < LevelStar.size(); ++j) {
    engine::GameObject* star = LevelStar[j].Get();
    if (!star) continue;
    // Counted from 1 to match StarX. Stars beyond the level are moved far out of the row instead
    // of being switched off: at level 2 with three stars, the third goes to a y of 9999.
    const int32_t n = static_cast<int32_t>(j) + 1;
    star->transform()->localPosition(n <= s.Level ? engine::Vector3{StarX(n, s.Level), 0.0f, 0.0f}
                                                  : engine::Vector3{0.0f, 9999.0f, 0.0f});
  }

  WorkSchemeText(TimeNeededText, s.Time.str());
  const std::string type = s.Type.str();
  // Each icon is switched both ways, which clears the one from an earlier fill. A type other than
  // these three shows no icon.
  WorkSchemeShow(CoinTypeIconAssigner, type == "Sales");
  WorkSchemeShow(MaterialTypeIconAssigner, type == "Collect");
  WorkSchemeShow(TrainingTypeIconAssigner, type == "Training");

  // The first two requirement lines; a scheme with more shows its first two.
  const std::vector<std::string> lines = s.GetUnitRequirementText();
  // With no requirement the first line says so and the second is hidden. The second is also hidden
  // for a single requirement, so that no text from an earlier fill remains.
  if (lines.empty()) {
    WorkSchemeText(UnitRequirementText1, CLocalizationManager::GetString("Lobby.StageSelect.Explore.UnitRequirement.No"));
    WorkSchemeShow(UnitRequirementText2, false);
  } else {
    WorkSchemeText(UnitRequirementText1, lines[0]);
    WorkSchemeShow(UnitRequirementText2, lines.size() > 1);
    if (lines.size() > 1) WorkSchemeText(UnitRequirementText2, lines[1]);
  }

  WorkSchemeShow(Locked, locked);
  // The level named here is the one BuildPage compares with the branch level to decide the lock,
  // so the text gives the exact level at which the row opens.
  if (locked)
    WorkSchemeText(LockedText, CLocalizationManager::GetFormattedString("Lobby.StageSelect.Explore.UnlockAt", {s.Level}));
}

void CL_StageSelect_ExplorePage_WorkSchemeList::Awake() {
  // Rows already assigned are kept. Otherwise the direct children that carry the row component
  // become the list, in child order.
  if (!items.empty()) return;
  engine::Transform* root = transform();
  for (int32_t i = 0; i < root->childCount(); ++i)
    if (auto* item = root->GetChild(i)->gameObject()->GetComponent<CL_StageSelect_ExplorePage_WorkSchemeListItem>())
      items.emplace_back(item);
}

// Brings the list to count rows, stacks them and names their buttons. Row 0 sits at 0 and row 2 at
// -2 times kItemStep. The tutorial names also count from 0, so the second row's button is
// Explore_WorkScheme1_SelectBtn, whichever scheme it holds.
std::vector<CL_StageSelect_ExplorePage_WorkSchemeListItem*> CL_StageSelect_ExplorePage_WorkSchemeList::ShowItems(
    int32_t count) {
  std::vector<CL_StageSelect_ExplorePage_WorkSchemeListItem*> shown = SetItemListCount(count);
  for (size_t i = 0; i < shown.size(); ++i)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(shown[i]->transform()))
      rect->anchoredPosition({0.0f, -kItemStep * static_cast<float>(i)});
  // The tutorial points at a work's choose button by the work's place in the list.
  for (size_t i = 0; i < shown.size(); ++i)
    if (engine::Transform* t = shown[i]->transform()->Find("Select"))
      if (auto* ref = QvTutorialCUIUGUIButtonRef::On(t->gameObject()->GetComponent<CUI_UGUIButton>()))
        ref->ID = "Explore_WorkScheme" + std::to_string(i) + "_SelectBtn";
  return shown;
}

void CL_StageSelect_Explore_WorkListPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(WorkSchemeList, root, "Content/Schemes");
  // Held as the base page type, since this page needs only its Show and Go.
  if (!SelectUnitPage)
    if (engine::Transform* sub = root->Find("SelectUnit"))
      if (auto* page = sub->gameObject()->GetComponent<CLobbyPageBase>()) SelectUnitPage = engine::Ref<CLobbyPageBase>(page);
}

engine::IEnumerator CL_StageSelect_Explore_WorkListPage::SetUp() { co_return; }

void CL_StageSelect_Explore_WorkListPage::Show(bool show, bool animated) {
  Bind();
  gameObject()->SetActive(show);
  // The unit selection is closed whether the list is being shown or hidden. For that reason the
  // SelectUnit path in Go activates the page object directly instead of calling Show.
  if (CLobbyPageBase* sub = SelectUnitPage.Get()) sub->Show(false, animated);
}

void CL_StageSelect_Explore_WorkListPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  URLParam param;
  if (cson) CSON::ToObject(*cson, param);
  // Covers both a call without a cson and one that carries an empty id.
  if (param.BranchId.empty()) param.BranchId = DEFAULT_BRANCH;
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (first == "SelectUnit") {
    // The list itself is hidden while its unit selection is open; the page object stays on so
    // that its child page shows.
    gameObject()->SetActive(true);
    if (engine::Transform* content = transform()->Find("Content")) content->gameObject()->SetActive(false);
    // The same cson goes down unchanged: this page takes BranchId from it, and the child takes
    // WorkSchemeId. The remaining url is passed on without the part consumed here.
    if (CLobbyPageBase* sub = SelectUnitPage.Get())
      sub->Go(CUI_URL::CombineUrl(parent, "SelectUnit"), std::string(rest), cson);
    else
      CLog::Warn("The work scheme list has no unit selection");
    // Leaves before BuildPage, so the hidden rows are not refilled and their item samples are not
    // drawn again.
    return;
  }
  Show(true, param.Animated);
  // Undoes the hiding done by the SelectUnit path above; Show switches only the page object, so
  // the rows would otherwise stay invisible.
  if (engine::Transform* content = transform()->Find("Content")) content->gameObject()->SetActive(true);
  BuildPage(param.BranchId);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get())
      top->SetTitle(CLocalizationManager::GetString("Lobby.StageSelect.Explore.Explore"));
}

// Puts the open schemes first, in reverse of the data's order, and then the locked ones in the
// data's order. With levels 1, 2, 3, 4 in the data and a branch level of 2, the result is 2, 1, 3,
// 4. Null entries are dropped.
std::vector<CL_StageSelect_Explore_WorkListPage::Scheme> CL_StageSelect_Explore_WorkListPage::OrderedSchemes(
    const CBranchData& row, int32_t level) {
  std::vector<Scheme> ordered;
  // The test runs before the decrement takes effect in the body, so i goes from size - 1 down to 0
  // and an empty list is never entered, although the index is unsigned.
  for (size_t i = row.WorkScheme.size(); i-- > 0;)
    if (row.WorkScheme[i] && row.WorkScheme[i]->Level <= level) ordered.push_back(row.WorkScheme[i]);
  for (const auto& s : row.WorkScheme)
    if (s && s->Level > level) ordered.push_back(s);
  return ordered;
}

void CL_StageSelect_Explore_WorkListPage::BuildPage(const std::string& branchId) {
  Bind();
  auto row = CDatabase::Branch().GetData(branchId);
  if (!row) CLog::Error("Work scheme list: no branch row " + branchId);
  // Without a player or a record of this branch the level stays 0, so every scheme with a level
  // above 0 appears locked.
  int32_t level = 0;
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo(); player && player->Branch())
    if (auto record = player->Branch()->GetBranchData(branchId)) level = record->Level();
  // An unknown branch gives an empty order. ShowItems is still called, with 0, so that rows of a
  // branch shown before do not remain.
  const std::vector<Scheme> ordered = row ? OrderedSchemes(*row, level) : std::vector<Scheme>();
  CL_StageSelect_ExplorePage_WorkSchemeList* list = WorkSchemeList.Get();
  if (!list) return;
  std::vector<CL_StageSelect_ExplorePage_WorkSchemeListItem*> items = list->ShowItems(static_cast<int32_t>(ordered.size()));
  engine::Ref<CL_StageSelect_Explore_WorkListPage> self(this);
  // Bounded by both sizes, in case the list returns fewer rows than there are schemes. The lock
  // test matches the split in OrderedSchemes, so locked rows always follow the open ones.
  for (size_t i = 0; i < items.size() && i < ordered.size(); ++i)
    items[i]->SetWorkScheme(level < ordered[i]->Level, ordered[i], [self](const Scheme& s) {
      if (auto* page = self.Get()) page->OnSchemeChosen(s);
    });
}

void CL_StageSelect_Explore_WorkListPage::OnSchemeChosen(const Scheme& scheme) {
  if (!scheme) return;
  auto param = std::make_shared<CSON>();
  param->SetBoolean("Animated", true);
  // The key has to match the WorkSchemeId field of the unit selection's URLParam, which falls back
  // to its default scheme when the id is empty.
  param->SetString("WorkSchemeId", scheme->Id.str());
  // This name must stay the same as the one Go tests for and the child that Bind looks up.
  GoToSubPage("SelectUnit", param);
}
