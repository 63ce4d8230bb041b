#pragma once

// Writes a side view as a standalone SVG document: a title and a caption of
// first-order values above the drawing, the optics at true scale below.
//
// The optics sit in one group whose transform maps mm to the picture (y
// up), so every coordinate inside it reads in mm along and above the axis:
//
//   <g class="optics" transform="matrix(s 0 0 -s tx ty)">
//     path.surface (one per surface), path.mirror-hatch, path.glass,
//     path.stop, path.object-plane, path.image-plane,
//     path.marginal-ray (upper and lower), path.chief-ray
//   </g>

#include <string>
#include <string_view>

#include "draw/sideview.h"

namespace draw {

// The line of first-order values under the title, UTF-8.
std::string captionText(const SideView& v);

// titleUtf8 is the system's title already converted to UTF-8.
std::string writeSvg(const SideView& v, std::string_view titleUtf8);

// &, <, >, " and ' as XML entities.
std::string escapeXml(std::string_view text);

} // namespace draw
