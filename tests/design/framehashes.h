#pragma once

#include <cstdint>
#include <span>

namespace Velmora::Testing {

// FNV-1a (64 bits) of a frame's pixels as XrgbColours words, row after row,
// each word's bytes taken lowest first: the same number wherever the words
// are the same, whatever the machine's byte order.
inline std::uint64_t FrameHash(std::span<const std::uint32_t> pixels)
{
    std::uint64_t hash = 0xCBF29CE484222325U;
    for (const std::uint32_t pixel : pixels) {
        for (unsigned shift = 0; shift < 32; shift += 8) {
            hash ^= (pixel >> shift) & 0xFFU;
            hash *= 0x100000001B3U;
        }
    }
    return hash;
}

// ComposeFrame(pw, ph, phase) painted into a pw x ph buffer, rows pw pixels
// apart: the hashes every target's painter must give (x86-64 Linux with GCC
// and with clang, the 64-bit Windows build under Wine and wasm32 all gave
// these).
struct FrameHashCase {
    int pw;
    int ph;
    double phase;
    std::uint64_t hash;
};

inline constexpr FrameHashCase FrameHashes[] = {
    { 1, 1, 0.0, 0x994f76653e2a3951U },
    { 24, 24, 0.37, 0xd285bfc7d9928f6dU },
    { 24, 24, 1.99, 0xe1e7c65f7fb2520fU },
    { 1000, 500, 0.0, 0x61b8aed7fe50f069U },
    { 1000, 501, 0.37, 0xe5a5bdafeef8eca9U },
    { 1280, 739, 1.99, 0x333f38d9e9581631U },
    { 1920, 1080, 0.0, 0x23d5ea599a96eba5U },
    { 1920, 1080, 0.37, 0x6e8a47e079c4bc75U },
    { 3840, 2160, 1.99, 0xe083f605bdd35255U },
    { 7680, 4320, 0.37, 0xcacc39a258c8c265U },
};

} // namespace Velmora::Testing
