// app.groups: checking a criterion group enables its inputs; an inner
// group's inputs need both the outer and the inner group checked.
#include <QGroupBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "dialogtesthelpers.h"
#include "dqosconverter.h"

using dialogtest::clickGroupCheckBox;
using dialogtest::find;

namespace {

// The table row that drives checkingEnablesInputs. Both strings are Qt object names resolved
// through find, and a row with an outer group takes the longer sequence of clicks, because its own
// check box cannot be used until the outer one is checked.
struct Group {
    const char* name;
    const char* outer; // nullptr: the group sits on its page
    // m_QFrame_Object, for example, holds a label, two radio buttons and two inner group boxes, so
    // its count is 3 and not 5.
    int inputs;        // widgets directly inside it (inner groups not counted)
};

const Group kGroups[] = {
    {"m_QFrame_Object", nullptr, 3},
    {"m_QFrame_Size_Object", "m_QFrame_Object", 5},
    {"m_QFrame_Front_Segment_Object", "m_QFrame_Object", 5},
    {"m_QFrame_Image", nullptr, 3},
    {"m_QFrame_Size_Image", "m_QFrame_Image", 5},
    {"m_QFrame_Rear_Segment_Image", "m_QFrame_Image", 6},
    {"m_QFrame_Aperture", nullptr, 7},
    {"m_QFrame_Position_Aperture", "m_QFrame_Aperture", 3},
    {"m_QFrame_Lenght", nullptr, 7},
    {"m_QFrame_Back_Focus", nullptr, 5},
    {"m_QFrame_Lenses", nullptr, 4},
    {"m_QFrame_Magnification", nullptr, 5},
    {"m_QFrame_Wave", nullptr, 5},
    {"m_QFrame_Mirrors", nullptr, 2},
    {"m_QFrame_Aspheres", nullptr, 2},
    {"m_QFrame_Path_of_Rays", nullptr, 2},
    {"m_QFrame_Telescop_Sight", nullptr, 5},
    {"m_QFrame_Telescop_Visible_Magnification", nullptr, 5},
    {"m_QFrame_Telescop_Diam_Input_Pupil", nullptr, 5},
    {"m_QFrame_Telescop_Mirrors", nullptr, 3},
    {"m_QFrame_Photo_Sight", nullptr, 5},
    {"m_QFrame_Photo_Back_Focus", nullptr, 5},
    {"m_QFrame_Photo_F_Number", nullptr, 4},
    {"m_QFrame_Micr_Line_Magnification", nullptr, 5},
    {"m_QFrame_Micr_Sight", nullptr, 5},
    {"m_QFrame_Micr_Aperture_Before", nullptr, 4},
};

// The widgets directly inside a group: inner groups count as one widget of
// the outer group; their own contents belong to them.
QList<QWidget*> inputsOf(QGroupBox* g)
{
    QList<QWidget*> out;
    // A recursive search would also return the inputs of inner groups, which stay disabled while
    // just the outer group is checked and would make allEnabled fail.
    for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isWindow() && !qobject_cast<QGroupBox*>(w))
            out << w;
    }
    return out;
}

// isEnabled gives the effective state, so a widget counts as disabled when an ancestor is
// disabled. An empty list passes for either value, which is why the caller compares the number of
// inputs first.
bool allEnabled(const QList<QWidget*>& ws, bool enabled)
{
    for (QWidget* w : ws) {
        if (w->isEnabled() != enabled)
            return false;
    }
    return true;
}

} // namespace

class DialogGroupsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test slot, so no check state carries over from one slot to the next. The
    // window must be exposed because the slots send real mouse clicks.
    void init()
    {
        m_dialog = std::make_unique<DQOSConverter>();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    void cleanup() { m_dialog.reset(); }

    void checkingEnablesInputs()
    {
        // Catches a group box added to the dialog without a row here; the loop alone would only
        // notice missing ones.
        QCOMPARE(m_dialog->findChildren<QGroupBox*>().size(), int(std::size(kGroups)));
        for (const Group& row : kGroups) {
            const QByteArray id = row.name;
            QGroupBox* g = find<QGroupBox>(m_dialog.get(), row.name);
            QVERIFY2(g, id);
            const QList<QWidget*> inputs = inputsOf(g);
            QVERIFY2(inputs.size() == row.inputs, id + ": " + QByteArray::number(inputs.size()) + " inputs");
            QVERIFY2(allEnabled(inputs, false), id + ": enabled before checking");

            if (row.outer) {
                QGroupBox* outer = find<QGroupBox>(m_dialog.get(), row.outer);
                QVERIFY2(!g->isEnabled(), id + ": usable inside an unchecked outer group");
                // A disabled group box ignores the mouse, so the inner box can be clicked only
                // after the outer one is checked.
                click(outer);
                QVERIFY2(outer->isChecked() && g->isEnabled(), id + ": outer group checked");
                QVERIFY2(allEnabled(inputs, false), id + ": enabled with only the outer group checked");
                click(g);
                QVERIFY2(g->isChecked() && allEnabled(inputs, true), id + ": both checked");
                click(outer); // unchecking the outer group disables the inner inputs again
                // The inner group keeps its own check mark while the outer one is off; just the
                // effective enabled state of its inputs changes.
                QVERIFY2(!outer->isChecked() && g->isChecked(), id);
                QVERIFY2(allEnabled(inputs, false), id + ": enabled with the outer group unchecked");
                outer->setChecked(true);
                click(g);
                QVERIFY2(!g->isChecked() && allEnabled(inputs, false), id + ": unchecked again");
                // Leaves both groups unchecked for the next row. m_QFrame_Front_Segment_Object
                // shares its outer group with the row before it and expects to start out disabled.
                outer->setChecked(false);
            } else {
                click(g);
                QVERIFY2(g->isChecked() && allEnabled(inputs, true), id + ": checked");
                click(g);
                QVERIFY2(!g->isChecked() && allEnabled(inputs, false), id + ": unchecked again");
            }
        }
    }

    // A group of radio buttons can be checked with none of them selected.
    void checkedGroupWithoutSelection()
    {
        QGroupBox* g = find<QGroupBox>(m_dialog.get(), "m_QFrame_Mirrors");
        click(g);
        QVERIFY(g->isChecked());
        for (const char* name : {"m_QButton_Mirrors_Yes", "m_QButton_Mirrors_No"}) {
            auto* b = find<QAbstractButton>(m_dialog.get(), name);
            QVERIFY(b->isEnabled() && !b->isChecked());
        }
    }

private:
    // Shows the group's page and clicks the check box in its title.
    void click(QGroupBox* g)
    {
        auto* tabs = find<QTabWidget>(m_dialog.get(), "tabWidget");
        // Climbs from the group to the tab page that contains it; indexOf gives -1 for anything
        // that is not a page. For m_QFrame_Size_Object the first two steps give -1 and the third,
        // Advance_search, gives 0.
        for (QWidget* w = g; w; w = w->parentWidget()) {
            const int index = tabs->indexOf(w);
            if (index >= 0) {
                tabs->setCurrentIndex(index);
                break;
            }
        }
        clickGroupCheckBox(g);
    }

    std::unique_ptr<DQOSConverter> m_dialog;
};

QTEST_MAIN(DialogGroupsTest)
#include "dialog_groups_test.moc"
