#pragma once
// The frequency spectrum of a stretch of sound, as the audio platform gives it: n magnitudes over
// 0 .. half the sample rate, from an FFT of 2n samples weighted by a window. A full-scale sine
// whose frequency falls on a bin gives about half its amplitude in that bin.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class FFTWindow : int32_t { Rectangular = 0, Triangle = 1, Hamming = 2, Hanning = 3, Blackman = 4, BlackmanHarris = 5 };

class AudioSpectrum {
 public:
  static constexpr size_t kMinBins = 64;
  static constexpr size_t kMaxBins = 8192;
  // True for a power of two from 64 to 8192.
  static bool ValidBinCount(size_t bins);
  // Fills `out` (its size is the bin count) from the last 2 × bins of `samples` (oldest first);
  // an invalid bin count or fewer samples leaves `out` zero.
  static void Compute(const std::vector<float>& samples, std::vector<float>& out, FFTWindow window);
  // The weight of sample i of n.
  static double Weight(FFTWindow window, size_t i, size_t n);
};

}  // namespace engine
