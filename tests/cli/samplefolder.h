#pragma once
// A folder of project files written by our own writer, for the command-line
// tests: a few telescopes, photographic lenses, microscope objectives and
// other systems whose characteristics follow from thin-lens optics, plus two
// unreadable files and a decentred one, spread over subfolders.
//
// Thin lenses are two surfaces 0 apart in glass of index 1.5, so that a lens
// of curvatures +c and -c has the power c (f' = 1/c) exactly as a textbook
// thin lens would.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/support/vxpwriter.h"

namespace clitest {

// The files, by key; the path of each is relativePath(key) below the root.
//
// key           object image  f'     |m|    stop          lenses  notes
// fast50        far    near   50     50     d 12.5, first 1       k = 2, 2w 22.9 deg
// slow100       far    near   100    100    d 10, first   1       conic, k = 5, 2w 45.8,
//                                                                 image plane 100 from last
// asph80        far    near   80     80     z 0.125, first 1      higher-order asphere (e2 0)
// kepler        far    far    inf    4      p 25, first   2       angular -4, length 80
// galilean      far    far    inf    4      d 6, inside   2       angular +4, length 48
// periscope     far    far    inf    1      d 8, first    0       two flat mirrors
// catadioptric  far    far    finite 1      d 15, first   1       lens and a flat mirror, angular -1
// objective10x  near   near   100    10     p 0.25, first 1       beta -10, object -110, y 0.5
// relay1x       near   near   50     1      d 5, last     1       beta -1, object -100, y 2
// telecentric   far    near   50     50     d 5, first    1       stop plane at the front focus
// collimator    near   far    100    0.01   d 10, pupil   1       0.7..0.9 um, image field 0.05 rad
// damaged       (3 bytes: the reader's "damaged" message)
// unsupported   (an unsupported feature bit: the reader's message)
// decentred     a copy of fast50 with a decentring section: skipped
QStringList sampleKeys();
QString relativePath(const QString& key);

class SampleFolder {
public:
    SampleFolder(); // writes every file; check valid()
    bool valid() const { return m_valid; }
    QString root() const { return m_dir.path(); }
    QString path(const QString& key) const { return root() + QLatin1Char('/') + relativePath(key); }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// The files' common start: air and one glass of index 1.5, one wavelength
// 0.55 um, angles in radians, the stop on surface 1; a near image at the
// paraxial image, a far one placed from the last surface.
vxpfixture::VxpProject thinLensProject(const char* title, bool objectNear, bool imageNear);
// A thin lens of power c (f' = 1/c), then `after` mm of air.
void addThinLens(vxpfixture::VxpProject& p, double c, double after);

// The reader's messages as UTF-8 text, for expected result lines.
QString damagedMessage();
QString unsupportedMessage();

} // namespace clitest
