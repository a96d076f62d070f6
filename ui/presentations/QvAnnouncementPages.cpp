/*
 * Holds the steps of CreateInstance that do not depend on the page type, called in the order
 * LoadPageTemplate, Place, Settle; the last two accept null, as the object may fail to appear or
 * be gone after the two waiting frames.
 */
#include "ui/presentations/QvAnnouncementPages.h"

#include <utility>

#include "core/math/CTransformExtension.h"
#include "core/tasks/CB_Coroutine.h"

engine::IEnumerator QvAnnouncementPages::LoadPageTemplate(std::string templateId, std::shared_ptr<TemplateLoader> loader,
                                                          bool viaScheduler) {
  // The scheduler route runs the load as a task of its own and waits only if one was started.
  if (viaScheduler) {
    engine::Coroutine task = CB_Coroutine::StartNewCoroutine(loader->GetAsset(std::move(templateId), false));
    if (task) co_yield task;
  } else {
    co_yield loader->GetAsset(std::move(templateId), false);
  }
}

engine::GameObject* QvAnnouncementPages::Place(engine::GameObject* go, const std::string& templateId) {
  if (go == nullptr) {
    engine::Debug::LogError("The template " + templateId + " could not be instantiated");
    return nullptr;
  }
  go->transform()->position({kParkedAt, kParkedAt, 0.0f});
  return go;
}

void QvAnnouncementPages::Settle(engine::GameObject* go) {
  if (go != nullptr) CTransformExtension::Reset(go->transform());
}
