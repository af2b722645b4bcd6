#pragma once

#include <compare>
#include <cstdint>

namespace Velmora {

// An unsigned 128-bit number. Some targets (32-bit mingw, wasm32) have no
// 128-bit integer type, so products are formed from 32-bit halves: the same
// bits on every target and under every compiler.
struct WideUnsigned {
    std::uint64_t high;
    std::uint64_t low;

    friend constexpr bool operator==(const WideUnsigned&, const WideUnsigned&) = default;
    // High word first: the order of the numbers. Written out, as the
    // defaulted one compares with a literal 0 that clang-tidy's nullptr check
    // takes for a null pointer.
    friend constexpr std::strong_ordering operator<=>(const WideUnsigned& a, const WideUnsigned& b)
    {
        return a.high != b.high ? a.high <=> b.high : a.low <=> b.low;
    }
};

// The exact product a x b.
constexpr WideUnsigned MultiplyWide(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t LowHalf = 0xFFFFFFFFU;
    const std::uint64_t a0 = a & LowHalf;
    const std::uint64_t a1 = a >> 32U;
    const std::uint64_t b0 = b & LowHalf;
    const std::uint64_t b1 = b >> 32U;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    // Each partial product's halves, summed where they land: the middle sum
    // stays below 3 x 2^32 and its carry goes to the high word.
    const std::uint64_t middle = (p00 >> 32U) + (p01 & LowHalf) + (p10 & LowHalf);
    return { p11 + (p01 >> 32U) + (p10 >> 32U) + (middle >> 32U), (middle << 32U) | (p00 & LowHalf) };
}

} // namespace Velmora
