#pragma once
// The frame's rendering: after the late updates, every active camera draws in ascending depth
// (its clear, the sprite renderers of its culling mask by sorting order then distance, and the
// canvases bound to it, through its viewport), with callbacks before it culls and after it
// renders. Pixels are made on demand: a frame whose picture nobody reads (no screenshot pending,
// nobody asked with RequestPixels) runs the same cameras and callbacks but fills no pixels.
#include <cstdint>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Camera;

class RenderPipeline {
 public:
  // Asks for this frame's pixels (a blur that freezes the picture, a texture shown on screen).
  static void RequestPixels();
  // True while a frame with pixels renders: the drawing operations fill pixels only then.
  static bool drawingPixels();
  // Renders the frame: the frame loop calls this once per frame, after the late updates.
  static void RenderFrame();
  // Draws one camera into its target now (its clear, sprites and canvases) and raises its
  // callbacks; a camera that is not active and enabled draws nothing.
  static void RenderCamera(Camera& camera);
  // The same for a camera kept switched off so that only its owner draws it (its object must be
  // active): a pass drawn by hand at a chosen moment of another camera's frame.
  static void RenderSwitchedOffCamera(Camera& camera);
  // The cameras that draw, in ascending depth (ties in the order they were found).
  static std::vector<Camera*> ActiveCameras();
  // The camera's viewport in pixels of the picture it draws into.
  static Rect ViewportPixels(const Camera& camera, const PixelBuffer& target);
  // The picture the camera draws into: its target texture's, or the screen's back buffer.
  static PixelBuffer& TargetOf(const Camera& camera);

  // A camera switched off that still draws what it sees over the finished picture, the overlay
  // canvases included (a layer of effects above every page and popup): it draws into the picture
  // a screen capture writes, while its object is active. Registering twice keeps one entry.
  static void DrawOverCanvases(Camera* camera);
  // Draws the cameras registered above into a finished picture.
  static void RenderOverCanvases(PixelBuffer& px);

  // Raised before each camera culls and after each camera rendered, with that camera.
  static Event<Camera*>& onPreCull();
  static Event<Camera*>& onPostRender();

  // Fills pixels while it lives, outside a frame's rendering (tools and benchmarks that draw by hand).
  class PixelScope {
   public:
    PixelScope();
    ~PixelScope();
    PixelScope(const PixelScope&) = delete;
    PixelScope& operator=(const PixelScope&) = delete;

   private:
    bool was_;
  };

  // Frames rendered and of those, frames with pixels (tests read them).
  static int64_t framesRendered();
  static int64_t pixelFramesRendered();
  static void ResetForTests();
};

}  // namespace engine
