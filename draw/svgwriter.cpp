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
    char buffer[400]; // the largest double has 309 digits
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return "?";
    std::string s(buffer, r.ptr);
    if (s == "-0" || s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, s[0] == '-' ? 1 : 0); // no "-0.00"
    return s;
}

// A value for the caption: about four significant digits, no exponent.
std::string readable(double x)
{
    if (!std::isfinite(x))
        return std::isnan(x) ? "undefined" : (x > 0 ? "infinite" : "-infinite");
    const double a = std::fabs(x);
    std::string s;
    if (a >= 1e7) {
        char buffer[64];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 3);
        s.assign(buffer, r.ptr);
    } else {
        s = fixed(x, a >= 1000 ? 0 : a >= 100 ? 1 : a >= 10 ? 2 : a >= 0.1 ? 3 : 4);
    }
    if (!s.empty() && s[0] == '-')
        s = "\u2212" + s.substr(1); // a typographic minus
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
    double height = 0.0;            // of the whole canvas
    double left = 0.0, right = 0.0; // extent of the drawing, px

    double x(double z) const { return tx + s * z; }
    double y(double h) const { return ty - s * h; }
    double mm(double px) const { return px / s; }
};

// The document as it is written. Every number in its markup passes through
// number(), which notes any that no renderer draws alike: NaN, infinite, or
// so far off the canvas that renderers holding coordinates in single
// precision lose whole pixels.
class Document {
public:
    explicit Document(const Frame& frame) : f(frame) {}

    const Frame f;
    std::string text;

    std::string number(double px, int decimals)
    {
        check(std::fabs(px) <= maxCoordinate);
        return fixed(px, decimals);
    }
    // A number that is no coordinate (a scale), as short as it reads back.
    std::string exact(double x)
    {
        check(std::isfinite(x));
        char buffer[64];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
        return std::string(buffer, r.ptr);
    }
    // A point of the drawing, mm, as "x,y" in px.
    std::string point(const Point& p) { return number(f.x(p.z), 3) + "," + number(f.y(p.y), 3); }
    bool drawable() const { return m_drawable; }

private:
    static constexpr double maxCoordinate = 1e6; // px
    void check(bool sound) { m_drawable = m_drawable && sound; }
    bool m_drawable = true;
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
void appendPoints(Document& doc, std::string& d, const std::vector<Point>& points)
{
    bool pen = false;
    for (const Point& p : points) {
        if (!std::isfinite(p.z) || !std::isfinite(p.y)) {
            pen = false;
            continue;
        }
        d += pen ? " L" : (d.empty() ? "M" : " M");
        d += doc.point(p);
        pen = true;
    }
}

// One path element of the optics group; its points are already in px, so
// that strokes and dashes are px in every renderer.
void path(Document& doc, const char* cls, const std::string& d, const std::string& style)
{
    if (d.empty())
        return;
    doc.text += "    <path class=\"";
    doc.text += cls;
    doc.text += "\" d=\"" + d + "\" " + style + "/>\n";
}

// stroke and stroke-width, px.
std::string stroke(const char* colour, double width)
{
    return std::string("stroke=\"") + colour + "\" stroke-width=\"" + fixed(width, 1) + "\"";
}

std::string hatchPath(Document& doc, const SurfaceView& s)
{
    const Frame& f = doc.f;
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
                appendPoints(doc, d, {p, {p.z + back * length, p.y + length}});
                next += step;
            }
            travelled += seg;
        }
    }
    return d;
}

std::string stopPath(Document& doc, const StopView& stop)
{
    const Frame& f = doc.f;
    const double h = stop.semiHeight;
    const double bar = std::max(0.25 * h, f.mm(14.0));
    const double outer = std::max(h + bar, stop.surfaceHeight + 0.5 * bar);
    std::string d;
    appendPoints(doc, d, {{stop.z, h}, {stop.z, outer}});
    appendPoints(doc, d, {{stop.z, -h}, {stop.z, -outer}});
    return d;
}

// A vertical plane with an arrow at its field edge.
std::string planePath(Document& doc, const PlaneView& plane)
{
    const Frame& f = doc.f;
    const double h = plane.semiHeight > 0.0 ? plane.semiHeight : f.mm(10.0);
    std::string d;
    appendPoints(doc, d, {{plane.z, -h}, {plane.z, h}});
    if (plane.semiHeight > 0.0 && std::isfinite(plane.fieldEdge)) {
        const double edge = plane.fieldEdge;
        const double a = std::copysign(std::min(f.mm(7.0), 0.5 * std::fabs(edge)), edge);
        const double w = std::fabs(a) * 0.6;
        appendPoints(doc, d, {{plane.z - w, edge - a}, {plane.z, edge}, {plane.z + w, edge - a}});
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

void text(Document& doc, double x, double y, const char* cls, const std::string& style,
          const std::string& content, const char* anchor = "start")
{
    doc.text += "  <text class=\"";
    doc.text += cls;
    doc.text += "\" x=\"" + doc.number(x, 1) + "\" y=\"" + doc.number(y, 1) + "\" text-anchor=\"" + anchor +
                "\" " + style + ">" + escapeXml(content) + "</text>\n";
}

const std::string font = "font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\"";

// A picture with nothing to draw gets the canvas of the smallest drawing.
Frame blankFrame()
{
    return Frame{1.0,
                 sideMargin,
                 headerHeight + 0.5 * minDrawingHeight,
                 headerHeight + minDrawingHeight + footerHeight,
                 sideMargin,
                 canvasWidth - sideMargin};
}

// The document's start: the canvas, the title and the caption.
void writeHeader(Document& doc, const std::string& title, const std::string& caption)
{
    const std::string width = doc.number(canvasWidth, 0), height = doc.number(doc.f.height, 0);
    doc.text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    doc.text += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
                "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
    doc.text += "  <title>" + escapeXml(title) + "</title>\n";
    doc.text += "  <rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    text(doc, sideMargin, 30.0, "title", font + " font-size=\"20\" font-weight=\"bold\" fill=\"#111\"",
         title);
    text(doc, sideMargin, 56.0, "caption", font + " font-size=\"15\" fill=\"#333\"", caption);
}

// The axis runs across the drawing, a little beyond the optics.
void writeAxis(Document& doc)
{
    const Frame& f = doc.f;
    const double axisLeft = std::max(4.0, f.left - 16.0),
                 axisRight = std::min(canvasWidth - 4.0, f.right + 16.0);
    doc.text += "  <line class=\"axis\" x1=\"" + doc.number(axisLeft, 1) + "\" y1=\"" + doc.number(f.ty, 2) +
                "\" x2=\"" + doc.number(axisRight, 1) + "\" y2=\"" + doc.number(f.ty, 2) +
                "\" stroke=\"#777\" stroke-width=\"0.8\" stroke-dasharray=\"14 4 2 4\"/>\n";
}

// One shade per glass, in the order the glasses first appear, so that the
// crown and the flint of a group tell apart and equal glasses look equal.
void writeGlass(Document& doc, const std::vector<GlassView>& glass)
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
        appendPoints(doc, d, g.outline);
        if (!d.empty())
            d += " Z";
        path(doc, "glass", d, std::string("fill=\"") + shades[k % 4] + "\" " + stroke("#5b7fa3", 0.8));
    }
}

// The ray's path, and its dashed extensions in a path of their own.
void writeRay(Document& doc, const char* cls, const RayView& r, const std::string& style)
{
    std::string d;
    appendPoints(doc, d, r.points);
    path(doc, cls, d, style);
    std::string extension;
    for (const auto& piece : r.virtualPieces)
        appendPoints(doc, extension, piece);
    path(doc, (std::string(cls) + "-virtual").c_str(), extension,
         style + " stroke-dasharray=\"5 4\" stroke-opacity=\"0.7\"");
}

void writeSurfaces(Document& doc, const std::vector<SurfaceView>& surfaces)
{
    for (const SurfaceView& s : surfaces) {
        std::string d;
        for (const auto& piece : s.pieces)
            appendPoints(doc, d, piece);
        // Every surface gets its path, even one too small to see or one
        // whose numbers are damaged.
        if (d.empty())
            d = "M" + doc.point({std::isfinite(s.vertexZ) ? s.vertexZ : 0.0, 0.0});
        path(doc, "surface", d, stroke("#111", s.mirror ? 3.0 : 1.4));
    }
}

// The optics group: glass first, the rays over it, the surfaces and the
// stop on top. Its data-mm attribute gives the map from mm along and above
// the axis to the picture, "s tx ty": x = tx + s z, y = ty - s h.
void writeOptics(Document& doc, const SideView& v)
{
    const Frame& f = doc.f;
    doc.text += "  <g class=\"optics\" data-mm=\"" + doc.exact(f.s) + " " + doc.exact(f.tx) + " " +
                doc.exact(f.ty) + "\" fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"round\">\n";
    writeGlass(doc, v.glass);
    for (const SurfaceView& s : v.surfaces)
        if (s.mirror)
            path(doc, "mirror-hatch", hatchPath(doc, s), stroke("#444", 0.8));

    if (v.objectPlane && !v.objectPlane->outOfView)
        path(doc, "object-plane", planePath(doc, *v.objectPlane), stroke("#2e7d32", 1.6));
    if (v.imagePlane && !v.imagePlane->outOfView)
        path(doc, "image-plane", planePath(doc, *v.imagePlane), stroke("#2e7d32", 1.6));

    writeRay(doc, "marginal-ray", v.marginalUpper, stroke("#d62728", 1.1));
    writeRay(doc, "marginal-ray", v.marginalLower, stroke("#d62728", 1.1));
    writeRay(doc, "chief-ray", v.chief, stroke("#1f5fbf", 1.1));

    writeSurfaces(doc, v.surfaces);
    if (v.stop)
        path(doc, "stop", stopPath(doc, *v.stop),
             v.stop->entrancePupil ? stroke("#e07b00", 3.0) + " stroke-dasharray=\"3 2\""
                                   : stroke("#e07b00", 3.5));
    doc.text += "  </g>\n";
}

// A scale bar along the bottom, about 100 px long.
void writeScaleBar(Document& doc, const Box& box)
{
    const Frame& f = doc.f;
    const double barTarget = f.mm(100.0);
    if (box.empty() || !std::isfinite(barTarget) || !(barTarget > 0.0))
        return;
    const double bar = niceLength(barTarget);
    const double y = f.height - 18.0;
    const std::string x0 = doc.number(sideMargin, 1), x1 = doc.number(sideMargin + bar * f.s, 1);
    const std::string top = doc.number(y - 4, 1), middle = doc.number(y, 1), bottom = doc.number(y + 4, 1);
    doc.text += "  <path class=\"scale-bar\" d=\"M" + x0 + "," + top + " V" + bottom + " M" + x0 + "," +
                middle + " H" + x1 + " M" + x1 + "," + top + " V" + bottom + "\" " + stroke("#333", 1.2) +
                " fill=\"none\"/>\n";
    const std::string label = bar >= 1.0 ? fixed(bar, 0) : fixed(bar, 3);
    text(doc, sideMargin + bar * f.s + 8.0, y + 5.0, "scale", font + " font-size=\"13\" fill=\"#333\"",
         label + " mm");
}

// The legend along the bottom names only what the picture shows.
void writeLegend(Document& doc, const SideView& v)
{
    std::vector<std::pair<const char*, const char*>> legend;
    if (!v.marginalUpper.points.empty())
        legend.push_back({"#d62728", "marginal ray"});
    if (!v.chief.points.empty())
        legend.push_back({"#1f5fbf", "chief ray"});
    if (v.stop)
        legend.push_back({"#e07b00", v.stop->entrancePupil ? "entrance pupil" : "aperture stop"});
    const double ly = doc.f.height - 18.0;
    double lx = canvasWidth - sideMargin - 140.0 * static_cast<double>(legend.size());
    for (const auto& [colour, label] : legend) {
        doc.text += "  <path d=\"M" + doc.number(lx, 1) + "," + doc.number(ly, 1) + " h24\" " +
                    stroke(colour, 2.0) + "/>\n";
        text(doc, lx + 30.0, ly + 5.0, "legend", font + " font-size=\"13\" fill=\"#333\"", label);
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
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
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
    if (!v.objectFinite && !v.imageFinite)
        parts.push_back("\u0393 = " + readable(v.magnification) + "\u00d7"); // angular magnification
    if (v.objectFinite && v.imageFinite)
        parts.push_back("\u03b2 = " + readable(v.magnification) + "\u00d7"); // transverse magnification
    parts.push_back(v.afocal ? std::string("afocal") : "f\u2032 = " + readable(v.backFocalLength) + " mm");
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
            parts.push_back(std::string("2\u03c9") + side + " = " +
                            fixed(std::fabs(2.0 * v.halfField) * 180.0 / 3.141592653589793, 2) + "\u00b0");
        else
            parts.push_back(std::string("2y") + side + " = " + readable(std::fabs(2.0 * v.halfField)) +
                            " mm");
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
    const bool blank = titleUtf8.find_first_not_of(std::string_view(" \t\0", 3)) == std::string_view::npos;
    const std::string title = blank ? std::string("(untitled)") : std::string(titleUtf8);

    Document doc(box.empty() ? blankFrame() : frameFor(box));
    writeHeader(doc, title, captionText(v));
    writeAxis(doc);
    writeOptics(doc, v);
    writeScaleBar(doc, box);
    writeLegend(doc, v);
    doc.text += "</svg>\n";
    if (!doc.drawable())
        throw UndrawablePicture();
    return doc.text;
}

} // namespace draw
