// app.fields: a switched-on group whose fields hold no number, or would
// make it match nothing, is marked and the search does not start; the box
// says which group. Fields of groups that are off, and empty fields of
// optional bounds, stop nothing.
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <vector>

#include "dialogtesthelpers.h"
#include "tests/support/dialogtabs.h"
#include "dqosconverter.h"
#include "rangefields.h"
#include "tests/support/waitforsearch.h"

using dialogtabs::kResultBoxes;
using dialogtabs::kSearchButtons;
using dialogtest::find;
using vxptest::u8;

namespace {

struct Field {
    const char* name;
    const char* text;
};

struct Case {
    const char* name;
    int tab;
    std::vector<const char*> groups; // checked
    std::vector<Field> fields;
    std::vector<const char*> marked; // empty: the search starts
    const char* tip;                 // of every marked field
    std::vector<const char*> lines;  // the box after its first line
};

const Case kCases[] = {
    {"a word in an optional bound",
     2,
     {"m_QFrame_Photo_Back_Focus"},
     {{"m_QEdit_Min_Front_Photo_Back_Focus", " abc "}},
     {"m_QEdit_Min_Front_Photo_Back_Focus"},
     "Не число: «abc»",
     {"«Заднее фокусное расстояние f'»: в поле «от» не число: «abc»"}},
    {"two commas",
     1,
     {"m_QFrame_Telescop_Sight"},
     {{"m_QEdit_Max_Size_Telescop_Sight", "1,2,3"}},
     {"m_QEdit_Max_Size_Telescop_Sight"},
     "Не число: «1,2,3»",
     {"«Поле зрения 2w»: в поле «до» не число: «1,2,3»"}},
    {"F-number without its maximum",
     2,
     {"m_QFrame_Photo_F_Number"},
     {{"m_QEdit_Min_Photo_F_Number", "2"}},
     {"m_QEdit_Max_Photo_F_Number"},
     "Нужны обе границы: пустое поле считалось бы нулём",
     {"«Диафрагменное число k (1:k)»: нужны обе границы, а поле «до» пусто"}},
    {"F-number of 0",
     2,
     {"m_QFrame_Photo_F_Number"},
     {{"m_QEdit_Min_Photo_F_Number", "0"}, {"m_QEdit_Max_Photo_F_Number", "4"}},
     {"m_QEdit_Min_Photo_F_Number"},
     "Граница не может быть нулём",
     {"«Диафрагменное число k (1:k)»: в поле «от» 0, а граница не может быть нулём"}},
    {"wavelengths from 0.5 only",
     0,
     {"m_QFrame_Wave"},
     {{"m_QEdit_Min_Wave", "0.5"}},
     {"m_QEdit_Max_Wave"},
     "Нужны обе границы: пустое поле считалось бы нулём",
     {"«Диапазон длин волн»: нужны обе границы, а поле «до» пусто"}},
    {"lenses 5 to 2",
     0,
     {"m_QFrame_Lenses"},
     {{"m_QEdit_Min_Lenses", "5"}, {"m_QEdit_Max_Lenses", "2"}},
     {"m_QEdit_Min_Lenses", "m_QEdit_Max_Lenses"},
     "«от» больше, чем «до»",
     {"«Количество линз»: «от» больше, чем «до»"}},
    {"a comma above a point",
     3,
     {"m_QFrame_Micr_Sight"},
     {{"m_QEdit_Min_Micr_Sight", "4,6"}, {"m_QEdit_Max_Micr_Sight", "4.5"}},
     {"m_QEdit_Min_Micr_Sight", "m_QEdit_Max_Micr_Sight"},
     "«от» больше, чем «до»",
     {"«Поле зрения объектива 2у»: «от» больше, чем «до»"}},
    {"two groups at fault, each named",
     0,
     {"m_QFrame_Back_Focus", "m_QFrame_Size_Image"},
     {{"m_QEdit_Max_Back_Focus", "x"}, {"m_QEdit_Min_Size_Image", "1"}},
     {"m_QEdit_Max_Back_Focus", "m_QEdit_Max_Size_Image"},
     nullptr,
     {"«Заднее фокусное расстояние F'»: в поле «до» не число: «x»",
      "«Величина изображения Y'»: нужны обе границы, а поле «до» пусто"}},
    // These start.
    {"a group that is off holds a word",
     2,
     {},
     {{"m_QEdit_Min_Front_Photo_Back_Focus", "abc"}},
     {},
     nullptr,
     {}},
    {"an optional bound left empty",
     2,
     {"m_QFrame_Photo_Back_Focus"},
     {{"m_QEdit_Min_Front_Photo_Back_Focus", "50"}},
     {},
     nullptr,
     {}},
    {"a fixed group filled, a comma and blanks",
     0,
     {"m_QFrame_Wave"},
     {{"m_QEdit_Min_Wave", " 0,4"}, {"m_QEdit_Max_Wave", "0.7 "}},
     {},
     nullptr,
     {}},
};

} // namespace

class DialogFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void markedFieldsStopTheSearch()
    {
        for (const Case& c : kCases) {
            DQOSConverter dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            find<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(c.tab);
            for (const char* g : c.groups)
                find<QGroupBox>(&dialog, g)->setChecked(true);
            for (const Field& f : c.fields)
                find<QLineEdit>(&dialog, f.name)->setText(u8(f.text));
            auto* box = find<QPlainTextEdit>(&dialog, kResultBoxes[c.tab]);
            box->setPlainText(u8("earlier search\n"));

            // The folder dialog, if it comes, is cancelled: only whether it came
            // matters here.
            bool asked = false;
            QTimer poll;
            poll.setInterval(5);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    asked = true;
                    chooser->reject();
                }
            });
            poll.start();
            QTest::mouseClick(find<QPushButton>(&dialog, kSearchButtons[c.tab]), Qt::LeftButton);
            poll.stop();
            QVERIFY(waitForSearch(&dialog));

            const bool starts = c.marked.empty();
            QVERIFY2(asked == starts, c.name);
            if (starts) {
                QCOMPARE(box->toPlainText(), u8("earlier search\n")); // cancelled: nothing changes
            } else {
                QString want = u8("Поиск не начат: исправьте отмеченные поля.\n");
                for (const char* line : c.lines)
                    want += u8(line) + u8("\n");
                QVERIFY2(box->toPlainText() == want,
                         qPrintable(u8(c.name) + u8(": box shows\n") + box->toPlainText()));
            }
            for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
                if (edit->objectName().isEmpty() || !edit->objectName().startsWith(u8("m_QEdit")))
                    continue;
                bool shouldBe = false;
                for (const char* m : c.marked)
                    shouldBe = shouldBe || edit->objectName() == u8(m);
                const bool marked = edit->styleSheet().contains(u8("border")) && !edit->toolTip().isEmpty();
                QVERIFY2(marked == shouldBe, qPrintable(u8(c.name) + u8(": ") + edit->objectName()));
                if (shouldBe && c.tip)
                    QVERIFY2(edit->toolTip() == u8(c.tip),
                             qPrintable(u8(c.name) + u8(": ") + edit->toolTip()));
            }
        }
    }

    // Typing into a marked field takes its mark away; the next search checks
    // again.
    void editingClearsTheMark()
    {
        DQOSConverter dialog;
        dialog.show();
        find<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(2);
        find<QGroupBox>(&dialog, "m_QFrame_Photo_F_Number")->setChecked(true);
        auto* min = find<QLineEdit>(&dialog, "m_QEdit_Min_Photo_F_Number");
        auto* max = find<QLineEdit>(&dialog, "m_QEdit_Max_Photo_F_Number");
        min->setText(u8("2,8"));
        QTest::mouseClick(find<QPushButton>(&dialog, kSearchButtons[2]), Qt::LeftButton);
        QVERIFY(!max->toolTip().isEmpty());
        QVERIFY(min->toolTip().isEmpty());
        max->setFocus();
        QTest::keyClicks(max, u8("8"));
        QVERIFY(max->toolTip().isEmpty());
        QVERIFY(max->styleSheet().isEmpty());
    }

    void fieldsAsAUserTypesThem()
    {
        struct Value {
            const char* text;
            bool empty;
            bool number;
            double value;
        };
        const Value values[] = {{"", true, false, 0},       {"   ", true, false, 0},
                                {"4,6", false, true, 4.6},  {" -0,25 ", false, true, -0.25},
                                {"4.6", false, true, 4.6},  {"1e3", false, true, 1000},
                                {"4,6.1", false, false, 0}, {"1 000", false, false, 0},
                                {"abc", false, false, 0},   {"inf", false, false, 0},
                                {"nan", false, false, 0}};
        for (const Value& v : values) {
            const FieldValue f = readField(u8(v.text));
            QVERIFY2(f.empty == v.empty && f.number == v.number, v.text);
            QVERIFY2(std::abs(f.value - v.value) < 1e-12, v.text);
        }
    }
};

QTEST_MAIN(DialogFieldsTest)
#include "dialog_fields_test.moc"
