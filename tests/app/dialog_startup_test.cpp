// app.startup: the program starts with and without "icon.ico" in its
// working directory; the dialog's meta-object, its search buttons and the
// end of the event loop when it is closed.
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "dialogtesthelpers.h"
#include "dqosconverter.h"

using dialogtest::find;
using vxptest::u8;

namespace {

// What the folder dialog looked like when it was cancelled.
struct SeenFolderDialog {
    // Stays false when no dialog was ever caught, so the test checks it before the other members,
    // which would then hold only their defaults.
    bool seen = false;
    QString title;
    bool dirsOnly = false;
    // The default differs from the expected Directory mode, so a value that was never filled in
    // cannot pass.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QWidget* parent = nullptr;
};

// Waits for the modal folder dialog that a click opens and cancels it.
void cancelFolderDialogWhenShown(SeenFolderDialog& seen)
{
    // The timer has no parent and outlives this function; its own handler frees it. The handler
    // keeps a reference to seen, so seen must live until the dialog has been caught.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The click that opens the dialog blocks in the dialog's own event loop, and this handler runs
    // inside that loop. While there is no active modal widget, or it is not a file dialog, the
    // cast gives null and the next tick, 10 ms later, tries again.
    QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!fd)
            return;
        // Everything is copied before reject(), because the dialog may be gone once the code that
        // opened it carries on.
        seen.seen = true;
        seen.title = fd->windowTitle();
        seen.dirsOnly = fd->testOption(QFileDialog::ShowDirsOnly);
        seen.mode = fd->fileMode();
        seen.parent = fd->parentWidget();
        fd->reject();
        timer->stop();
        // The timer is still emitting the signal that runs this lambda, so it is deleted later
        // from the event loop and not on the spot.
        timer->deleteLater();
    });
    timer->start();
}

} // namespace

// QTest finds the private slots through the meta-object and runs each as a test. A slot with a
// matching _data slot runs once for each row added there.
class DialogStartupTest : public QObject {
    Q_OBJECT

private slots:
    // The real program, started in an empty folder and in one with an icon,
    // comes up and keeps running (a sanitizer report would end it at once).
    void programStarts_data()
    {
        QTest::addColumn<bool>("withIcon");
        QTest::newRow("without icon.ico") << false;
        QTest::newRow("with icon.ico") << true;
    }
    void programStarts()
    {
        QFETCH(bool, withIcon);
        // Each row gets its own folder. It is declared before the process and so destroyed after
        // it, which keeps the working directory in place while the program runs.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (withIcon) {
            QImage icon(32, 32, QImage::Format_ARGB32);
            icon.fill(Qt::darkBlue);
            // Saving is checked because a failed write would turn this row into a second run
            // without an icon.
            QVERIFY(icon.save(dir.filePath("icon.ico"), "ICO"));
        }
        QProcess program;
        program.setWorkingDirectory(dir.path());
        // Standard error is merged in so that the failure message below also shows what the
        // program wrote there.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(VXP_GUI_PROGRAM), QStringList());
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
        // Here a timeout is the good result: the program must still be running after 3 seconds. An
        // exit or a crash before that makes this true and fails the row with the output read so
        // far.
        const bool ended = program.waitForFinished(3000);
        const QByteArray output = program.readAll();
        QVERIFY2(!ended, "ended early: " + output);
        // Nothing closes the window, so the program is killed, then waited for so that it has
        // ended before its folder is removed.
        program.kill();
        program.waitForFinished(10000);
    }

    void metaObject()
    {
        const QMetaObject& mo = DQOSConverter::staticMetaObject;
        QCOMPARE(QByteArray(mo.className()), QByteArray("DQOSConverter"));
        QCOMPARE(mo.superClass(), &QDialog::staticMetaObject);
        // methodCount() includes inherited methods; subtracting the offset leaves those the class
        // declares itself. The two slots are then read in declaration order, so swapping their
        // declarations would fail the test.
        QCOMPARE(mo.methodCount() - mo.methodOffset(), 2);
        const QMetaMethod slot0 = mo.method(mo.methodOffset());
        const QMetaMethod slot1 = mo.method(mo.methodOffset() + 1);
        QCOMPARE(slot0.methodSignature(), QByteArray("onChooseFolder()"));
        QCOMPARE(slot1.methodSignature(), QByteArray("onChangeObIm()"));
        for (const QMetaMethod& m : {slot0, slot1}) {
            QCOMPARE(m.methodType(), QMetaMethod::Slot);
            QCOMPARE(m.access(), QMetaMethod::Public);
            QCOMPARE(m.parameterCount(), 0);
        }
        QCOMPARE(mo.propertyCount() - mo.propertyOffset(), 0);
        QCOMPARE(mo.enumeratorCount() - mo.enumeratorOffset(), 0);
        QCOMPARE(mo.classInfoCount() - mo.classInfoOffset(), 0);

        DQOSConverter dialog;
        QObject* asObject = &dialog;
        // The cast starts from the base pointer and so relies on the meta-object, not on the
        // static type.
        QCOMPARE(qobject_cast<DQOSConverter*>(asObject), &dialog);
        QVERIFY(dialog.inherits("DQOSConverter"));
        QVERIFY(dialog.inherits("QDialog"));
        // A plain QDialog supplies the expected flags, so the check follows Qt's defaults instead
        // of a fixed value.
        QCOMPARE(dialog.windowFlags(), QDialog().windowFlags());
    }

    // Each tab's search button asks for a folder; cancelling changes nothing.
    void searchButtonsAskForAFolder_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("progress");
        // Tab 0 uses the bare object names and the later tabs add their index plus one, so tab 2
        // has the suffix _3.
        QTest::newRow("tab 0") << 0 << "m_PB_ChooseFolder"
                               << "m_TE_Files"
                               << "m_PB_Progress";
        QTest::newRow("tab 1") << 1 << "m_PB_ChooseFolder_2"
                               << "m_TE_Files_2"
                               << "m_PB_Progress_2";
        QTest::newRow("tab 2") << 2 << "m_PB_ChooseFolder_3"
                               << "m_TE_Files_3"
                               << "m_PB_Progress_3";
        QTest::newRow("tab 3") << 3 << "m_PB_ChooseFolder_4"
                               << "m_TE_Files_4"
                               << "m_PB_Progress_4";
    }
    void searchButtonsAskForAFolder()
    {
        QFETCH(int, tab);
        QFETCH(QString, button);
        QFETCH(QString, results);
        QFETCH(QString, progress);
        DQOSConverter dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        find<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(tab);

        SeenFolderDialog seen;
        // This must come before the click: mouseClick() does not return until the modal dialog has
        // been closed.
        cancelFolderDialogWhenShown(seen);
        QTest::mouseClick(find<QPushButton>(&dialog, button.toUtf8()), Qt::LeftButton);

        QVERIFY(seen.seen);
        QCOMPARE(seen.title, u8("Выберите папку для поиска"));
        QVERIFY(seen.dirsOnly);
        QCOMPARE(seen.mode, QFileDialog::Directory);
        QCOMPARE(seen.parent, &dialog);
        QVERIFY(find<QPlainTextEdit>(&dialog, results.toUtf8())->toPlainText().isEmpty());
        QCOMPARE(find<QProgressBar>(&dialog, progress.toUtf8())->value(), 0);
    }

    // The dialog is modeless; closing it, the last window, ends the event loop
    // with 0.
    void closingEndsTheEventLoop()
    {
        DQOSConverter dialog;
        dialog.show();
        QVERIFY(!dialog.isModal());
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The close is queued so that it happens inside exec(). The loop then ends only because
        // the last window has gone; if that did not quit the application, the test would hang
        // here.
        QTimer::singleShot(0, &dialog, &QWidget::close);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!dialog.isVisible());
    }
};

// Supplies a main() with a QApplication, which widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(DialogStartupTest)
#include "dialog_startup_test.moc"
