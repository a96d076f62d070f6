/*
 * Checks the audio path in three stages on synthetic sines: WAV writing and reading against each
 * other, the spectrum of raw samples, and the spectrum a playing source reports. SpectrumTone
 * makes the input for all three, and SpectrumPeakBin reduces a spectrum to its strongest bin. The
 * spectrum tests share one frequency, chosen to fall exactly on a bin so that the peak and its
 * height can be stated as numbers. The source test is one running timeline: each time step adds to
 * those before it, so its steps can't be reordered.
 */
#include "engine/audio/AudioSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioClipSound.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavReader.h"
#include "engine/testing/EngineFixture.h"

namespace {

// `seconds` of a sine of `hz` at `amplitude` on every channel, then `silence` seconds of nothing.
engine::WavData SpectrumTone(int32_t rate, int32_t channels, double hz, float amplitude, double seconds, double silence = 0.0) {
  engine::WavData d;
  d.frequency = rate;
  d.channels = channels;
  const auto voiced = static_cast<size_t>(seconds * rate);
  const auto frames = voiced + static_cast<size_t>(silence * rate);
  // resize fills with zeros, so the silent tail needs no loop of its own.
  d.samples.resize(frames * static_cast<size_t>(channels));
  for (size_t f = 0; f < voiced; ++f)
    for (int32_t c = 0; c < channels; ++c)
      d.samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(f) / rate));
  return d;
}

size_t SpectrumPeakBin(const std::vector<float>& s) {
  // The first of equal maxima wins, so an all-zero spectrum gives bin 0. Expecting bin 43
  // therefore also proves that there is sound.
  return static_cast<size_t>(std::max_element(s.begin(), s.end()) - s.begin());
}

TEST(WavReaderTest, ASixteenBitFileReadsBackAsItsSamplesAndItsLength) {
  const engine::WavData tone = SpectrumTone(22050, 2, 440.0, 0.5f, 0.5);
  std::string error;
  engine::WavData back;
  ASSERT_TRUE(engine::WavReader::Read(engine::WavReader::Write(tone), back, error)) << error;
  EXPECT_EQ(back.frequency, 22050);
  EXPECT_EQ(back.channels, 2);
  ASSERT_EQ(back.samples.size(), tone.samples.size());
  // The odd stride visits both channels in turn. The tolerance is two 16-bit steps: Write scales
  // by 32767 and Read divides by 32768, which together with rounding can move a sample by about
  // one step.
  for (size_t i = 0; i < tone.samples.size(); i += 97) EXPECT_NEAR(back.samples[i], tone.samples[i], 1.0f / 16384) << i;
  auto clip = engine::WavReader::ToClip("voice", engine::WavReader::Write(tone), error);
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length, 0.5f, 1e-4f);
  ASSERT_NE(engine::SoundOf(*clip), nullptr);
  EXPECT_EQ(engine::SoundOf(*clip)->samples.size(), tone.samples.size());
  EXPECT_EQ(engine::SoundOf(engine::AudioClip{"voice", 0.5f}), nullptr) << "a clip made otherwise carries no sound";
}

TEST(WavReaderTest, ForgedOrUnsupportedFilesAreRefusedWithAReason) {
  const std::string good = engine::WavReader::Write(SpectrumTone(8000, 1, 440.0, 0.5f, 0.01));
  // Overwrites bytes in place, so the length and the other offsets stay as they were. The offsets
  // rely on the fixed 44-byte header that Write emits: format code at 20, channels at 22, bits at
  // 34, data size at 40.
  auto with = [&](size_t at, std::string bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // The strings with zero bytes pass their length, as a plain literal would end at the first zero.
  // The cut at 11 is one byte short of the RIFF header, and the cut at 36 ends right after the
  // format chunk (12 + 8 + 16).
  const std::string cases[] = {
      "",
      good.substr(0, 11),
      with(8, "WAVX"),
      with(40, std::string("\xff\xff\xff\x7f", 4)),  // a data chunk longer than the file
      with(34, std::string("\x08\x00", 2)),          // 8-bit samples
      with(20, std::string("\x03\x00", 2)),          // float samples
      with(22, std::string("\x00\x00", 2)),          // no channels
      good.substr(0, 36),                            // no data chunk
      with(12, "data"),                              // data before the format
  };
  for (const std::string& bytes : cases) {
    engine::WavData out;
    std::string error;
    EXPECT_FALSE(engine::WavReader::Read(bytes, out, error)) << bytes.size();
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(out.samples.empty());
  }
}

TEST(AudioSpectrumTest, ASineOnABinPeaksThereAtHalfItsAmplitudeUnderEachWindow) {
  const size_t bins = 1024;
  // With 1024 bins up to 24000 Hz, half the tone's rate, a bin is 23.4375 Hz wide, so bin 43 is
  // 1007.8125 Hz.
  const double hz = 43.0 * 24000.0 / 1024.0;
  const engine::WavData tone = SpectrumTone(48000, 1, hz, 0.8f, 0.1);
  for (auto window : {engine::FFTWindow::Rectangular, engine::FFTWindow::Hanning, engine::FFTWindow::BlackmanHarris}) {
    std::vector<float> spectrum(bins);
    engine::AudioSpectrum::Compute(tone.samples, spectrum, window);
    EXPECT_EQ(SpectrumPeakBin(spectrum), 43u);
    EXPECT_NEAR(spectrum[43], 0.4f, 0.01f);
  }
  // Starts at ones, so a maximum of zero proves that the refused size was overwritten and not just
  // left alone.
  std::vector<float> odd(1000, 1.0f);
  engine::AudioSpectrum::Compute(tone.samples, odd, engine::FFTWindow::BlackmanHarris);
  EXPECT_EQ(*std::max_element(odd.begin(), odd.end()), 0.0f) << "not a power of two";
}

class SourceSpectrumTest : public engine::testing::EngineFixture {};

TEST_F(SourceSpectrumTest, ASourceGivesTheSpectrumAtItsPlayPositionAtTheOutputRate) {
  // At the clip's own 24000 Hz a bin would be half as wide and this tone would peak at bin 86.
  // Finding it at 43 shows the conversion to the output rate.
  const double hz = 43.0 * 24000.0 / 1024.0;
  std::string error;
  // Half a second of tone, then half a second of silence, recorded at half the output rate.
  auto clip = engine::WavReader::ToClip("tone", engine::WavReader::Write(SpectrumTone(24000, 2, hz, 0.8f, 0.5, 0.5)), error);
  ASSERT_NE(clip, nullptr) << error;
  engine::AudioSource source;
  source.clip(clip);
  std::vector<float> spectrum(1024);
  source.GetSpectrumData(spectrum, 0, engine::FFTWindow::BlackmanHarris);
  EXPECT_EQ(*std::max_element(spectrum.begin(), spectrum.end()), 0.0f) << "not playing: silence";
  source.Play();
  // A quarter second in, the middle of the voiced half.
  AdvanceRealtime(0.25);
  source.GetSpectrumData(spectrum, 1, engine::FFTWindow::BlackmanHarris);
  EXPECT_EQ(SpectrumPeakBin(spectrum), 43u) << "the clip's rate is turned into the output's";
  EXPECT_NEAR(spectrum[43], 0.4f, 0.02f);
  // Channels count from 0, so 2 is past a stereo clip. The buffer still holds the tone from the
  // call before, so zeros here must have been written.
  source.GetSpectrumData(spectrum, 2, engine::FFTWindow::BlackmanHarris);
  EXPECT_EQ(*std::max_element(spectrum.begin(), spectrum.end()), 0.0f) << "no third channel";
  // Now at 0.75 s, inside the silent half.
  AdvanceRealtime(0.5);
  source.GetSpectrumData(spectrum, 0, engine::FFTWindow::BlackmanHarris);
  EXPECT_LT(*std::max_element(spectrum.begin(), spectrum.end()), 1e-6f) << "the silent half";
  // This passes the clip's end at 1 s: the source stops by itself and its time goes back to 0.
  AdvanceRealtime(0.5);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);

  auto bare = std::make_shared<engine::AudioClip>(engine::AudioClip{"named only", 1.0f});
  source.clip(bare);
  source.Play();
  // Well within the stated length of 1 s, so the zeros come from the missing samples and not from
  // the clip having ended.
  AdvanceRealtime(0.25);
  source.GetSpectrumData(spectrum, 0, engine::FFTWindow::BlackmanHarris);
  EXPECT_EQ(*std::max_element(spectrum.begin(), spectrum.end()), 0.0f) << "a clip without samples is silent";
}

}  // namespace
