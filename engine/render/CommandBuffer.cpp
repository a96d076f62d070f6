/*
 * Records renderer draws in command buffers and keeps, per camera, the list of buffers attached to
 * it with their events. Nothing is drawn here: a reader asks for a camera's buffers and walks
 * their commands. Buffers are shared, so one may be attached to several cameras and commands added
 * to it later show up through each of them.
 */
#include "engine/render/CommandBuffer.h"

#include <algorithm>
#include <utility>

#include "engine/base/ResetRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

struct CameraAttachments {
  Ref<Camera> camera;
  std::vector<CameraCommandBuffers::Attached> buffers;
};

std::vector<CameraAttachments>& AttachmentTable() {
  static std::vector<CameraAttachments> table;
  return table;
}

const ResetRegistry::Registration kReset_CameraCommandBuffers{"CameraCommandBuffers", [] { AttachmentTable().clear(); }};

// Points into the table's vector, so the result holds only until the table next changes.
const CameraAttachments* FindAttachments(const Camera& camera) {
  for (const CameraAttachments& entry : AttachmentTable())
    if (entry.camera.Get() == &camera) return &entry;
  return nullptr;
}

void DropDestroyedCameras() {
  auto& table = AttachmentTable();
  table.erase(std::remove_if(table.begin(), table.end(), [](const CameraAttachments& e) { return !e.camera; }),
              table.end());
}

}  // namespace

void CommandBuffer::DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int32_t submeshIndex) {
  draws_.push_back(DrawRendererCommand{Ref<Renderer>(renderer), std::move(material), submeshIndex});
}

void CameraCommandBuffers::AddCommandBuffer(Camera& camera, CameraEvent evt, std::shared_ptr<CommandBuffer> buffer) {
  // A null buffer is turned away here, so readers of the lists need not check for one.
  if (!buffer) return;
  DropDestroyedCameras();
  auto& table = AttachmentTable();
  auto it = std::find_if(table.begin(), table.end(), [&](const CameraAttachments& e) { return e.camera.Get() == &camera; });
  if (it == table.end()) {
    table.push_back(CameraAttachments{Ref<Camera>(&camera), {}});
    // The append may have moved the vector's storage, so the iterator is taken afresh.
    it = table.end() - 1;
  }
  it->buffers.push_back(Attached{evt, std::move(buffer)});
}

void CameraCommandBuffers::RemoveAllCommandBuffers(Camera& camera) {
  DropDestroyedCameras();
  // The camera's entry stays with an empty list, and a later attachment reuses it.
  for (CameraAttachments& entry : AttachmentTable())
    if (entry.camera.Get() == &camera) entry.buffers.clear();
}

std::vector<CameraCommandBuffers::Attached> CameraCommandBuffers::GetCommandBuffers(const Camera& camera) {
  const CameraAttachments* entry = FindAttachments(camera);
  if (!entry) return {};
  std::vector<Attached> out = entry->buffers;
  // Sorting a copy leaves the stored attachment order alone. The sort must be stable, as buffers
  // at the same event run in the order attached.
  std::stable_sort(out.begin(), out.end(), [](const Attached& a, const Attached& b) { return a.evt < b.evt; });
  return out;
}

std::vector<std::shared_ptr<CommandBuffer>> CameraCommandBuffers::GetCommandBuffers(const Camera& camera, CameraEvent evt) {
  std::vector<std::shared_ptr<CommandBuffer>> out;
  // One event needs no sort: the stored list is already in attachment order.
  if (const CameraAttachments* entry = FindAttachments(camera))
    for (const Attached& a : entry->buffers)
      if (a.evt == evt) out.push_back(a.buffer);
  return out;
}

int32_t CameraCommandBuffers::commandBufferCount(const Camera& camera) {
  const CameraAttachments* entry = FindAttachments(camera);
  return entry ? static_cast<int32_t>(entry->buffers.size()) : 0;
}

}  // namespace engine
