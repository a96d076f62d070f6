#pragma once
// A list of extra draws a camera runs at a fixed point of its frame (a renderer drawn again with
// another material), and the buffers attached to each camera. The attachments live in a table
// beside the cameras rather than in the camera itself; an attachment of a destroyed camera is
// dropped the next time the table changes. The software picture draws, after the opaque
// surfaces, the draws whose material tests depth "greater" (its float "_ZTest" is
// kDepthTestGreater): the renderer's silhouette in the material's "_Color" where a nearer surface
// hides it. Every other draw is state that tools and tests read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"

namespace engine {

class Camera;
class Material;
class Renderer;

// Points of a camera's frame, in the order the frame reaches them.
enum class CameraEvent : int32_t {
  BeforeForwardOpaque = 0,
  AfterForwardOpaque = 1,
  BeforeForwardAlpha = 2,
  AfterForwardAlpha = 3,
  AfterEverything = 4
};

// The value of a material's float "_ZTest" that draws only behind what is drawn already.
inline constexpr float kDepthTestGreater = 5.0f;

class CommandBuffer {
 public:
  struct DrawRendererCommand {
    Ref<Renderer> renderer;
    std::shared_ptr<Material> material;
    int32_t submeshIndex = 0;
  };

  std::string name;

  void DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int32_t submeshIndex);
  // Empties the buffer and keeps its storage, so a buffer refilled every frame stops allocating.
  void Clear() { draws_.clear(); }
  const std::vector<DrawRendererCommand>& draws() const { return draws_; }
  int32_t sizeInCommands() const { return static_cast<int32_t>(draws_.size()); }

 private:
  std::vector<DrawRendererCommand> draws_;
};

class CameraCommandBuffers {
 public:
  struct Attached {
    CameraEvent evt = CameraEvent::AfterForwardOpaque;
    std::shared_ptr<CommandBuffer> buffer;
  };

  static void AddCommandBuffer(Camera& camera, CameraEvent evt, std::shared_ptr<CommandBuffer> buffer);
  // Detaches every buffer of the camera, whoever attached it.
  static void RemoveAllCommandBuffers(Camera& camera);
  // The camera's buffers in the order it runs them: by event in frame order, then as attached.
  static std::vector<Attached> GetCommandBuffers(const Camera& camera);
  // The buffers the camera runs at one event, in the order attached.
  static std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(const Camera& camera, CameraEvent evt);
  static int32_t commandBufferCount(const Camera& camera);
};

}  // namespace engine

CLIENT_ENUM(engine::CameraEvent, BeforeForwardOpaque, AfterForwardOpaque, BeforeForwardAlpha, AfterForwardAlpha,
            AfterEverything);
