#pragma once
// Plays a video clip or a video file into a render target, as state: preparing takes a frame, a
// prepared player reports its size and can play. Nothing is decoded: a file is ready once it can
// be read, and its size is taken from a video description in it (the stored form of a video
// asset) when it holds one, else it is 0 by 0. A file that cannot be read never prepares.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/base/Event.h"
#include "engine/object/Component.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Texture2D.h"

namespace engine {

class VideoPlayer : public Cloneable<VideoPlayer, MonoBehaviour> {
 public:
  enum class VideoSource : int32_t { VideoClip = 0, Url = 1 };

  VideoSource source() const { return source_; }
  const std::shared_ptr<const VideoClip>& clip() const { return clip_; }
  // Setting a clip or an address makes it the source and drops what was prepared.
  void clip(std::shared_ptr<const VideoClip> c);
  const std::string& url() const { return url_; }
  void url(std::string u);
  const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
  void targetTexture(std::shared_ptr<RenderTexture> t) { target_ = std::move(t); }

  // Starts preparing the source; prepareCompleted is raised in a later frame once it is ready.
  void Prepare();
  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  // Plays once prepared (preparing first when needed).
  void Play();
  // Stops and drops what was prepared.
  void Stop();
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

  Event<VideoPlayer*> prepareCompleted;

 protected:
  void Update() override;

 private:
  void Reset();

  VideoSource source_ = VideoSource::VideoClip;
  std::shared_ptr<const VideoClip> clip_;
  std::string url_;
  std::shared_ptr<RenderTexture> target_;
  bool preparing_ = false;
  bool prepared_ = false;
  bool playing_ = false;
  bool playWhenPrepared_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace engine
