/*
 * Runs a small state machine: Prepare or Play marks the player as preparing, and Update finishes
 * the work, sets the size and raises the event. Changing the source or stopping goes back to the
 * start through Reset.
 */
#include "engine/render/VideoPlayer.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
// A video description is a few lines; more is not read.
constexpr std::streamsize kMaxDescription = 4096;
}  // namespace

void VideoPlayer::clip(std::shared_ptr<const VideoClip> c) {
  Reset();
  clip_ = std::move(c);
  source_ = VideoSource::VideoClip;
}

void VideoPlayer::url(std::string u) {
  Reset();
  url_ = std::move(u);
  source_ = VideoSource::Url;
}

void VideoPlayer::Reset() {
  // This also forgets a Play still waiting for preparation, so a new source needs its own Play.
  preparing_ = prepared_ = playing_ = playWhenPrepared_ = false;
  width_ = height_ = 0;
}

void VideoPlayer::Prepare() {
  if (!prepared_) preparing_ = true;
}

void VideoPlayer::Play() {
  if (prepared_) {
    playing_ = true;
    return;
  }
  playWhenPrepared_ = true;
  Prepare();
}

void VideoPlayer::Stop() { Reset(); }

void VideoPlayer::Update() {
  if (!preparing_) return;
  if (source_ == VideoSource::VideoClip) {
    // Without a clip the player stays preparing and looks again at the next Update.
    if (!clip_) return;
    width_ = clip_->width();
    height_ = clip_->height();
  } else {
    std::ifstream in(url_, std::ios::binary);
    if (!in) return;  // not there (yet): still preparing
    std::string head(static_cast<size_t>(kMaxDescription), '\0');
    in.read(head.data(), kMaxDescription);
    // Cut to the bytes really read, since a short file leaves zero padding.
    head.resize(static_cast<size_t>(in.gcount()));
    std::string error;
    auto described = std::dynamic_pointer_cast<VideoClip>(Asset::Decode(AssetKind::Video, url_, head, error));
    width_ = described ? described->width() : 0;
    height_ = described ? described->height() : 0;
  }
  // The state is settled before the event, so handlers see a prepared player and may call Stop or
  // change the source.
  preparing_ = false;
  prepared_ = true;
  if (playWhenPrepared_) playing_ = true;
  prepareCompleted.Invoke(this);
}

}  // namespace engine
