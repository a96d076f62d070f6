#include "root/PresentationHooks.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "lobby/tutorial/ILobbyTutorialPlayer.h"
#include "tutorial/QvTutorialMasterManager.h"

namespace {

// The lobby's view of the scene's tutorial manager.
class LobbyTutorialPlayer final : public ILobbyTutorialPlayer {
 public:
  bool HasManager() const override { return QvTutorialMasterManager::IsInstanceExist(); }
  bool IsLayer(const engine::GameObject* made) const override {
    return made && made->GetComponent<QvTutorialMasterManager>();
  }
  void AddManager(engine::GameObject* layer) override { layer->AddComponent<QvTutorialMasterManager>(); }
  void SetContainer(engine::GameObject* layer, engine::GameObject* container) override {
    if (auto* manager = layer->GetComponent<QvTutorialMasterManager>())
      manager->containerRoot = engine::Ref<engine::GameObject>(container);
  }
  int32_t AddChapterFinishListener(std::function<void()> listener) override {
    QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance();
    return manager ? manager->OnChapterFinish.Add(std::move(listener)) : 0;
  }
  void RemoveChapterFinishListener(int32_t subscription) override {
    if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) manager->OnChapterFinish.Remove(subscription);
  }
  void StartPlayChapterNow(const std::string& chapterId) override {
    if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) manager->StartPlayChapterNow(chapterId);
  }
};

}  // namespace

void InstallPresentationHooks() { ILobbyTutorialPlayer::Install(std::make_shared<LobbyTutorialPlayer>()); }
