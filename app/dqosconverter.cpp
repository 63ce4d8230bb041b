// DQOSConverter: construction, connections and the two slots.
#include "dqosconverter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "designwindow.h"
#include "dqosconverterui.h"
#include "rangefields.h"
#include "resultboxmenu.h"
#include "run/cp1251.h"
#include "tabrun.h"

namespace {

// The program's run-time texts are 8-bit Windows-1251 literals. Qt 6 has no
// application-wide 8-bit codec, so each one is decoded explicitly; the
// comment beside each literal shows its text.
QString cp1251(const char* bytes)
{
    return run::fromCp1251(bytes);
}

// Выберите папку для поиска
constexpr const char* kFolderCaption =
    "\xC2\xFB\xE1\xE5\xF0\xE8\xF2\xE5 \xEF\xE0\xEF\xEA\xF3 \xE4\xEB\xFF \xEF\xEE\xE8\xF1\xEA\xE0";

// Titles of the magnification group.
// Угловое увеличение
constexpr const char* kAngularMagnification =
    "\xD3\xE3\xEB\xEE\xE2\xEE\xE5 \xF3\xE2\xE5\xEB\xE8\xF7\xE5\xED\xE8\xE5";
// Переднее фокусное расстояние (обобщенное увеличение)
constexpr const char* kFrontFocalLength =
    "\xCF\xE5\xF0\xE5\xE4\xED\xE5\xE5 \xF4\xEE\xEA\xF3\xF1\xED\xEE\xE5 "
    "\xF0\xE0\xF1\xF1\xF2\xEE\xFF\xED\xE8\xE5 (\xEE\xE1\xEE\xE1\xF9\xE5\xED\xED\xEE\xE5 "
    "\xF3\xE2\xE5\xEB\xE8\xF7\xE5\xED\xE8\xE5)";
// Обратное заднее фокусное расстояние (обобщенное увеличение)
constexpr const char* kInverseRearFocalLength =
    "\xCE\xE1\xF0\xE0\xF2\xED\xEE\xE5 \xE7\xE0\xE4\xED\xE5\xE5 \xF4\xEE\xEA\xF3\xF1\xED\xEE\xE5 "
    "\xF0\xE0\xF1\xF1\xF2\xEE\xFF\xED\xE8\xE5 (\xEE\xE1\xEE\xE1\xF9\xE5\xED\xED\xEE\xE5 "
    "\xF3\xE2\xE5\xEB\xE8\xF7\xE5\xED\xE8\xE5)";
// Поперечное увеличение
constexpr const char* kTransverseMagnification =
    "\xCF\xEE\xEF\xE5\xF0\xE5\xF7\xED\xEE\xE5 \xF3\xE2\xE5\xEB\xE8\xF7\xE5\xED\xE8\xE5";

// Units.
constexpr const char* kMillimetre = "\xEC\xEC";                      // мм
constexpr const char* kInverseMillimetre = "\xEC\xEC^-1";            // мм^-1
constexpr const char* kDegree = "\xE3\xF0\xE0\xE4";                  // град
constexpr const char* kDegMinSec = "\xE3\xF0.\xEC\xED.\xF1\xE5\xEA"; // гр.мн.сек
constexpr const char* kKilodioptre = "\xEA\xE4\xEF\xF2\xF0";         // кдптр
constexpr const char* kSine = "sin";

} // namespace

DQOSConverter::DQOSConverter(QWidget* parent) : QDialog(parent), m_Ui(std::make_unique<DQOSConverterUi>())
{
    m_Ui->setupUi(this);

    // Made after setupUi, so the layout's own signals reach no slot.
    connect(m_Ui->m_PB_ChooseFolder, &QPushButton::clicked, this, &DQOSConverter::onChooseFolder);
    connect(m_Ui->m_PB_ChooseFolder_2, &QPushButton::clicked, this, &DQOSConverter::onChooseFolder);
    connect(m_Ui->m_PB_ChooseFolder_3, &QPushButton::clicked, this, &DQOSConverter::onChooseFolder);
    connect(m_Ui->m_PB_ChooseFolder_4, &QPushButton::clicked, this, &DQOSConverter::onChooseFolder);
    connect(m_Ui->m_QButton_Type_Object_Neighbor, &QRadioButton::clicked, this, &DQOSConverter::onChangeObIm);
    connect(m_Ui->m_QButton_Type_Object_Distan, &QRadioButton::clicked, this, &DQOSConverter::onChangeObIm);
    connect(m_Ui->m_QButton_Type_Image_Neighbor, &QRadioButton::clicked, this, &DQOSConverter::onChangeObIm);
    connect(m_Ui->m_QButton_Type_Image_Distant, &QRadioButton::clicked, this, &DQOSConverter::onChangeObIm);
    connect(m_Ui->comboBox_3, &QComboBox::currentIndexChanged, this, &DQOSConverter::onChangeObIm);

    const ResultLineActions actions{[this](const ResultLink& link) { showDesign(link); },
                                    [this](const ResultLink& link) { m_openUrl(folderUrl(link.path)); }};
    for (QPlainTextEdit* box : {m_Ui->m_TE_Files, m_Ui->m_TE_Files_2, m_Ui->m_TE_Files_3, m_Ui->m_TE_Files_4})
        makeResultBox(box, actions);
    // The captions count a run's files once it has ended; a long count wraps
    // within the result box's width instead of widening the window.
    for (QLabel* caption : {m_Ui->label_8, m_Ui->label_9, m_Ui->label_10, m_Ui->label_11})
        caption->setWordWrap(true);
    for (int tab = 0; tab < 4; ++tab) {
        for (const RangeGroup& g : rangeGroups(*m_Ui, tab)) {
            clearMarkOnEdit(g.min);
            clearMarkOnEdit(g.max);
        }
    }
}

DQOSConverter::~DQOSConverter()
{
    m_run.reset(); // stops and joins a run that still writes to the widgets
}

namespace {

// The folder dialog lists every entry of the folders it shows, files too,
// though it shows only folders, and asks its icon provider for each entry's
// type on the GUI thread; the stock provider opens and reads every file for
// it. A folder of a few hundred project files then held the event loop for
// tens of milliseconds, after the answer, while the run had begun. A file's
// type is never shown here, so it is not looked for. A child of the dialog
// made after its folder model, so that it goes after the model.
class FolderTypeProvider : public QObject, public QFileIconProvider {
public:
    explicit FolderTypeProvider(QObject* parent) : QObject(parent) {}
    QString type(const QFileInfo& info) const override
    {
        return info.isDir() ? QFileIconProvider::type(info) : QString();
    }
};

} // namespace

void DQOSConverter::onChooseFolder()
{
    if (m_run && m_run->running()) {
        m_run->stop();
        return;
    }
    const int tab = m_Ui->tabWidget->currentIndex();
    if (tab < 0 || tab >= 4)
        return; // no such tab: no test and nothing to show
    if (!fieldsReady(tab))
        return;
    // The search starts as soon as a folder is chosen, before the folder
    // dialog has gone: closing it and painting the window under it again
    // takes the GUI thread tens of milliseconds on a large folder, which the
    // run's threads use. Cancelled, nothing starts.
    auto* chooser = new QFileDialog(this, cp1251(kFolderCaption), m_LastFolder);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setIconProvider(new FolderTypeProvider(chooser));
    connect(chooser, &QFileDialog::fileSelected, this, [this, tab, chooser](const QString& folder) {
        // An empty path would name the working directory; do nothing.
        if (!folder.isEmpty() && !(m_run && m_run->running())) {
            // A path's completion list is a window of its own, which would
            // stay on screen until the folder dialog goes, after the run.
            for (QCompleter* c : chooser->findChildren<QCompleter*>())
                if (c->popup())
                    c->popup()->hide();
            startSearch(tab, folder);
        }
    });
    chooser->exec();
    // Tearing the closed folder dialog down (its widgets and folder model)
    // kept the GUI thread 10 to 70 ms while the run's workers were busy, and
    // the run's first batches waited behind it: it goes once the run has
    // ended.
    if (m_run && m_run->running())
        connect(m_run.get(), &TabRun::done, chooser, &QObject::deleteLater);
    else
        delete chooser;
}

void DQOSConverter::showDesign(const ResultLink& link)
{
    auto* window = new DesignWindow(link, m_openUrl, this); // the dialog's child, deleted when closed
    window->show();
    window->raise();
    window->activateWindow();
}

void DQOSConverter::done(int result)
{
    if (m_run)
        m_run->stop();
    QDialog::done(result);
}

void DQOSConverter::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_run && m_run->running()) {
        m_run->stop();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// startSearch and searchDone are in dialogsearch.cpp, the four match tests
// in dialogcriteria.cpp.

void DQOSConverter::onChangeObIm()
{
    const DQOSConverterUi& ui = *m_Ui;
    // Each rule tests its own buttons: with neither button of a pair checked,
    // the rules of that pair write nothing.
    const bool objectNear = ui.m_QButton_Type_Object_Neighbor->isChecked();
    const bool objectFar = ui.m_QButton_Type_Object_Distan->isChecked();
    const bool imageNear = ui.m_QButton_Type_Image_Neighbor->isChecked();
    const bool imageFar = ui.m_QButton_Type_Image_Distant->isChecked();

    // What the magnification range means, by object kind and image kind.
    if (objectFar && imageFar) {
        ui.m_QFrame_Magnification->setTitle(cp1251(kAngularMagnification));
        ui.m_QLabel_Magnification->setText(cp1251(kDegree));
    }
    if (objectFar && imageNear) {
        ui.m_QFrame_Magnification->setTitle(cp1251(kFrontFocalLength));
        ui.m_QLabel_Magnification->setText(cp1251(kMillimetre));
    }
    if (objectNear && imageFar) {
        ui.m_QFrame_Magnification->setTitle(cp1251(kInverseRearFocalLength));
        ui.m_QLabel_Magnification->setText(cp1251(kInverseMillimetre));
    }
    if (objectNear && imageNear) {
        ui.m_QFrame_Magnification->setTitle(cp1251(kTransverseMagnification));
        ui.m_QLabel_Magnification->setText(cp1251(kMillimetre));
    }

    // A far object's or image's size is an angle, its segment a reciprocal
    // distance.
    if (objectNear)
        ui.m_QLabel_Size_Object->setText(cp1251(kMillimetre));
    if (objectFar)
        ui.m_QLabel_Size_Object->setText(cp1251(kDegMinSec));
    if (imageNear)
        ui.m_QLabel_Size_Image->setText(cp1251(kMillimetre));
    if (imageFar)
        ui.m_QLabel_Size_Image->setText(cp1251(kDegMinSec));
    if (objectNear)
        ui.m_QLabel_Front_Segment_Object->setText(cp1251(kMillimetre));
    if (objectFar)
        ui.m_QLabel_Front_Segment_Object->setText(cp1251(kKilodioptre));
    if (imageNear)
        ui.m_QLabel_Rear_Segment_Image->setText(cp1251(kMillimetre));
    if (imageFar)
        ui.m_QLabel_Rear_Segment_Image->setText(cp1251(kKilodioptre));

    // Aperture unit: 0 stop diameter, 1 back aperture (follows the image
    // kind), 2 front aperture (follows the object kind); any other index
    // keeps the text.
    switch (ui.comboBox_3->currentIndex()) {
        case 0:
            ui.m_QLabel_Aperture->setText(cp1251(kMillimetre));
            break;
        case 1:
            if (imageNear)
                ui.m_QLabel_Aperture->setText(cp1251(kSine));
            if (imageFar)
                ui.m_QLabel_Aperture->setText(cp1251(kMillimetre));
            break;
        case 2:
            if (objectNear)
                ui.m_QLabel_Aperture->setText(cp1251(kSine));
            if (objectFar)
                ui.m_QLabel_Aperture->setText(cp1251(kMillimetre));
            break;
        default:
            break;
    }
}
