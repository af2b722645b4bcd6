#pragma once

#include <cstdlib>

namespace Velmora::Fuzzing {

// A property the fuzzer must never see broken: abort, so libFuzzer keeps the
// input that broke it.
inline void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace Velmora::Fuzzing
