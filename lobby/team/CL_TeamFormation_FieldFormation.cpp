/*
 * Opens the field formation scene for one team and passes its result to a callback. Go reads the
 * parameters and hands the team index to setPage, which starts the scene as a coroutine and
 * returns at once. The offsets arrive later through OnFieldFormationChanged, so a listener has to
 * be set before the scene ends.
 */
#include "lobby/team/CL_TeamFormation_FieldFormation.h"

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/team/CL_FieldFormationPage.h"

CLIENT_REGISTER_COMPONENT(CL_TeamFormation_FieldFormation);

void CL_TeamFormation_FieldFormation::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  // Reset first, so that nothing of an earlier visit's parameters carries over.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->Show(false, true);
      top->ShowBar(false, true);
    }
  Show(true, _param.Animated);
  setPage(_param.TeamIndex);
}

void CL_TeamFormation_FieldFormation::setPage(int32_t teamIndex) {
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (lobby) {
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->ShowBar(false, true);
      if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(false, true);
    }
    if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(false, true);
  }
  // The callback runs after setPage has returned, when the page may be gone, so it asks the Ref
  // each time.
  engine::Ref<CL_TeamFormation_FieldFormation> self(this);
  auto task = CL_FieldFormationPage::SetUp(teamIndex, [self, teamIndex](std::optional<std::vector<CGridVector>> offsets) {
    if (CL_TeamFormation_FieldFormation* step = self.Get())
      if (step->OnFieldFormationChanged) step->OnFieldFormationChanged(teamIndex, std::move(offsets));
  });
  // The global manager runs the coroutine only when there is no lobby manager.
  if (lobby)
    lobby->StartCoroutine(std::move(task));
  else if (CGlobalManager* global = CGlobalManager::Instance())
    global->StartCoroutine(std::move(task));
}
