#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace Velmora::Fuzzing {

// The fuzzer's bytes, taken from the front. A value read past the end has
// its missing bytes zero, so every input, however short, is a case.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : rest_(data, size)
    {
    }

    [[nodiscard]] std::size_t Size() const { return rest_.size(); }

    template <typename T> T Read()
    {
        T value{};
        const std::size_t n = std::min(rest_.size(), sizeof(T));
        if (n > 0) {
            std::memcpy(&value, rest_.data(), n);
            rest_ = rest_.subspan(n);
        }
        return value;
    }

    // All the bytes left, as text.
    std::string ReadRest()
    {
        std::string text(rest_.begin(), rest_.end());
        rest_ = rest_.subspan(rest_.size());
        return text;
    }

private:
    std::span<const std::uint8_t> rest_;
};

} // namespace Velmora::Fuzzing
