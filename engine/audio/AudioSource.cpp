/*
 * Models playback with start times instead of a running update: Play and PlayOneShot note the real
 * clock, and isPlaying and time work out the state when asked. GetSpectrumData builds on both,
 * cutting the stretch of samples before the play position and passing it to AudioSpectrum.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClipSound.h"
#include "engine/audio/AudioSettings.h"
#include "engine/loop/Time.h"

namespace engine {

void AudioSource::Play() {
  // Without a clip the source stays stopped. Calling Play on a playing source restarts it from
  // zero.
  playing_ = clip_ != nullptr;
  startedAt_ = Time::realtimeSinceStartup();
}

void AudioSource::Stop() {
  playing_ = false;
  // The cut one-shots stay in the list for OneShots to report; moving the index past them is what
  // silences them.
  firstSounding_ = oneShots_.size();
}

bool AudioSource::isPlaying() const {
  const float now = Time::realtimeSinceStartup();
  // playing_ stays true after a clip runs out, so the elapsed time has to be compared here.
  if (playing_ && clip_ && (loop || clip_->length <= 0.0f || now - startedAt_ < clip_->length)) return true;
  for (size_t i = firstSounding_; i < oneShots_.size(); ++i) {
    const OneShot& s = oneShots_[i];
    if (s.clip->length <= 0.0f || now - s.startedAt < s.clip->length) return true;
  }
  return false;
}

float AudioSource::time() const {
  if (!playing_ || !clip_ || !isPlaying()) return 0.0f;
  const float t = Time::realtimeSinceStartup() - startedAt_;
  // A looping 2 s clip started 5.5 s ago is at 1.5 s.
  if (loop && clip_->length > 0.0f) return std::fmod(t, clip_->length);
  return t;
}

void AudioSource::GetSpectrumData(std::vector<float>& spectrum, int32_t channel, FFTWindow window) const {
  std::fill(spectrum.begin(), spectrum.end(), 0.0f);
  const size_t bins = spectrum.size();
  if (!AudioSpectrum::ValidBinCount(bins) || !playing_ || !clip_ || !isPlaying()) return;
  const std::shared_ptr<const AudioClipSound> sound = SoundOf(*clip_);
  if (!sound || sound->frequency <= 0 || sound->channels <= 0 || channel < 0 || channel >= sound->channels) return;
  const AudioClipSound& c = *sound;
  const std::vector<float>& data = c.samples;
  const size_t frames = c.frames();
  if (frames == 0) return;
  // The window ends at the play position; its samples are taken at the output rate, between the
  // clip's own samples where the rates differ. Before the start (and past the end) is silence.
  const double rate = AudioSettings::outputSampleRate();
  // Clip frames per output sample: a 24000 Hz clip at a 48000 Hz output advances 0.5 frame each
  // time.
  const double step = static_cast<double>(c.frequency) / rate;
  const double end = static_cast<double>(time()) * c.frequency;
  const size_t n = 2 * bins;
  thread_local std::vector<float> window_samples;
  window_samples.assign(n, 0.0f);
  auto at = [&](int64_t frame) -> float {
    if (frame < 0 || static_cast<size_t>(frame) >= frames) return 0.0f;
    return data[static_cast<size_t>(frame) * static_cast<size_t>(c.channels) + static_cast<size_t>(channel)];
  };
  for (size_t i = 0; i < n; ++i) {
    // The last sample, i = n - 1, lies one step before the play position.
    const double pos = end - static_cast<double>(n - i) * step;
    const double base = std::floor(pos);
    const auto f = static_cast<int64_t>(base);
    const auto frac = static_cast<float>(pos - base);
    // Blends the two neighbouring frames: position 10.25 takes three quarters of frame 10 and one
    // quarter of frame 11.
    window_samples[i] = (at(f) + (at(f + 1) - at(f)) * frac) * volume;
  }
  AudioSpectrum::Compute(window_samples, spectrum, window);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) return;
  if (oneShots_.size() >= kKeptOneShots) {
    // Dropping 512 at once means the list is shifted once in 512 calls when full, not on every
    // call.
    const size_t drop = kKeptOneShots / 2;
    oneShots_.erase(oneShots_.begin(), oneShots_.begin() + static_cast<std::ptrdiff_t>(drop));
    // The index moves with the erased entries: 700 becomes 188, and 300 becomes 0.
    firstSounding_ = firstSounding_ > drop ? firstSounding_ - drop : 0;
  }
  oneShots_.push_back({std::move(clip), volumeScale, Time::realtimeSinceStartup(), Time::frameCount()});
}

}  // namespace engine
