/*
 * Keeps a pool of server buttons that grows to the longest list seen and is used again for each
 * new one. SetUp fills the first buttons and hides the rest, and Buttons reads the shown part back
 * through shown_.
 */
#include "boot/CT_ServerList.h"

#include "assets/CAssetLoader.h"
#include "core/base/CLog.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"

// Falls back step by step: a named template that is missing or carries no CT_ServerList_Btn is
// logged, and a bare button is made instead, so that SetUp gets a button either way.
CT_ServerList_Btn* CT_ServerList::MakeButton() {
  if (!ItemTemplate.empty()) {
    if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(ItemTemplate)) {
      engine::GameObject* go = tpl->Instantiate(transform());
      if (CT_ServerList_Btn* button = go ? go->GetComponent<CT_ServerList_Btn>() : nullptr) return button;
      if (go) engine::Object::Destroy(go);
    }
    CLog::Error("The server list's button template " + ItemTemplate + " could not be loaded");
  }
  engine::GameObject* go = engine::GameObject::Create("CT_ServerList_Btn");
  go->transform()->SetParent(transform(), false);
  return go->AddComponent<CT_ServerList_Btn>();
}

void CT_ServerList::SetUp(const std::vector<CT_ServerList_Btn::ServerData>& servers,
                          const CT_ServerList_Btn::Callback& callback) {
  // Refs of destroyed buttons are empty and would be dereferenced below.
  std::erase_if(pool_, [](const engine::Ref<CT_ServerList_Btn>& b) { return !b; });
  while (pool_.size() < servers.size()) pool_.emplace_back(MakeButton());
  for (size_t i = 0; i < pool_.size(); ++i) {
    engine::GameObject* go = pool_[i]->gameObject();
    go->SetActive(i < servers.size());
    // Button 2 with an ItemHeight of 150 sits at y -300.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(go->transform()))
      rect->anchoredPosition(engine::Vector2(0.0f, -ItemHeight * static_cast<float>(i)));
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

CLIENT_REGISTER_COMPONENT(CT_ServerList);
