#include "draw/svgwriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace draw {

namespace {

// Canvas, px.
constexpr double canvasWidth = 1000.0;
constexpr double sideMargin = 40.0;
constexpr double headerHeight = 72.0;
constexpr double footerHeight = 48.0;
constexpr double maxDrawingHeight = 560.0;
constexpr double minDrawingHeight = 140.0;
constexpr double verticalPadding = 16.0;

// Locale-free: the command-line program runs with the user's C locale.
std::string fixed(double x, int decimals)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return "?";
    std::string s(buffer, r.ptr);
    if (s == "-0" || s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, s[0] == '-' ? 1 : 0);  // no "-0.00"
    return s;
}

// A value for the caption: about four significant digits, no exponent.
std::string readable(double x)
{
    if (!std::isfinite(x))
        return std::isnan(x) ? "undefined" : (x > 0 ? "infinite" : "-infinite");
    const double a = std::fabs(x);
    std::string s = fixed(x, a >= 1000 ? 0 : a >= 100 ? 1 : a >= 10 ? 2 : a >= 0.1 ? 3 : 4);
    if (!s.empty() && s[0] == '-')
        s = "\u2212" + s.substr(1);  // a typographic minus
    return s;
}

struct Box {
    double zMin = INFINITY, zMax = -INFINITY, yMax = 0.0;

    void add(const Point& p)
    {
        if (!std::isfinite(p.z) || !std::isfinite(p.y))
            return;
        zMin = std::min(zMin, p.z);
        zMax = std::max(zMax, p.z);
        yMax = std::max(yMax, std::fabs(p.y));
    }
    void add(const std::vector<Point>& points)
    {
        for (const Point& p : points)
            add(p);
    }
    bool empty() const { return !(zMin <= zMax); }
};

Box boundsOf(const SideView& v)
{
    Box b;
    for (const SurfaceView& s : v.surfaces)
        for (const auto& piece : s.pieces)
            b.add(piece);
    for (const GlassView& g : v.glass)
        b.add(g.outline);
    for (const RayView* r : {&v.marginalUpper, &v.marginalLower, &v.chief}) {
        b.add(r->points);
        for (const auto& piece : r->virtualPieces)
            b.add(piece);
    }
    if (v.stop)
        b.add({v.stop->z, std::max(1.3 * v.stop->semiHeight, v.stop->surfaceHeight)});
    for (const auto& plane : {v.objectPlane, v.imagePlane})
        if (plane && !plane->outOfView)
            b.add({plane->z, plane->semiHeight});
    return b;
}

// mm to px: x = tx + s z, y = ty - s y.
struct Frame {
    double s = 1.0, tx = 0.0, ty = 0.0;
    double height = 0.0;  // of the whole canvas
    double left = 0.0, right = 0.0;  // extent of the drawing, px

    double x(double z) const { return tx + s * z; }
    double y(double h) const { return ty - s * h; }
    double mm(double px) const { return px / s; }
};

Frame frameFor(const Box& box)
{
    Frame f;
    double length = box.zMax - box.zMin;
    double half = box.yMax;
    if (!(length > 0.0))
        length = std::max(2.0 * half, 1.0);
    if (!(half > 0.0))
        half = 0.05 * length;
    const double width = canvasWidth - 2.0 * sideMargin;
    f.s = std::min(width / length, maxDrawingHeight / (2.0 * half));
    // Some air above and below, so that the tallest surface keeps clear of
    // the caption and the legend.
    const double drawingHeight = std::max(2.0 * half * f.s + 2.0 * verticalPadding, minDrawingHeight);
    f.left = sideMargin + 0.5 * (width - length * f.s);
    f.right = f.left + length * f.s;
    f.tx = f.left - f.s * box.zMin;
    f.ty = headerHeight + 0.5 * drawingHeight;
    f.height = headerHeight + drawingHeight + footerHeight;
    return f;
}

// A point that is not finite (a damaged file can give such values) breaks
// the line instead of spoiling the whole path.
void appendPoints(std::string& d, const std::vector<Point>& points)
{
    bool pen = false;
    for (const Point& p : points) {
        if (!std::isfinite(p.z) || !std::isfinite(p.y)) {
            pen = false;
            continue;
        }
        d += pen ? " L" : (d.empty() ? "M" : " M");
        d += fixed(p.z, 4) + "," + fixed(p.y, 4);
        pen = true;
    }
}

// One path element in mm, its stroke kept in px whatever the scale.
void path(std::string& out, const char* cls, const std::string& d, const char* style)
{
    if (d.empty())
        return;
    out += "    <path class=\"";
    out += cls;
    out += "\" d=\"" + d + "\" vector-effect=\"non-scaling-stroke\" ";
    out += style;
    out += "/>\n";
}

std::string hatchPath(const SurfaceView& s, const Frame& f)
{
    // Short strokes on the back of the mirror, away from the light.
    const double step = f.mm(7.0);
    const double length = f.mm(8.0);
    const double back = s.incomingDirection > 0 ? 1.0 : -1.0;
    std::string d;
    for (const auto& piece : s.pieces) {
        if (piece.size() < 2)
            continue;
        double travelled = 0.0, next = 0.0;
        for (std::size_t i = 1; i < piece.size(); ++i) {
            const Point a = piece[i - 1], b = piece[i];
            const double seg = std::hypot(b.z - a.z, b.y - a.y);
            while (next <= travelled + seg && seg > 0.0) {
                const double t = (next - travelled) / seg;
                const Point p{a.z + t * (b.z - a.z), a.y + t * (b.y - a.y)};
                d += "M" + fixed(p.z, 4) + "," + fixed(p.y, 4) + " L" + fixed(p.z + back * length, 4) + ","
                     + fixed(p.y + length, 4) + " ";
                next += step;
            }
            travelled += seg;
        }
    }
    return d;
}

std::string stopPath(const StopView& stop, const Frame& f)
{
    const double h = stop.semiHeight;
    const double bar = std::max(0.25 * h, f.mm(14.0));
    const double outer = std::max(h + bar, stop.surfaceHeight + 0.5 * bar);
    std::string d;
    appendPoints(d, {{stop.z, h}, {stop.z, outer}});
    appendPoints(d, {{stop.z, -h}, {stop.z, -outer}});
    return d;
}

// A vertical plane with an arrow at its field edge.
std::string planePath(const PlaneView& plane, const Frame& f)
{
    const double h = plane.semiHeight > 0.0 ? plane.semiHeight : f.mm(10.0);
    std::string d;
    appendPoints(d, {{plane.z, -h}, {plane.z, h}});
    if (plane.semiHeight > 0.0 && std::isfinite(plane.fieldEdge)) {
        const double edge = plane.fieldEdge;
        const double a = std::copysign(std::min(f.mm(7.0), 0.5 * std::fabs(edge)), edge);
        const double w = std::fabs(a) * 0.6;
        appendPoints(d, {{plane.z - w, edge - a}, {plane.z, edge}, {plane.z + w, edge - a}});
    }
    return d;
}

// 1, 2 or 5 times a power of ten, close to `target`.
double niceLength(double target)
{
    const double p = std::pow(10.0, std::floor(std::log10(target)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= target * 0.7)
            return m * p;
    return 10.0 * p;
}

void text(std::string& out, double x, double y, const char* cls, const char* style, const std::string& content,
          const char* anchor = "start")
{
    out += "  <text class=\"";
    out += cls;
    out += "\" x=\"" + fixed(x, 1) + "\" y=\"" + fixed(y, 1) + "\" text-anchor=\"" + anchor + "\" " + style + ">"
           + escapeXml(content) + "</text>\n";
}

const char* const font = "font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\"";

// A picture with nothing to draw gets the canvas of the smallest drawing.
Frame blankFrame()
{
    return Frame{1.0, sideMargin, headerHeight + 0.5 * minDrawingHeight, headerHeight + minDrawingHeight + footerHeight,
                 sideMargin, canvasWidth - sideMargin};
}

// The document's start: the canvas, the title and the caption.
void writeHeader(std::string& out, const Frame& f, const std::string& title, const std::string& caption)
{
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(canvasWidth, 0) + "\" height=\""
           + fixed(f.height, 0) + "\" viewBox=\"0 0 " + fixed(canvasWidth, 0) + " " + fixed(f.height, 0) + "\">\n";
    out += "  <title>" + escapeXml(title) + "</title>\n";
    out += "  <rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    text(out, sideMargin, 30.0, "title", (std::string(font) + " font-size=\"20\" font-weight=\"bold\" fill=\"#111\"").c_str(),
         title);
    text(out, sideMargin, 56.0, "caption", (std::string(font) + " font-size=\"15\" fill=\"#333\"").c_str(), caption);
}

// The axis runs across the drawing, outside the mm group so that its
// dashes keep their length in px.
void writeAxis(std::string& out, const Frame& f)
{
    const double axisLeft = std::max(4.0, f.left - 16.0), axisRight = std::min(canvasWidth - 4.0, f.right + 16.0);
    out += "  <line class=\"axis\" x1=\"" + fixed(axisLeft, 1) + "\" y1=\"" + fixed(f.ty, 2) + "\" x2=\""
           + fixed(axisRight, 1) + "\" y2=\"" + fixed(f.ty, 2)
           + "\" stroke=\"#777\" stroke-width=\"0.8\" stroke-dasharray=\"14 4 2 4\"/>\n";
}

// One shade per glass, in the order the glasses first appear, so that the
// crown and the flint of a group tell apart and equal glasses look equal.
void writeGlass(std::string& out, const std::vector<GlassView>& glass)
{
    static const char* const shades[] = {"#d4e7f8", "#a3c4e4", "#e4eef8", "#bcd5ee"};
    std::vector<std::pair<std::string, double>> glasses;
    for (const GlassView& g : glass) {
        const std::pair<std::string, double> key{g.name, g.index};
        std::size_t k = 0;
        while (k < glasses.size() && glasses[k] != key)
            ++k;
        if (k == glasses.size())
            glasses.push_back(key);
        std::string d;
        appendPoints(d, g.outline);
        if (!d.empty())
            d += " Z";
        path(out, "glass", d,
             (std::string("fill=\"") + shades[k % 4] + "\" stroke=\"#5b7fa3\" stroke-width=\"0.8\"").c_str());
    }
}

// The ray's path, and its dashed extensions in a path of their own.
void writeRay(std::string& out, const char* cls, const RayView& r, const char* style)
{
    std::string d;
    appendPoints(d, r.points);
    path(out, cls, d, style);
    std::string extension;
    for (const auto& piece : r.virtualPieces)
        appendPoints(extension, piece);
    path(out, (std::string(cls) + "-virtual").c_str(), extension,
         (std::string(style) + " stroke-dasharray=\"5 4\" stroke-opacity=\"0.7\"").c_str());
}

void writeSurfaces(std::string& out, const std::vector<SurfaceView>& surfaces)
{
    for (const SurfaceView& s : surfaces) {
        std::string d;
        for (const auto& piece : s.pieces)
            appendPoints(d, piece);
        // Every surface gets its path, even one too small to see or one
        // whose numbers are damaged.
        if (d.empty())
            d = std::isfinite(s.vertexZ) ? "M" + fixed(s.vertexZ, 4) + ",0" : "M0,0";
        path(out, "surface", d, s.mirror ? "stroke=\"#111\" stroke-width=\"3\"" : "stroke=\"#111\" stroke-width=\"1.4\"");
    }
}

// The optics group, in mm: glass first, the rays over it, the surfaces and
// the stop on top.
void writeOptics(std::string& out, const SideView& v, const Frame& f)
{
    out += "  <g class=\"optics\" transform=\"matrix(" + fixed(f.s, 6) + " 0 0 " + fixed(-f.s, 6) + " " + fixed(f.tx, 4)
           + " " + fixed(f.ty, 4) + ")\" fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"round\">\n";
    writeGlass(out, v.glass);
    for (const SurfaceView& s : v.surfaces)
        if (s.mirror)
            path(out, "mirror-hatch", hatchPath(s, f), "stroke=\"#444\" stroke-width=\"0.8\"");

    if (v.objectPlane && !v.objectPlane->outOfView)
        path(out, "object-plane", planePath(*v.objectPlane, f), "stroke=\"#2e7d32\" stroke-width=\"1.6\"");
    if (v.imagePlane && !v.imagePlane->outOfView)
        path(out, "image-plane", planePath(*v.imagePlane, f), "stroke=\"#2e7d32\" stroke-width=\"1.6\"");

    writeRay(out, "marginal-ray", v.marginalUpper, "stroke=\"#d62728\" stroke-width=\"1.1\"");
    writeRay(out, "marginal-ray", v.marginalLower, "stroke=\"#d62728\" stroke-width=\"1.1\"");
    writeRay(out, "chief-ray", v.chief, "stroke=\"#1f5fbf\" stroke-width=\"1.1\"");

    writeSurfaces(out, v.surfaces);
    if (v.stop)
        path(out, "stop", stopPath(*v.stop, f),
             v.stop->entrancePupil ? "stroke=\"#e07b00\" stroke-width=\"3\" stroke-dasharray=\"3 2\""
                                   : "stroke=\"#e07b00\" stroke-width=\"3.5\"");
    out += "  </g>\n";
}

// A scale bar along the bottom, about 100 px long.
void writeScaleBar(std::string& out, const Box& box, const Frame& f)
{
    const double barTarget = f.mm(100.0);
    if (box.empty() || !std::isfinite(barTarget) || !(barTarget > 0.0))
        return;
    const double bar = niceLength(barTarget);
    const double y = f.height - 18.0;
    const double x0 = sideMargin, x1 = sideMargin + bar * f.s;
    out += "  <path class=\"scale-bar\" d=\"M" + fixed(x0, 1) + "," + fixed(y - 4, 1) + " V" + fixed(y + 4, 1) + " M"
           + fixed(x0, 1) + "," + fixed(y, 1) + " H" + fixed(x1, 1) + " M" + fixed(x1, 1) + "," + fixed(y - 4, 1)
           + " V" + fixed(y + 4, 1) + "\" stroke=\"#333\" stroke-width=\"1.2\" fill=\"none\"/>\n";
    std::string label = bar >= 1.0 ? fixed(bar, 0) : fixed(bar, 3);
    text(out, x1 + 8.0, y + 5.0, "scale", (std::string(font) + " font-size=\"13\" fill=\"#333\"").c_str(),
         label + " mm");
}

// The legend along the bottom names only what the picture shows.
void writeLegend(std::string& out, const SideView& v, const Frame& f)
{
    std::vector<std::pair<const char*, const char*>> legend;
    if (!v.marginalUpper.points.empty())
        legend.push_back({"#d62728", "marginal ray"});
    if (!v.chief.points.empty())
        legend.push_back({"#1f5fbf", "chief ray"});
    if (v.stop)
        legend.push_back({"#e07b00", v.stop->entrancePupil ? "entrance pupil" : "aperture stop"});
    const double ly = f.height - 18.0;
    double lx = canvasWidth - sideMargin - 140.0 * static_cast<double>(legend.size());
    for (const auto& [colour, label] : legend) {
        out += "  <path d=\"M" + fixed(lx, 1) + "," + fixed(ly, 1) + " h24\" stroke=\"" + colour
               + "\" stroke-width=\"2\"/>\n";
        text(out, lx + 30.0, ly + 5.0, "legend", (std::string(font) + " font-size=\"13\" fill=\"#333\"").c_str(), label);
        lx += 140.0;
    }
}

} // namespace

std::string escapeXml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Control characters other than tab are not allowed in XML 1.0.
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t')
                out += ' ';
            else
                out += ch;
        }
    }
    return out;
}

std::string captionText(const SideView& v)
{
    if (v.surfaces.empty())
        return "no surfaces to draw";
    std::vector<std::string> parts;
    // A focal length a thousand times the system's length is rounding
    // error on an afocal system, not a focal length.
    const bool afocal = !std::isfinite(v.backFocalLength)
                        || std::fabs(v.backFocalLength) > 1000.0 * std::max(v.length, 1.0);
    if (!v.objectFinite && !v.imageFinite)
        parts.push_back("\u0393 = " + readable(v.magnification) + "\u00d7");  // angular magnification
    if (v.objectFinite && v.imageFinite)
        parts.push_back("\u03b2 = " + readable(v.magnification) + "\u00d7");  // transverse magnification
    parts.push_back(afocal ? std::string("afocal") : "f\u2032 = " + readable(v.backFocalLength) + " mm");
    if (std::isfinite(v.fNumber))
        parts.push_back("F/" + fixed(v.fNumber, v.fNumber < 10 ? 2 : 1));
    if (!v.objectFinite && std::isfinite(v.entrancePupilDiameter))
        parts.push_back("entrance pupil \u2300" + readable(v.entrancePupilDiameter) + " mm");
    if (v.objectFinite && std::isfinite(v.objectSpaceNA))
        parts.push_back("NA " + fixed(v.objectSpaceNA, 3));
    const bool far = v.fieldOnObjectSide ? !v.objectFinite : !v.imageFinite;
    if (v.halfField != 0.0 && std::isfinite(v.halfField)) {
        const char* side = v.fieldOnObjectSide ? "" : "\u2032";
        if (far)
            parts.push_back(std::string("2\u03c9") + side + " = "
                            + fixed(std::fabs(2.0 * v.halfField) * 180.0 / 3.141592653589793, 2) + "\u00b0");
        else
            parts.push_back(std::string("2y") + side + " = " + readable(std::fabs(2.0 * v.halfField)) + " mm");
    }
    if (v.objectPlane && v.objectPlane->outOfView)
        parts.push_back("object at " + readable(v.objectPlane->distance) + " mm, off the picture");
    if (v.imagePlane && v.imagePlane->outOfView)
        parts.push_back("image at " + readable(v.imagePlane->distance) + " mm, off the picture");
    // SVG collapses runs of spaces, so the parts get a visible separator.
    std::string line;
    for (const std::string& p : parts)
        line += (line.empty() ? "" : "  \u00b7  ") + p;
    return line;
}

std::string writeSvg(const SideView& v, std::string_view titleUtf8)
{
    const Box box = boundsOf(v);
    const Frame f = box.empty() ? blankFrame() : frameFor(box);
    const bool blank = titleUtf8.find_first_not_of(std::string_view(" \t\0", 3)) == std::string_view::npos;
    const std::string title = blank ? std::string("(untitled)") : std::string(titleUtf8);

    std::string out;
    writeHeader(out, f, title, captionText(v));
    writeAxis(out, f);
    writeOptics(out, v, f);
    writeScaleBar(out, box, f);
    writeLegend(out, v, f);
    out += "</svg>\n";
    return out;
}

} // namespace draw
