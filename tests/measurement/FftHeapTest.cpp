/*
 * Measures how many heap calls juce::dsp::FFT makes per transform, and checks that RealtimeFFT
 * matches the framework's real-only transforms without any. The first suite runs four kinds of
 * transform at five orders, makes one warm-up call, then counts allocations plus releases over
 * four more calls inside an AllocationScope and prints the count without asserting on it. The
 * second suite compares RealtimeFFT's forward output with the framework's for a seeded random
 * signal, asserts zero heap traffic for the forward and inverse calls, and checks that the round
 * trip gives back the signal.
 */
#include "AllocationCounter.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Which transforms of juce::dsp::FFT (over FFTW) may run on the audio thread: FFTW plans made
// without measurement can pick solvers that allocate scratch memory on every execution.
struct FftCall
{
    const char* name;
    // Receives the transform and two buffers; the real-only calls work in place on the first and
    // leave the second unused.
    void (*run) (const juce::dsp::FFT&, std::vector<juce::dsp::Complex<float>>&, std::vector<juce::dsp::Complex<float>>&);
};

class FftHeap : public testing::TestWithParam<std::tuple<FftCall, int>>
{
};

TEST_P (FftHeap, ReportsHeapTrafficPerCall)
{
    const auto& [call, order] = GetParam();
    juce::dsp::FFT fft (order);
    const auto n = (size_t) 1 << order;
    // Each buffer holds 2n complex values, more than the 2n floats the real-only calls read and
    // write in place through a's storage.
    std::vector<juce::dsp::Complex<float>> a (2 * n, { 0.5f, 0.0f }), b (2 * n);

    // Done outside the scope so that one-time setup is not counted as per-call traffic.
    call.run (fft, a, b); // FFTW may set up lazily on a first call
    long traffic = 0;
    {
        AllocationScope scope;
        for (int i = 0; i < 4; ++i)
            call.run (fft, a, b);
        traffic = scope.allocations() + scope.releases();
    }

    // Only reported, never asserted.
    std::cout << call.name << " order " << order << ": " << traffic << " heap calls in 4 transforms\n";
}

const FftCall calls[] = {
    { "complexForward", [] (const juce::dsp::FFT& f, auto& a, auto& b) { f.perform (a.data(), b.data(), false); } },
    { "complexInverse", [] (const juce::dsp::FFT& f, auto& a, auto& b) { f.perform (a.data(), b.data(), true); } },
    { "realForward", [] (const juce::dsp::FFT& f, auto& a, auto&) { f.performRealOnlyForwardTransform ((float*) a.data(), true); } },
    { "realInverse", [] (const juce::dsp::FFT& f, auto& a, auto&) { f.performRealOnlyInverseTransform ((float*) a.data()); } },
};

// Each case is named after the call and the order, for example "realForward_12".
INSTANTIATE_TEST_SUITE_P (Calls, FftHeap, testing::Combine (testing::ValuesIn (calls), testing::Values (8, 10, 12, 13, 15)),
                          [] (const auto& info)
                          { return std::string (std::get<0> (info.param).name) + "_" + std::to_string (std::get<1> (info.param)); });
} // namespace

#include "Measurement/RealtimeFFT.h"

namespace
{
// The real-time transform must give what juce::dsp::FFT gives, without heap traffic.
class RealtimeFFTCase : public testing::TestWithParam<int>
{
};

TEST_P (RealtimeFFTCase, MatchesTheFrameworkTransformsWithoutTouchingTheHeap)
{
    const auto order = GetParam();
    const auto n = 1 << order;
    juce::dsp::FFT reference (order);
    RealtimeFFT fft (order);
    // Seeded with the order, so each order gets the same signal on every run.
    juce::Random random (order);

    std::vector<float> signal ((size_t) n);
    for (auto& s : signal)
        s = random.nextFloat() * 2.0f - 1.0f;

    // Both buffers hold 2n floats: the signal fills the first n and zeros the rest, and the
    // forward transform writes 2n values back into the same buffer.
    std::vector<float> expected (2 * (size_t) n, 0.0f), actual (2 * (size_t) n, 0.0f);
    std::copy (signal.begin(), signal.end(), expected.begin());
    std::copy (signal.begin(), signal.end(), actual.begin());
    // With false the full spectrum is written, so all 2n values take part in the comparison.
    reference.performRealOnlyForwardTransform (expected.data(), false);

    long traffic = 0;
    {
        AllocationScope scope;
        fft.performRealOnlyForwardTransform (actual.data(), false);
        traffic = scope.allocations() + scope.releases();
    }
    EXPECT_EQ (traffic, 0);

    // The allowed error grows with the transform size: at order 12 it is 4096 × 1e-5 ≈ 0.041.
    const auto tolerance = 1.0e-5f * (float) n;
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR (actual[i], expected[i], tolerance) << "forward value " << i;

    {
        AllocationScope scope;
        fft.performRealOnlyInverseTransform (actual.data());
        traffic = scope.allocations() + scope.releases();
    }
    EXPECT_EQ (traffic, 0);

    // Only the first n values hold samples after the inverse transform.
    for (size_t i = 0; i < (size_t) n; ++i)
        ASSERT_NEAR (actual[i], signal[i], 1.0e-5f) << "round trip sample " << i;
}

// Orders 1 to 3 cover the smallest sizes; 15 is the largest size measured in the suite above.
INSTANTIATE_TEST_SUITE_P (Orders, RealtimeFFTCase, testing::Values (1, 2, 3, 8, 12, 15));
} // namespace
