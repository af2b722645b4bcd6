#pragma once

#include "motion/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Velmora {

// An opaque 8-bit-per-channel colour.
struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// The frame's colours, in the order of Colour: every painter and every test
// that looks at painted pixels takes them from here.
inline constexpr std::array<Rgb, 3> FrameColours{ {
    { 0xFF, 0xFF, 0xFF }, // White
    { 0x00, 0x00, 0xFF }, // Blue
    { 0xFF, 0xA5, 0x00 }, // Orange
} };

constexpr Rgb ToRgb(Colour colour) { return FrameColours.at(static_cast<std::size_t>(colour)); }

// The window's own background where no toolkit gives one (a page): the
// light grey of a desktop dialog.
inline constexpr Rgb WindowColour{ 0xF0, 0xF0, 0xF0 };

// The text colour of the note about a step text that is not taken: a dark
// red that reads as a warning on a light window background.
inline constexpr Rgb NoteColour{ 0xB0, 0x00, 0x20 };

} // namespace Velmora
