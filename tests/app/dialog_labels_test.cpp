// app.labels: the magnification group and unit labels of the advanced
// tab follow the object and image kinds and the aperture measure, driven by
// real clicks on the kind radio buttons and key presses on comboBox_3.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "dialogtesthelpers.h"
#include "dqosconverter.h"

using dialogtest::clickIndicator;
using dialogtest::find;
using vxptest::u8;

namespace {

// Near stands for the Neighbor button of a pair and Far for the Distan or Distant one;
// everyKindAndApertureMeasure makes that translation for the object and the image separately.
enum class Kind { Near, Far };

// The seven texts the relabelling writes.
struct Texts {
    // The first text is the title of a group box and the other six are label texts; shows reads
    // each from its widget and compares it after converting the expected bytes with u8.
    const char* magnificationTitle;
    const char* magnificationUnit;
    const char* sizeObject;
    const char* frontSegment;
    const char* sizeImage;
    const char* rearSegment;
    const char* aperture;
};

// Two object kinds, two image kinds and three aperture measures give the twelve rows of kCases.
// The name appears only in failure messages.
struct Case {
    const char* name;
    Kind object, image;
    int aperture; // index of comboBox_3
    Texts expected;
};

const char* const kAngular = "Угловое увеличение";
const char* const kFrontFocal = "Переднее фокусное расстояние (обобщенное увеличение)";
const char* const kInverseRearFocal = "Обратное заднее фокусное расстояние (обобщенное увеличение)";
// The layout's own title has a trailing " V", so finding this exact text proves that the
// relabelling has run.
const char* const kTransverse = "Поперечное увеличение";

// clang-format off
const Case kCases[] = {
  {"near/near, stop diameter",  Kind::Near, Kind::Near, 0, {kTransverse, "мм", "мм", "мм", "мм", "мм", "мм"}},
  {"near/near, back aperture",  Kind::Near, Kind::Near, 1, {kTransverse, "мм", "мм", "мм", "мм", "мм", "sin"}},
  {"near/near, front aperture", Kind::Near, Kind::Near, 2, {kTransverse, "мм", "мм", "мм", "мм", "мм", "sin"}},
  {"far/near, stop diameter",   Kind::Far, Kind::Near, 0, {kFrontFocal, "мм", "гр.мн.сек", "кдптр", "мм", "мм", "мм"}},
  {"far/near, back aperture",   Kind::Far, Kind::Near, 1, {kFrontFocal, "мм", "гр.мн.сек", "кдптр", "мм", "мм", "sin"}},
  {"far/near, front aperture",  Kind::Far, Kind::Near, 2, {kFrontFocal, "мм", "гр.мн.сек", "кдптр", "мм", "мм", "мм"}},
  {"near/far, stop diameter",   Kind::Near, Kind::Far, 0, {kInverseRearFocal, "мм^-1", "мм", "мм", "гр.мн.сек", "кдптр", "мм"}},
  {"near/far, back aperture",   Kind::Near, Kind::Far, 1, {kInverseRearFocal, "мм^-1", "мм", "мм", "гр.мн.сек", "кдптр", "мм"}},
  {"near/far, front aperture",  Kind::Near, Kind::Far, 2, {kInverseRearFocal, "мм^-1", "мм", "мм", "гр.мн.сек", "кдптр", "sin"}},
  {"far/far, stop diameter",    Kind::Far, Kind::Far, 0, {kAngular, "град", "гр.мн.сек", "кдптр", "гр.мн.сек", "кдптр", "мм"}},
  {"far/far, back aperture",    Kind::Far, Kind::Far, 1, {kAngular, "град", "гр.мн.сек", "кдптр", "гр.мн.сек", "кдптр", "мм"}},
  {"far/far, front aperture",   Kind::Far, Kind::Far, 2, {kAngular, "град", "гр.мн.сек", "кдптр", "гр.мн.сек", "кдптр", "мм"}},
};
// clang-format on

} // namespace

class DialogLabelsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_dialog = std::make_unique<DQOSConverter>();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    void cleanup() { m_dialog.reset(); }

    // Before any click the labels keep the layout's texts.
    void startupTextsAreTheLayouts()
    {
        // These differ from the first row of kCases only in the trailing " V", so the title is
        // what would reveal a relabelling during construction.
        const Texts layout{"Поперечное увеличение V", "мм", "мм", "мм", "мм", "мм", "мм"};
        QVERIFY(shows(layout, "start-up"));
    }

    // Clicking the already checked "ближний" still relabels: the title loses
    // the layout's trailing " V".
    void clickOnCheckedButtonRelabels()
    {
        enableKindGroups();
        auto* nearObject = radio("m_QButton_Type_Object_Neighbor");
        QVERIFY(nearObject->isChecked());
        // The button is already checked, so this click emits clicked but not toggled. Relabelling
        // that listened to toggled alone would leave the title unchanged.
        clickIndicator(nearObject);
        QVERIFY(nearObject->isChecked());
        QCOMPARE(group("m_QFrame_Magnification")->title(), u8(kTransverse));
    }

    void everyKindAndApertureMeasure()
    {
        enableKindGroups();
        // All rows run in one dialog, so each starts with the texts left by the row before and
        // must overwrite them. Going from "near/near, front aperture" to "far/near, stop
        // diameter", for example, the aperture unit has to change from "sin" back to "мм".
        for (const Case& c : kCases) {
            selectAperture(c.aperture);
            clickIndicator(radio(c.object == Kind::Near ? "m_QButton_Type_Object_Neighbor"
                                                        : "m_QButton_Type_Object_Distan"));
            clickIndicator(radio(c.image == Kind::Near ? "m_QButton_Type_Image_Neighbor"
                                                       : "m_QButton_Type_Image_Distant"));
            // Confirms that the clicks landed, so that a missed button is reported as such and not
            // as a wrong label.
            QVERIFY2(radio("m_QButton_Type_Object_Distan")->isChecked() == (c.object == Kind::Far), c.name);
            QVERIFY2(radio("m_QButton_Type_Image_Distant")->isChecked() == (c.image == Kind::Far), c.name);
            QVERIFY2(combo()->currentIndex() == c.aperture, c.name);
            QVERIFY(shows(c.expected, c.name));
        }
    }

    // A change of the aperture measure alone relabels; the back aperture
    // follows the image kind only, the front aperture the object kind only.
    void apertureMeasureChangeAloneRelabels()
    {
        enableKindGroups();
        clickIndicator(radio("m_QButton_Type_Object_Distan")); // object far, image near
        QCOMPARE(apertureUnit(), u8("мм"));
        selectAperture(1);
        // The image is still near, so the back aperture gets "sin" even though the object is far;
        // two lines below, the front aperture gets "мм" for that far object.
        QCOMPARE(apertureUnit(), u8("sin"));
        selectAperture(2);
        QCOMPARE(apertureUnit(), u8("мм"));
        clickIndicator(radio("m_QButton_Type_Image_Distant"));
        selectAperture(1);
        QCOMPARE(apertureUnit(), u8("мм"));
        clickIndicator(radio("m_QButton_Type_Image_Neighbor"));
        // Here the measure stays at index 1 and the image click alone turns the unit from "мм" to
        // "sin".
        QCOMPARE(apertureUnit(), u8("sin"));
        selectAperture(0);
        QCOMPARE(apertureUnit(), u8("мм"));
    }

    // With neither button of the object pair checked, the rules of that pair
    // write nothing and the image rules still apply.
    void uncheckedPairWritesNothing()
    {
        enableKindGroups();
        selectAperture(2); // front aperture: follows the object kind
        clickIndicator(radio("m_QButton_Type_Object_Distan"));
        clickIndicator(radio("m_QButton_Type_Image_Distant"));
        QVERIFY(shows({kAngular, "град", "гр.мн.сек", "кдптр", "гр.мн.сек", "кдптр", "мм"}, "far/far"));
        for (const char* name : {"m_QButton_Type_Object_Neighbor", "m_QButton_Type_Object_Distan"}) {
            // An auto-exclusive group refuses to uncheck its checked button, so the exclusivity
            // has to go first.
            radio(name)->setAutoExclusive(false);
            radio(name)->setChecked(false);
        }
        clickIndicator(radio("m_QButton_Type_Image_Neighbor"));
        // The title, its unit and both object units keep their far/far values because they need
        // the object kind; the two image units switch to "мм". The aperture unit also stays: a
        // near object would have given "sin" at index 2.
        QVERIFY(shows({kAngular, "град", "гр.мн.сек", "кдптр", "мм", "мм", "мм"}, "object pair unchecked"));
    }

    // Relabelling changes texts only: typed values, check and enabled states stay.
    void valuesAndStatesUnchanged()
    {
        enableKindGroups();
        auto* min = find<QLineEdit>(m_dialog.get(), "m_QEdit_Min_Size_Object");
        // The line edit accepts keys only while enabled, which takes this inner group as well as
        // m_QFrame_Object, already checked by enableKindGroups.
        group("m_QFrame_Size_Object")->setChecked(true);
        QTest::keyClicks(min, "12.5");
        clickIndicator(radio("m_QButton_Type_Object_Distan"));
        QCOMPARE(min->text(), QString("12.5"));
        QVERIFY(group("m_QFrame_Size_Object")->isChecked());
        // The click has just rewritten this group's title while it was unchecked; that must
        // neither check it nor enable its inputs.
        QVERIFY(!group("m_QFrame_Magnification")->isChecked());
        QVERIFY(!find<QLineEdit>(m_dialog.get(), "m_QEdit_Min_Magnification")->isEnabled());
    }

private:
    // These helpers look their widget up on each call and keep no pointer, since init replaces the
    // dialog for each slot.
    QRadioButton* radio(const char* name) { return find<QRadioButton>(m_dialog.get(), name); }
    QGroupBox* group(const char* name) { return find<QGroupBox>(m_dialog.get(), name); }
    QComboBox* combo() { return find<QComboBox>(m_dialog.get(), "comboBox_3"); }
    QString apertureUnit() { return find<QLabel>(m_dialog.get(), "m_QLabel_Aperture")->text(); }

    // The kind inputs sit in criterion groups that start unchecked.
    void enableKindGroups()
    {
        for (const char* name : {"m_QFrame_Object", "m_QFrame_Image", "m_QFrame_Aperture"}) {
            dialogtest::clickGroupCheckBox(group(name));
            QVERIFY2(group(name)->isChecked(), name);
        }
        QVERIFY(radio("m_QButton_Type_Object_Distan")->isEnabled());
        QVERIFY(combo()->isEnabled());
    }

    // Picks an aperture measure with the keyboard, as a user would.
    void selectAperture(int index)
    {
        QComboBox* c = combo();
        c->setFocus();
        // Home puts the combo on its first entry, whatever was selected before, so the number of
        // Down presses equals the index: 2 means Home, Down, Down. The entries in between are
        // really selected on the way.
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        QCOMPARE(c->currentIndex(), index);
    }

    // Returns false instead of using QVERIFY, which would leave just this helper; the caller's
    // QVERIFY then ends the test slot.
    bool shows(const Texts& t, const char* caseName)
    {
        const struct {
            const char* what;
            QString actual;
            const char* expected;
        } checks[] = {
            {"magnification title", group("m_QFrame_Magnification")->title(), t.magnificationTitle},
            {"magnification unit", find<QLabel>(m_dialog.get(), "m_QLabel_Magnification")->text(),
             t.magnificationUnit},
            {"object size unit", find<QLabel>(m_dialog.get(), "m_QLabel_Size_Object")->text(), t.sizeObject},
            {"front segment unit", find<QLabel>(m_dialog.get(), "m_QLabel_Front_Segment_Object")->text(),
             t.frontSegment},
            {"image size unit", find<QLabel>(m_dialog.get(), "m_QLabel_Size_Image")->text(), t.sizeImage},
            {"rear segment unit", find<QLabel>(m_dialog.get(), "m_QLabel_Rear_Segment_Image")->text(),
             t.rearSegment},
            {"aperture unit", apertureUnit(), t.aperture},
        };
        // Stops at the first mismatch, so one failure may hide others further down the list.
        for (const auto& c : checks) {
            if (c.actual != u8(c.expected)) {
                qWarning("%s: %s is '%s', expected '%s'", caseName, c.what, qPrintable(c.actual), c.expected);
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<DQOSConverter> m_dialog;
};

QTEST_MAIN(DialogLabelsTest)
#include "dialog_labels_test.moc"
