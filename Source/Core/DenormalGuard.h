#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
 #include <xmmintrin.h>
#endif

/** Flush-to-zero (and denormals-are-zero on x86) for the scope, as juce::ScopedNoDenormals, but
    the status register is written only when the modes are not set already. Hosts commonly set
    them on their audio threads, and a write of the register stalls the processor: two of them
    in every block were a few per cent of a tracking pair at block 64. */
class DenormalGuard
{
public:
    DenormalGuard() noexcept
        : previous (status()), changed ((previous & mask) != mask)
    {
        if (changed)
            setStatus (previous | mask);
    }

    ~DenormalGuard() noexcept
    {
        if (changed)
            setStatus (previous);
    }

#if defined(__x86_64__) || defined(__i386__)
    static constexpr uint64_t mask = 0x8040; // DAZ and FTZ in MXCSR
    static uint64_t status() noexcept { return _mm_getcsr(); }
    static void setStatus (uint64_t value) noexcept { _mm_setcsr ((unsigned int) value); }
#elif defined(__aarch64__)
    static constexpr uint64_t mask = uint64_t (1) << 24; // FZ in FPCR
    static uint64_t status() noexcept
    {
        uint64_t value;
        asm volatile ("mrs %0, fpcr" : "=r"(value));
        return value;
    }
    static void setStatus (uint64_t value) noexcept { asm volatile ("msr fpcr, %0" : : "r"(value)); }
#else
    static constexpr uint64_t mask = 0;
    static uint64_t status() noexcept { return 0; }
    static void setStatus (uint64_t) noexcept {}
#endif

private:
    const uint64_t previous;
    const bool changed;

    DenormalGuard (const DenormalGuard&) = delete;
    DenormalGuard& operator= (const DenormalGuard&) = delete;
};
