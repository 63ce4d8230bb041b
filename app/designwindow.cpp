/*
 * Builds a window for one result file entirely in the constructor, which reads the file into a
 * local system. If the read succeeds, the side view is stacked over the text description; if it
 * fails, the path is stacked over the reader's message. A drawing that cannot be made replaces
 * only the picture, so the description still appears. The system is gone once the constructor
 * returns, and the buttons work from the stored link alone.
 */
#include "designwindow.h"

#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QVBoxLayout>

#include <optional>
#include <string>

#include "designtexts.h"
#include "displaypath.h"
#include "draw/sideview.h"
#include "draw/svgwriter.h"
#include "io/projectreader.h"
#include "run/cp1251.h"
#include "run/description.h"
#include "run/loadsystem.h"
#include "run/localpath.h"
#include "vexa/osystem.h"

namespace {

// A side view kept in its proportions at any size of the window: the
// plain QSvgWidget stretches the picture to the widget.
class SideViewWidget : public QSvgWidget {
public:
    explicit SideViewWidget(const QByteArray& svg, QWidget* parent) : QSvgWidget(parent)
    {
        load(svg);
        setObjectName(QStringLiteral("designPicture"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Must follow load(): sizeHint() comes from the loaded picture's default size, and half of
        // it is the smallest the window may squeeze it to.
        setMinimumSize(sizeHint() / 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The largest size of the same proportions that fits: a 200 x 100 picture in a 300 x 300
        // widget becomes 300 x 150, and its corner lies at (0, 75).
        const QSizeF picture = QSizeF(renderer()->defaultSize()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QPointF corner((width() - picture.width()) / 2.0, (height() - picture.height()) / 2.0);
        // The picture's own white ground reaches only part of it when drawn
        // into a smaller rectangle; the whole rectangle is painted first.
        painter.fillRect(QRectF(corner, picture), Qt::white);
        renderer()->render(&painter, QRectF(corner, picture));
    }
};

QLabel* problemLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("designProblem"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumSize(400, 120);
    return label;
}

// The picture, or why there is none.
QWidget* sideView(const vexa::OSystem& system, QWidget* parent)
{
    // Both building and writing the picture run inside the try; an exception of a type not caught
    // below leaves the constructor.
    try {
        const draw::SideView view = draw::buildSideView(system);
        // The title is held as Windows-1251 bytes, while the SVG text needs UTF-8. The array is a
        // named local because writeSvg gets only a view into it.
        const QByteArray title = run::fromCp1251(system.title).toUtf8();
        const std::string svg =
            draw::writeSvg(view, std::string_view(title.constData(), static_cast<std::size_t>(title.size())));
        return new SideViewWidget(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())), parent);
    } catch (const draw::DecentredSystem&) {
        return problemLabel(designtexts::decentred(), parent);
    } catch (const draw::UndrawablePicture&) {
        return problemLabel(designtexts::undrawable(), parent);
    }
}

QPlainTextEdit* descriptionBox(const QString& text, QWidget* parent)
{
    auto* box = new QPlainTextEdit(text, parent);
    box->setObjectName(QStringLiteral("designDescription"));
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tall enough for the whole text without a scroll bar.
    const QFontMetrics metrics(box->font());
    // Two line breaks make three lines, so three line spacings, plus 12 pixels for the frame and
    // margins.
    box->setFixedHeight(metrics.lineSpacing() * (static_cast<int>(text.count(QLatin1Char('\n'))) + 1) + 12);
    return box;
}

} // namespace

DesignWindow::DesignWindow(const ResultLink& link, UrlOpener openUrl, QWidget* parent)
    : QWidget(parent, Qt::Window), m_link(link), m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("designWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString shownPath = displayPath(QDir::cleanPath(link.path));
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text.
    setWindowTitle(shownPath.mid(shownPath.lastIndexOf(QLatin1Char('/')) + 1));

    auto* layout = new QVBoxLayout(this);
    vexa::OSystem system;
    io::ProjectReader reader;
    // The file is opened by link.path, not shownPath, whose names may have been decoded again for
    // display. An empty result means that system is filled.
    if (const std::optional<QString> message = run::loadSystem(reader, system, run::toLocalPath(link.path))) {
        // The description would name the file; without one the window does.
        auto* pathLabel = new QLabel(shownPath, this);
        pathLabel->setObjectName(QStringLiteral("designPath"));
        pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        pathLabel->setWordWrap(true);
        layout->addWidget(pathLabel);
        layout->addWidget(problemLabel(*message, this), 1);
    } else {
        // The stretch of 1 gives spare height to the picture, as the description's height is
        // fixed.
        layout->addWidget(sideView(system, this), 1);
        run::FileDescription description = run::describeSystem(shownPath, system);
        layout->addWidget(descriptionBox(run::describeText(description), this));
    }

    auto* buttons = new QHBoxLayout;
    auto* showInFolder = new QPushButton(designtexts::showInFolder(), this);
    showInFolder->setObjectName(QStringLiteral("designShowInFolder"));
    auto* copyPath = new QPushButton(designtexts::copyPath(), this);
    copyPath->setObjectName(QStringLiteral("designCopyPath"));
    buttons->addStretch(1);
    buttons->addWidget(showInFolder);
    buttons->addWidget(copyPath);
    layout->addLayout(buttons);
    // The clicks come after the constructor has returned, so the lambdas use the members, not the
    // parameters: link is a reference and openUrl has been moved from.
    connect(showInFolder, &QPushButton::clicked, this, [this] { m_openUrl(folderUrl(m_link.path)); });
    connect(copyPath, &QPushButton::clicked, this, [this] { copyPathToClipboard(m_link.path); });
}
