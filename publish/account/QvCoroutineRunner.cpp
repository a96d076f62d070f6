#include "publish/account/QvCoroutineRunner.h"

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"

namespace publish::account {

namespace {
engine::Ref<QvCoroutineRunner> g_instance;
}  // namespace

QvCoroutineRunner* QvCoroutineRunner::Instance() {
  if (QvCoroutineRunner* runner = g_instance.Get()) return runner;
  engine::GameObject* go = engine::GameObject::Create("QvCoroutineRunner");
  engine::Object::DontDestroyOnLoad(go);
  g_instance = go->AddComponent<QvCoroutineRunner>();
  return g_instance.Get();
}

void QvCoroutineRunner::HandleCoroutine(engine::IEnumerator routine) { Instance()->StartCoroutine(std::move(routine)); }

void QvCoroutineRunner::Awake() {
  // A second runner (a copy of the object, say) removes itself; the first one stays the instance.
  QvCoroutineRunner* current = g_instance.Get();
  if (current && current != this) engine::Object::Destroy(gameObject());
}

void QvCoroutineRunner::OnDestroy() {
  if (g_instance.Get() == this) g_instance = nullptr;
}

}  // namespace publish::account
