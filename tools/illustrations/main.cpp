// vxp-illustrations: draws the three illustrations of the search dialog
// as optical schemes, with paraxial thin-lens ray tracing:
//   telescope.png   a Keplerian telescope: objective, eyepiece, two beams;
//   photo.png       a triplet photographic lens imaging three field angles;
//   microscope.png  a microscope objective forming a magnified real image.
// Usage: vxp-illustrations OUTPUT_DIR
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 543;
constexpr int kHeight = 183;
constexpr double kAxis = 92.0; // y of the optical axis in the picture

const QColor kBackground(251, 252, 254);
const QColor kGlass(205, 226, 245, 230);
const QColor kGlassEdge(40, 90, 150);
const QColor kFlint(170, 200, 232, 235);
const QColor kAxisColor(120, 120, 120);
const QColor kMetal(90, 96, 104);
const QColor kBeams[] = {QColor(200, 40, 40), QColor(30, 140, 60), QColor(40, 80, 200)};

// A thin lens of the ray trace; the picture draws it with some thickness.
struct Lens {
    double x;          // position along the axis
    double f;          // focal length (negative: diverging)
    double halfHeight; // half of the drawn diameter
    QColor fill = kGlass;
};

// A paraxial ray: height h above the axis and slope u (dh/dx), at x.
struct Ray {
    double x, h, u;
};

// Traces a ray through the lenses (sorted by x) up to xEnd and returns the
// polyline of the ray in picture coordinates.
QPolygonF trace(Ray r, const std::vector<Lens>& lenses, double xEnd)
{
    QPolygonF path;
    path << QPointF(r.x, kAxis - r.h);
    for (const Lens& l : lenses) {
        if (l.x <= r.x)
            continue;
        if (l.x > xEnd)
            break;
        r.h += r.u * (l.x - r.x);
        r.x = l.x;
        path << QPointF(r.x, kAxis - r.h);
        r.u -= r.h / l.f;
    }
    r.h += r.u * (xEnd - r.x);
    path << QPointF(xEnd, kAxis - r.h);
    return path;
}

// Height of a ray at xAt after tracing it (used to aim rays at a stop).
double heightAt(Ray r, const std::vector<Lens>& lenses, double xAt)
{
    const QPolygonF p = trace(r, lenses, xAt);
    return kAxis - p.back().y();
}

// Position on the axis of the image of a parallel incoming beam.
double imagePosition(const std::vector<Lens>& lenses)
{
    Ray r{lenses.front().x - 1.0, 1.0, 0.0};
    for (const Lens& l : lenses) {
        r.h += r.u * (l.x - r.x);
        r.x = l.x;
        r.u -= r.h / l.f;
    }
    return r.x - r.h / r.u;
}

void drawLens(QPainter& p, const Lens& l)
{
    // Thickness grows with the power; a converging lens is thick in the
    // middle, a diverging one at its rim.
    const double hh = l.halfHeight;
    const double sag = std::min(14.0, std::max(3.0, 900.0 / std::abs(l.f) * hh / 40.0));
    const double edge = 2.0;
    QPainterPath path;
    if (l.f > 0) {
        path.moveTo(l.x - edge, kAxis - hh);
        path.quadTo(l.x - edge - 2 * sag, kAxis, l.x - edge, kAxis + hh);
        path.lineTo(l.x + edge, kAxis + hh);
        path.quadTo(l.x + edge + 2 * sag, kAxis, l.x + edge, kAxis - hh);
        path.closeSubpath();
    } else {
        const double rim = edge + sag;
        path.moveTo(l.x - rim, kAxis - hh);
        path.quadTo(l.x - rim + 2 * sag, kAxis, l.x - rim, kAxis + hh);
        path.lineTo(l.x + rim, kAxis + hh);
        path.quadTo(l.x + rim - 2 * sag, kAxis, l.x + rim, kAxis - hh);
        path.closeSubpath();
    }
    p.setPen(QPen(kGlassEdge, 1.4));
    p.setBrush(l.fill);
    p.drawPath(path);
}

void drawAxis(QPainter& p, double x0, double x1)
{
    QPen pen(kAxisColor, 1.0, Qt::DashDotLine);
    p.setPen(pen);
    p.drawLine(QPointF(x0, kAxis), QPointF(x1, kAxis));
}

void drawRays(QPainter& p, const std::vector<QPolygonF>& rays, const QColor& c, double width = 1.2)
{
    QColor col = c;
    col.setAlpha(210);
    p.setPen(QPen(col, width));
    p.setBrush(Qt::NoBrush);
    for (const QPolygonF& r : rays)
        p.drawPolyline(r);
}

// An arrow standing on the axis at x, of height h (negative: pointing down).
void drawArrow(QPainter& p, double x, double h, const QColor& c)
{
    p.setPen(QPen(c, 2.0));
    p.drawLine(QPointF(x, kAxis), QPointF(x, kAxis - h));
    const double s = h > 0 ? 1.0 : -1.0;
    QPolygonF head;
    head << QPointF(x, kAxis - h) << QPointF(x - 4, kAxis - h + s * 8) << QPointF(x + 4, kAxis - h + s * 8);
    p.setBrush(c);
    p.drawPolygon(head);
}

QImage canvas()
{
    QImage img(kWidth, kHeight, QImage::Format_ARGB32);
    img.fill(kBackground);
    return img;
}

void frame(QPainter& p)
{
    p.setPen(QPen(QColor(200, 206, 214), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1));
}

// --- Keplerian telescope ---------------------------------------------------
QImage telescope()
{
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    const double fObj = 300.0, fEye = 50.0;
    const double xObj = 52.0, xEye = xObj + fObj + fEye;
    std::vector<Lens> lenses = {{xObj, fObj, 60.0}, {xEye, fEye, 28.0}};

    // Tube walls: the wide objective tube and the narrow eyepiece draw tube.
    p.setPen(QPen(kMetal, 2.0));
    const double xStep = xObj + 230.0;
    for (double side : {-1.0, 1.0}) {
        p.drawLine(QPointF(xObj - 14, kAxis + side * 68), QPointF(xStep, kAxis + side * 68));
        p.drawLine(QPointF(xStep, kAxis + side * 68), QPointF(xStep, kAxis + side * 34));
        p.drawLine(QPointF(xStep - 20, kAxis + side * 34), QPointF(xEye + 12, kAxis + side * 34));
    }

    drawAxis(p, 4, kWidth - 4);

    const double xEnd = kWidth - 6;
    const double angles[] = {0.0, 0.055};
    for (int b = 0; b < 2; ++b) {
        std::vector<QPolygonF> rays;
        for (double y : {-50.0, -25.0, 0.0, 25.0, 50.0}) {
            const double u = -angles[b];
            // Aim the ray so that it crosses the objective at height y.
            Ray r{8.0, y - u * (xObj - 8.0), u};
            rays.push_back(trace(r, lenses, xEnd));
        }
        drawRays(p, rays, kBeams[b == 0 ? 2 : 0]);
    }

    // Focal plane mark and the objective doublet (crown + flint).
    p.setPen(QPen(kAxisColor, 1.0, Qt::DotLine));
    p.drawLine(QPointF(xObj + fObj, kAxis - 40), QPointF(xObj + fObj, kAxis + 40));
    drawLens(p, lenses[0]);
    Lens flint{xObj + 12, -900.0, 60.0, kFlint};
    drawLens(p, flint);
    drawLens(p, lenses[1]);
    Lens fieldLens{xEye + 11, -400.0, 28.0, kFlint};
    drawLens(p, fieldLens);

    // The eye at the exit pupil.
    const double xPupil = xEye + fEye * (1.0 + fEye / fObj);
    p.setPen(QPen(kMetal, 1.4));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(xPupil + 14, kAxis), 10, 14);
    p.setBrush(QColor(70, 90, 120));
    p.drawEllipse(QPointF(xPupil + 7, kAxis), 3.5, 5.5);
    frame(p);
    return img;
}

// --- Photographic lens (triplet) -------------------------------------------
QImage photo()
{
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    std::vector<Lens> lenses = {{230.0, 70.0, 40.0}, {255.0, -32.0, 30.0, kFlint}, {280.0, 62.0, 38.0}};
    const double xStop = 267.0;
    const double xImage = imagePosition(lenses);

    // Barrel.
    p.setPen(QPen(kMetal, 1.6));
    p.setBrush(QColor(232, 235, 240));
    p.drawRect(QRectF(212, kAxis - 56, 88, 10));
    p.drawRect(QRectF(212, kAxis + 46, 88, 10));
    p.drawRect(QRectF(300, kAxis - 50, 30, 8));
    p.drawRect(QRectF(300, kAxis + 42, 30, 8));

    drawAxis(p, 4, kWidth - 4);

    const double angles[] = {0.0, 0.16, -0.16};
    for (int b = 0; b < 3; ++b) {
        const double u = -angles[b];
        // Chief ray through the centre of the stop; marginal rays around it.
        const double y0 = 0.0;
        Ray probe{8.0, y0, u};
        const double h0 = heightAt(probe, lenses, xStop);
        Ray probe1{8.0, y0 + 1.0, u};
        const double dh = heightAt(probe1, lenses, xStop) - h0;
        std::vector<QPolygonF> rays;
        for (double s : {-17.0, 0.0, 17.0}) {
            const double y = y0 + (s - h0) / dh;
            rays.push_back(trace(Ray{8.0, y, u}, lenses, xImage));
        }
        drawRays(p, rays, kBeams[b]);
    }

    for (const Lens& l : lenses)
        drawLens(p, l);
    // Aperture stop.
    p.setPen(QPen(kMetal, 2.4));
    p.drawLine(QPointF(xStop, kAxis - 44), QPointF(xStop, kAxis - 20));
    p.drawLine(QPointF(xStop, kAxis + 20), QPointF(xStop, kAxis + 44));

    // Film / sensor plane.
    p.setPen(QPen(QColor(60, 60, 60), 1.0));
    p.setBrush(QColor(120, 120, 128));
    p.drawRect(QRectF(xImage, kAxis - 70, 5, 140));
    p.setBrush(QColor(200, 200, 206));
    p.drawRect(QRectF(xImage + 5, kAxis - 74, 30, 148));
    frame(p);
    return img;
}

// --- Microscope objective ---------------------------------------------------
QImage microscope()
{
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Front lens, a negative flint and a positive rear lens; the object sits
    // just outside the group's front focus, so the image is real, inverted
    // and about 12 times larger.
    const double xObject = 50.75;
    const double yObject = 5.5;
    std::vector<Lens> lenses = {{72.0, 30.0, 15.0}, {84.0, -80.0, 20.0, kFlint}, {94.0, 45.0, 24.0}};
    const Ray axialProbe{xObject, 0.0, -0.1};
    const double xImage = [&] {
        Ray r = axialProbe;
        for (const Lens& l : lenses) {
            r.h += r.u * (l.x - r.x);
            r.x = l.x;
            r.u -= r.h / l.f;
        }
        return r.x - r.h / r.u;
    }();
    const double yImage = heightAt(Ray{xObject, yObject, 0.0}, lenses, xImage);

    // Objective barrel, cut open along the axis.
    p.setPen(QPen(kMetal, 1.6));
    p.setBrush(QColor(232, 235, 240));
    QPainterPath barrel;
    barrel.moveTo(64, kAxis - 19);
    barrel.lineTo(104, kAxis - 32);
    barrel.lineTo(150, kAxis - 32);
    barrel.lineTo(150, kAxis - 26);
    barrel.lineTo(104, kAxis - 26);
    barrel.lineTo(68, kAxis - 15);
    barrel.closeSubpath();
    p.drawPath(barrel);
    QTransform flip;
    flip.translate(0, 2 * kAxis);
    flip.scale(1, -1);
    p.drawPath(flip.map(barrel));

    // Slide under the object.
    p.setPen(QPen(kGlassEdge, 1.0));
    p.setBrush(kGlass);
    p.drawRect(QRectF(xObject - 7, kAxis - 40, 4, 80));

    drawAxis(p, 4, kWidth - 4);

    const double yAperture = 12.0; // ray heights on the front lens
    std::vector<QPolygonF> axial, field;
    for (double s : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        const double d = lenses.front().x - xObject;
        axial.push_back(trace(Ray{xObject, 0.0, s * yAperture / d}, lenses, xImage));
        field.push_back(trace(Ray{xObject, yObject, (s * yAperture - yObject) / d}, lenses, xImage));
    }
    drawRays(p, axial, kBeams[2]);
    drawRays(p, field, kBeams[0]);

    for (const Lens& l : lenses)
        drawLens(p, l);
    drawArrow(p, xObject, yObject, QColor(30, 30, 30));
    drawArrow(p, xImage, yImage, QColor(30, 30, 30));

    // Image plane.
    p.setPen(QPen(kAxisColor, 1.0, Qt::DotLine));
    p.drawLine(QPointF(xImage, kAxis - 80), QPointF(xImage, kAxis + 80));
    frame(p);
    return img;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    struct Out {
        const char* name;
        QImage image;
    } outs[] = {{"telescope.png", telescope()}, {"photo.png", photo()}, {"microscope.png", microscope()}};
    for (const Out& o : outs) {
        const QString path = dir.filePath(QString::fromLatin1(o.name));
        if (!o.image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
