// An allocator of memory that starts on a cache line, for the pixel rows the vector loops walk: a
// row whose pitch is a whole number of lines then never has a vector straddle two of them, which
// costs a load or a store of 32 bytes about a tenth more where every other one does.
#pragma once

#include <cstddef>
#include <new>

namespace win::simd {

constexpr std::size_t k_cache_line = 64;

template <class T>
struct LineAllocator {
    using value_type = T;

    LineAllocator() = default;
    template <class U>
    LineAllocator(const LineAllocator<U>&) {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(::operator new (count * sizeof(T), std::align_val_t{k_cache_line}));
    }
    void deallocate(T* memory, std::size_t) {
        ::operator delete (memory, std::align_val_t{k_cache_line});
    }

    template <class U>
    bool operator==(const LineAllocator<U>&) const {
        return true;
    }
};

} // namespace win::simd
