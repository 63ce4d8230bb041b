// The side views of textbook designs rendered by Qt SVG and by librsvg
// (rsvg-convert) look alike: in every cell of a grid over the picture the
// two renderings cover about as much with ink of each colour the picture
// uses, and at a twentieth of the size their pixels differ little. Strokes
// that one renderer scales and the other does not, or elements one of them
// leaves out, change whole cells.

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "designs.h"
#include "draw/sideview.h"
#include "draw/svgwriter.h"
#include "io/projectreader.h"
#include "run/cp1251.h"
#include "vexa/osystem.h"

using namespace drawtest;

namespace {

// Qt SVG draws text only with a GUI application; no display is needed.
class GuiApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "rendering_test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const guiApplication =
    ::testing::AddGlobalTestEnvironment(new GuiApplication);

QByteArray pictureOf(const vxpfixture::VxpProject& p)
{
    const std::vector<unsigned char> bytes = vxpfixture::writeVxp(p);
    vexa::OSystem s;
    io::ProjectReader().read(&s, bytes.data(), bytes.size());
    const QByteArray title = run::fromCp1251(s.title).toUtf8();
    const std::string svg = draw::writeSvg(
        draw::buildSideView(s), std::string_view(title.constData(), static_cast<std::size_t>(title.size())));
    return QByteArray(svg.data(), static_cast<qsizetype>(svg.size()));
}

QImage renderWithQt(const QByteArray& svg)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(renderer.defaultSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QImage renderWithRsvg(const QByteArray& svg, const QTemporaryDir& dir, const QString& name)
{
    const QString in = dir.filePath(name + QStringLiteral(".svg"));
    const QString out = dir.filePath(name + QStringLiteral(".png"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        return {};
    file.close();
    QProcess p;
    p.start(QStringLiteral(RSVG_CONVERT_PROGRAM),
            {QStringLiteral("--background-color=white"), in, QStringLiteral("-o"), out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

constexpr int gridColumns = 20, gridRows = 12;

// The mean colour of each cell of a grid over the picture, as the ink it
// holds: 255 minus each channel. Anti-aliasing spreads a line over more
// pixels but keeps its ink, so a cell's mean does not depend on how a
// renderer places a line within a pixel; a stroke of another width, a
// missing element or a colour drawn wrong changes it.
using Inks = std::vector<std::array<double, 3>>;

Inks inksOf(const QImage& image)
{
    Inks cells(gridColumns * gridRows);
    for (int row = 0; row < gridRows; ++row)
        for (int column = 0; column < gridColumns; ++column) {
            const int x0 = column * image.width() / gridColumns,
                      x1 = (column + 1) * image.width() / gridColumns;
            const int y0 = row * image.height() / gridRows, y1 = (row + 1) * image.height() / gridRows;
            auto& cell = cells[static_cast<std::size_t>(row * gridColumns + column)];
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const QRgb c = image.pixel(x, y);
                    cell[0] += 255 - qRed(c);
                    cell[1] += 255 - qGreen(c);
                    cell[2] += 255 - qBlue(c);
                }
            for (double& v : cell)
                v /= static_cast<double>((x1 - x0) * (y1 - y0));
        }
    return cells;
}

struct InkDifference {
    double largest = 0.0; // of one channel of one cell, 0..255
    int column = 0, row = 0;
};

InkDifference largestDifference(const QImage& qt, const QImage& rsvg)
{
    const Inks a = inksOf(qt), b = inksOf(rsvg);
    InkDifference d;
    for (std::size_t cell = 0; cell < a.size(); ++cell)
        for (std::size_t channel = 0; channel < 3; ++channel)
            if (const double diff = std::fabs(a[cell][channel] - b[cell][channel]); diff > d.largest) {
                d.largest = diff;
                d.column = static_cast<int>(cell) % gridColumns;
                d.row = static_cast<int>(cell) / gridColumns;
            }
    return d;
}

// Pixels of a colour near the given one: the picture shows that ink at all.
int pixelsNear(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (std::abs(qRed(c) - qRed(colour)) + std::abs(qGreen(c) - qGreen(colour)) +
                    std::abs(qBlue(c) - qBlue(colour)) <
                60)
                ++count;
        }
    return count;
}

TEST(Rendering, QtSvgAndLibrsvgDrawTheSideViewsAlike)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<Design> designs = publishedDesigns();
    designs.push_back(concaveMirror());
    designs.push_back(manginMirror());
    designs.push_back(negativeLens());
    for (const Design& d : designs) {
        SCOPED_TRACE(d.key);
        const QByteArray svg = pictureOf(d.project);
        const QImage qt = renderWithQt(svg);
        const QImage rsvg = renderWithRsvg(svg, dir, QString::fromStdString(d.key));
        ASSERT_FALSE(qt.isNull());
        ASSERT_FALSE(rsvg.isNull());
        ASSERT_EQ(qt.size(), rsvg.size());
        // VXP_KEEP_RENDERINGS=FOLDER keeps both renderings to look at.
        if (const QString keep = qEnvironmentVariable("VXP_KEEP_RENDERINGS"); !keep.isEmpty()) {
            qt.save(keep + QLatin1Char('/') + QString::fromStdString(d.key) + QStringLiteral("-qt.png"));
            rsvg.save(keep + QLatin1Char('/') + QString::fromStdString(d.key) + QStringLiteral("-rsvg.png"));
        }

        const InkDifference diff = largestDifference(qt, rsvg);
        // Out of 255: glyphs and anti-aliasing differ by a few; a line of
        // the optics drawn three times as wide adds some ten.
        EXPECT_LT(diff.largest, 4.0) << "cell " << diff.column << "," << diff.row;
        // Each renderer shows the optics at all: outlines, the marginal ray
        // and the stop.
        for (const QImage* image : {&qt, &rsvg}) {
            EXPECT_GT(pixelsNear(*image, qRgb(0x11, 0x11, 0x11)), 100) << "outlines";
            EXPECT_GT(pixelsNear(*image, qRgb(0xd6, 0x27, 0x28)), 100) << "marginal ray";
            EXPECT_GT(pixelsNear(*image, qRgb(0xe0, 0x7b, 0x00)), 20) << "stop";
        }
    }
}

} // namespace

namespace {

// The picture as it was once written: the optics in a group scaled by ten,
// with coordinates a tenth as large and strokes kept by
// vector-effect="non-scaling-stroke", which librsvg ignores.
QByteArray withScaledOptics(const QByteArray& svg)
{
    QString text = QString::fromUtf8(svg);
    static const QRegularExpression path(QStringLiteral("(    <path class=\"[a-z-]+\" d=\")([^\"]*)\""));
    static const QRegularExpression number(QStringLiteral("-?[0-9]+\\.?[0-9]*"));
    QString out;
    qsizetype last = 0;
    for (auto it = path.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString d = m.captured(2), scaled;
        qsizetype at = 0;
        for (auto n = number.globalMatch(d); n.hasNext();) {
            const QRegularExpressionMatch k = n.next();
            scaled +=
                d.mid(at, k.capturedStart() - at) + QString::number(k.captured().toDouble() / 10.0, 'f', 4);
            at = k.capturedEnd();
        }
        scaled += d.mid(at);
        out += text.mid(last, m.capturedStart() - last) + m.captured(1) + scaled +
               QStringLiteral("\" vector-effect=\"non-scaling-stroke\"");
        last = m.capturedEnd();
    }
    out += text.mid(last);
    out.replace(QStringLiteral("<g class=\"optics\""),
                QStringLiteral("<g class=\"optics\" transform=\"scale(10)\""));
    return out.toUtf8();
}

} // namespace

// The comparison sees what made the pictures differ before: the same
// drawing with its strokes left to a scaled group.
TEST(Rendering, TheComparisonSeesStrokesInAScaledGroup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray svg = pictureOf(cookeTriplet().project);
    const QByteArray scaled = withScaledOptics(svg);
    ASSERT_NE(scaled, svg);
    const QImage qt = renderWithQt(scaled);
    const QImage rsvg = renderWithRsvg(scaled, dir, QStringLiteral("scaled"));
    ASSERT_FALSE(qt.isNull());
    ASSERT_FALSE(rsvg.isNull());
    EXPECT_LT(largestDifference(qt, renderWithQt(svg)).largest, 4.0)
        << "Qt SVG keeps the strokes as they were";
    EXPECT_GT(largestDifference(qt, rsvg).largest, 4.0);
}
