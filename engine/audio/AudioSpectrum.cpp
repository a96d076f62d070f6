/*
 * Computes magnitudes with an in-place radix-2 FFT: weight the newest samples, store them in
 * bit-reversed order, combine ever longer blocks, then scale by the sum of the weights. The
 * weights and the work buffer are kept per thread, so repeated calls of one size and window reuse
 * them.
 */
#include "engine/audio/AudioSpectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace engine {

bool AudioSpectrum::ValidBinCount(size_t bins) {
  // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64.
  return bins >= kMinBins && bins <= kMaxBins && (bins & (bins - 1)) == 0;
}

double AudioSpectrum::Weight(FFTWindow window, size_t i, size_t n) {
  // A single sample would make the division by n - 1 below a division by zero.
  if (n < 2) return 1.0;
  const double x = static_cast<double>(i) / static_cast<double>(n - 1);
  constexpr double kTau = 2.0 * std::numbers::pi;
  switch (window) {
    case FFTWindow::Rectangular: return 1.0;
    case FFTWindow::Triangle: return 1.0 - std::fabs(2.0 * x - 1.0);
    case FFTWindow::Hamming: return 0.54 - 0.46 * std::cos(kTau * x);
    case FFTWindow::Hanning: return 0.5 - 0.5 * std::cos(kTau * x);
    case FFTWindow::Blackman: return 0.42 - 0.5 * std::cos(kTau * x) + 0.08 * std::cos(2.0 * kTau * x);
    case FFTWindow::BlackmanHarris:
      return 0.35875 - 0.48829 * std::cos(kTau * x) + 0.14128 * std::cos(2.0 * kTau * x) -
             0.01168 * std::cos(3.0 * kTau * x);
  }
  return 1.0;
}

void AudioSpectrum::Compute(const std::vector<float>& samples, std::vector<float>& out, FFTWindow window) {
  const size_t bins = out.size();
  std::fill(out.begin(), out.end(), 0.0f);
  if (!ValidBinCount(bins) || samples.size() < 2 * bins) return;
  const size_t n = 2 * bins;
  // The window's weights are made once per size and kind (the lip sync asks every frame).
  thread_local std::vector<double> weights;
  // Zero matches no valid size, so the first call on each thread fills the table.
  thread_local size_t weightsFor = 0;
  thread_local FFTWindow weightsKind = FFTWindow::Rectangular;
  if (weightsFor != n || weightsKind != window) {
    weights.resize(n);
    for (size_t i = 0; i < n; ++i) weights[i] = Weight(window, i, n);
    weightsFor = n;
    weightsKind = window;
  }
  double gain = 0.0;
  for (double w : weights) gain += w;
  thread_local std::vector<std::complex<double>> a;
  a.resize(n);
  // Bit-reversed order in, so the butterflies run in place.
  size_t bitsN = 0;
  while ((size_t{1} << bitsN) < n) ++bitsN;
  for (size_t i = 0; i < n; ++i) {
    // r is i with its bits mirrored: with three bits, 3 (011) goes to 6 (110).
    size_t r = 0;
    for (size_t b = 0; b < bitsN; ++b)
      if (i & (size_t{1} << b)) r |= size_t{1} << (bitsN - 1 - b);
    // Indexing from the end picks the newest n samples when more are given.
    a[r] = std::complex<double>(static_cast<double>(samples[samples.size() - n + i]) * weights[i], 0.0);
  }
  // Each pass joins pairs of finished blocks of len / 2, so the lengths must grow from 2 upwards.
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t start = 0; start < n; start += len) {
      std::complex<double> w(1.0, 0.0);
      for (size_t k = 0; k < len / 2; ++k) {
        // Both inputs are copied out before either slot is overwritten.
        const std::complex<double> u = a[start + k];
        const std::complex<double> v = a[start + k + len / 2] * w;
        a[start + k] = u + v;
        a[start + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
  // Dividing by the weights' sum makes windows comparable. For Rectangular the sum is n; a sine of
  // amplitude 1 on a bin reaches n / 2 there, giving 0.5.
  const double scale = gain > 0.0 ? 1.0 / gain : 0.0;
  // The input is real, so the upper half of the result mirrors the lower and is not written out.
  for (size_t k = 0; k < bins; ++k) out[k] = static_cast<float>(std::abs(a[k]) * scale);
}

}  // namespace engine
