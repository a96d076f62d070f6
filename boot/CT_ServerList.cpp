#include "boot/CT_ServerList.h"

#include "engine/object/GameObject.h"

void CT_ServerList::SetUp(const std::vector<CT_ServerList_Btn::ServerData>& servers,
                          const CT_ServerList_Btn::Callback& callback) {
  std::erase_if(pool_, [](const engine::Ref<CT_ServerList_Btn>& b) { return !b; });
  while (pool_.size() < servers.size()) {
    engine::GameObject* go = engine::GameObject::Create("CT_ServerList_Btn");
    go->transform()->SetParent(transform(), false);
    pool_.emplace_back(go->AddComponent<CT_ServerList_Btn>());
  }
  for (size_t i = 0; i < pool_.size(); ++i) {
    engine::GameObject* go = pool_[i]->gameObject();
    go->SetActive(i < servers.size());
    if (i < servers.size()) pool_[i]->Setup(servers[i], callback);
  }
  shown_ = servers.size();
}

std::vector<CT_ServerList_Btn*> CT_ServerList::Buttons() const {
  std::vector<CT_ServerList_Btn*> out;
  for (size_t i = 0; i < shown_ && i < pool_.size(); ++i)
    if (pool_[i]) out.push_back(pool_[i].Get());
  return out;
}
