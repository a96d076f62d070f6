/*
 * Follows command buffers through their attachment to cameras: the order they are read back in,
 * removal from one camera, and the loss of a destroyed camera's entry.
 */
#include "engine/render/CommandBuffer.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

class CommandBufferTest : public testing::EngineFixture {};

TEST_F(CommandBufferTest, CamerasKeepTheirBuffersPerEventUntilRemovedOrDestroyed) {
  auto* a = GameObject::Create("A")->AddComponent<Camera>();
  auto* b = GameObject::Create("B")->AddComponent<Camera>();
  auto first = std::make_shared<CommandBuffer>();
  auto second = std::make_shared<CommandBuffer>();
  auto* renderer = GameObject::Create("Model")->AddComponent<MeshRenderer>();
  first->DrawRenderer(renderer, std::make_shared<Material>("mat_Outline"), 0);
  // The later event is attached first, so attachment order and frame order differ and the check on
  // the sorted list can tell them apart. The second buffer also goes to both cameras, which lets
  // the removal below show that detaching it from one leaves it on the other.
  CameraCommandBuffers::AddCommandBuffer(*a, CameraEvent::BeforeForwardAlpha, second);
  CameraCommandBuffers::AddCommandBuffer(*a, CameraEvent::AfterForwardOpaque, first);
  CameraCommandBuffers::AddCommandBuffer(*b, CameraEvent::AfterForwardOpaque, second);

  ASSERT_EQ(CameraCommandBuffers::commandBufferCount(*a), 2);
  const auto ran = CameraCommandBuffers::GetCommandBuffers(*a);
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[0].buffer, first) << "the camera runs its buffers in the frame's order, not as attached";
  EXPECT_EQ(ran[1].evt, CameraEvent::BeforeForwardAlpha);
  EXPECT_EQ(CameraCommandBuffers::GetCommandBuffers(*a, CameraEvent::AfterForwardOpaque),
            std::vector<std::shared_ptr<CommandBuffer>>{first});
  // An event with nothing attached gives an empty list even though the camera has an entry.
  EXPECT_TRUE(CameraCommandBuffers::GetCommandBuffers(*a, CameraEvent::AfterForwardAlpha).empty());
  ASSERT_EQ(first->sizeInCommands(), 1);
  EXPECT_EQ(first->draws()[0].renderer.Get(), renderer);
  EXPECT_EQ(first->draws()[0].material->name(), "mat_Outline");

  // Removing one camera's buffers leaves the other's.
  CameraCommandBuffers::RemoveAllCommandBuffers(*a);
  EXPECT_EQ(CameraCommandBuffers::commandBufferCount(*a), 0);
  EXPECT_EQ(CameraCommandBuffers::commandBufferCount(*b), 1);

  // A destroyed camera's entry goes; a camera made afterwards starts with none.
  Object::DestroyImmediate(b->gameObject());
  // Attaching to A is what sweeps out B's entry, since destroying the camera does not itself touch
  // the table. A's own list was emptied above, so its count ends at 1.
  CameraCommandBuffers::AddCommandBuffer(*a, CameraEvent::AfterForwardOpaque, first);
  // Created after the sweep, so the new camera finds no buffers even if it were placed at B's old
  // address.
  auto* c = GameObject::Create("C")->AddComponent<Camera>();
  EXPECT_EQ(CameraCommandBuffers::commandBufferCount(*c), 0);
  EXPECT_EQ(CameraCommandBuffers::commandBufferCount(*a), 1);
}

}  // namespace
}  // namespace engine
