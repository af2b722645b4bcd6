// Writes the program's menu icon: one frame of its own display, the two blue
// discs and their orange rings on white, as a scalable picture.
//   velmora_frame_icon OUTPUT.svg

#include "motion/frame.h"
#include "window/design/colours.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// A square canvas gives a square icon, and at this size the frame's
// whole-pixel coordinates keep its proportions.
constexpr int IconSize = 256;
// The left ring's two dots on a diagonal, as in a turning frame.
constexpr double IconPhase = 0.25;

std::string Fill(Velmora::Colour colour)
{
    const Velmora::Rgb rgb = Velmora::ToRgb(colour);
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
    return text.data();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: velmora_frame_icon OUTPUT.svg\n";
        return 2;
    }
    std::ofstream svg(argv[1]);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << IconSize << "\" height=\"" << IconSize
        << "\" viewBox=\"0 0 " << IconSize << ' ' << IconSize << "\">\n";
    for (const Velmora::FrameShape& shape : Velmora::ComposeFrame(IconSize, IconSize, IconPhase)) {
        if (shape.kind == Velmora::ShapeKind::Rectangle) {
            svg << "  <rect x=\"" << shape.x << "\" y=\"" << shape.y << "\" width=\"" << shape.width << "\" height=\""
                << shape.height << '"';
        } else {
            // The ellipse inscribed in the shape's rectangle.
            svg << "  <ellipse cx=\"" << shape.x + shape.width / 2.0 << "\" cy=\"" << shape.y + shape.height / 2.0
                << "\" rx=\"" << shape.width / 2.0 << "\" ry=\"" << shape.height / 2.0 << '"';
        }
        svg << " fill=\"" << Fill(shape.colour) << "\"/>\n";
    }
    svg << "</svg>\n";
    svg.close();
    return svg ? 0 : 1;
}
