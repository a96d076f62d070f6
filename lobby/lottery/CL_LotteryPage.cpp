#include "lobby/lottery/CL_LotteryPage.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CL_LotteryPage);

engine::IEnumerator CL_LotteryPage::PreSetUp() { co_return; }

engine::IEnumerator CL_LotteryPage::SetUp() { co_return; }

void CL_LotteryPage::Show(bool show, bool) {
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
}

void CL_LotteryPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, std::move(cson));
  Show(true, false);
}
