#include "window/design/wideproduct.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

namespace Velmora {
namespace {

__extension__ using Native = unsigned __int128;

WideUnsigned FromNative(Native n) { return { static_cast<std::uint64_t>(n >> 64U), static_cast<std::uint64_t>(n) }; }

TEST(MultiplyWide, MatchesTheMachinesOwn128BitProduct)
{
    constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
    const struct {
        std::uint64_t a;
        std::uint64_t b;
    } cases[] = {
        { 0, 0 },
        { 0, Max },
        { 1, Max },
        { Max, Max },
        { 0xFFFFFFFFU, 0xFFFFFFFFU },
        { 0x100000000U, 0x100000000U },
        { 0xFFFFFFFFFFFFFFFEU, 0x3U },
        // Each middle partial product near 2^64: the carries out of the
        // middle sum decide the high word.
        { 0x00000001FFFFFFFFU, 0xFFFFFFFF00000001U },
        { 0x7FFFFFFFFFFFFFFFU, 0x7FFFFFFFFFFFFFFFU },
        { 0x3FFFFFFF00000001U, 0x3FFFFFFF00000001U },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MultiplyWide(c.a, c.b), FromNative(Native{ c.a } * c.b)) << c.a << " x " << c.b;
    }

    std::mt19937_64 random(17); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same numbers every run
    for (int i = 0; i < 100000; ++i) {
        // Random widths of operand too, so that small and large halves mix.
        const std::uint64_t a = random() >> (random() % 64);
        const std::uint64_t b = random() >> (random() % 64);
        ASSERT_EQ(MultiplyWide(a, b), FromNative(Native{ a } * b)) << a << " x " << b;
    }
}

TEST(MultiplyWide, OrdersByHighWordThenLowWord)
{
    EXPECT_LT((WideUnsigned{ 0, std::numeric_limits<std::uint64_t>::max() }), (WideUnsigned{ 1, 0 }));
    EXPECT_LT((WideUnsigned{ 1, 0 }), (WideUnsigned{ 1, 1 }));
    EXPECT_LE((WideUnsigned{ 2, 5 }), (WideUnsigned{ 2, 5 }));
}

} // namespace
} // namespace Velmora
