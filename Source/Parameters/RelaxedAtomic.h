#pragma once

#include <atomic>

/** A display setting the window writes while a display's render thread or an analyser's worker
    reads it. Each access is atomic and relaxed: every setting stands alone, so there is no
    order to keep between them, and a reader sees either the old or the new value, never a torn
    one. Unlike std::atomic it copies, so records of such settings stay plain values. */
template <typename T>
class RelaxedAtomic
{
public:
    RelaxedAtomic (T initial = T()) noexcept : value (initial) {}
    RelaxedAtomic (const RelaxedAtomic& other) noexcept : value (other.get()) {}

    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept
    {
        set (other.get());
        return *this;
    }

    RelaxedAtomic& operator= (T newValue) noexcept
    {
        set (newValue);
        return *this;
    }

    T get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }
    operator T() const noexcept { return get(); }

private:
    std::atomic<T> value;
};
