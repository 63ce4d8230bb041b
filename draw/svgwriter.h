#pragma once

// Writes a side view as a standalone SVG document: a title and a caption of
// first-order values above the drawing, the optics at true scale below.
//
// Every coordinate is in picture units (px), strokes and dashes too, and
// no element is scaled: renderers differ in how they stroke inside a scaled
// group, and all of them draw plain coordinates alike. The optics sit in one
// group that says how its px map to mm along and above the axis:
//
//   <g class="optics" data-mm="s tx ty">     x = tx + s z, y = ty - s h
//     path.surface (one per surface), path.mirror-hatch, path.glass,
//     path.stop, path.object-plane, path.image-plane,
//     path.marginal-ray (upper and lower), path.chief-ray
//   </g>

#include <stdexcept>
#include <string>
#include <string_view>

#include "draw/sideview.h"

namespace draw {

// The line of first-order values under the title, UTF-8.
std::string captionText(const SideView& v);

// A view whose numbers give no picture that renderers draw: a coordinate
// NaN, infinite or far off the canvas.
class UndrawablePicture : public std::runtime_error {
public:
    UndrawablePicture()
        : std::runtime_error("the design's numbers are out of range: no finite picture can be drawn")
    {
    }
};

// titleUtf8 is the system's title already converted to UTF-8. Throws
// UndrawablePicture rather than write a number that is not finite.
std::string writeSvg(const SideView& v, std::string_view titleUtf8);

// &, <, >, " and ' as XML entities.
std::string escapeXml(std::string_view text);

} // namespace draw
