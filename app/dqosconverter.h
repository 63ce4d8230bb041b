#pragma once
// DQOSConverter: the search dialog.
//
// A modeless QDialog with four tabs (layout: DQOSConverterUi). The four
// search buttons run onChooseFolder(), the object and image kind radio
// buttons and the aperture measure run onChangeObIm(). A search runs on
// threads of its own (TabRun) with the tab's criteria as they were when it
// started; meanwhile the dialog stays usable, the running tab's button
// (or Esc) stops it and the other tabs' buttons wait.

#include <QDialog>
#include <QString>

#include <memory>

#include "fileactions.h"
#include "run/filesearch.h"

#include "search/tabcriteria.h"

class DQOSConverterUi;
class TabRun;
struct ResultLink;

namespace vexa {
class OSystem;
}

class DQOSConverter : public QDialog {
    Q_OBJECT

public:
    explicit DQOSConverter(QWidget* parent = nullptr);
    ~DQOSConverter() override;

public slots:
    // Slot 0: asks for a folder and starts searching it with the current
    // tab's criteria; while that tab's search runs, stops it.
    void onChooseFolder();
    // Slot 1: relabels the magnification group and the unit labels of tab 0
    // after the object/image kinds and the aperture measure.
    void onChangeObIm();

public:
    // Where "Показать в папке" opens a folder: the desktop's file manager
    // unless a test gives its own.
    void setUrlOpener(UrlOpener openUrl) { m_openUrl = std::move(openUrl); }

    // Closing the window stops a run first (QDialog's close and Esc end
    // here). Not declared a slot again: the meta-object keeps its two.
    void done(int result) override;

protected:
    // Esc stops a run instead of closing the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Starts searching folder on tab `tab` (0 to 3) and shows that the tab
    // runs (dialogsearch.cpp).
    void startSearch(int tab, const QString& folder);
    // Whether the switched-on groups of tab `tab` hold numbers that can match;
    // if not, the fields at fault are marked and the tab's box names their
    // groups (dialogsearch.cpp).
    bool fieldsReady(int tab);
    // A window of its own for the design of a result line (designwindow.h).
    void showDesign(const ResultLink& link);
    // Back to idle once the run's text is all shown.
    void searchDone();
    // The test of tab 0 to 3 with its criteria as the widgets hold them now,
    // copied so that later edits do not reach the running search.
    run::NotingTest tabTest(int tab) const;

    // The match tests of tabs 0 to 3 (dialogcriteria.cpp): whether the system
    // meets every criterion switched on in that tab, as its widgets read at
    // the moment of the call. The search run reads the criteria once instead.
    bool matchAdvanced(const vexa::OSystem& system) const;
    bool matchTelescope(const vexa::OSystem& system) const;
    bool matchPhoto(const vexa::OSystem& system) const;
    bool matchMicro(const vexa::OSystem& system) const;
    // Each tab's criteria as its widgets hold them now.
    search::AdvancedCriteria advancedCriteria() const;
    search::TelescopeCriteria telescopeCriteria() const;
    search::PhotoCriteria photoCriteria() const;
    search::MicroCriteria microCriteria() const;
    // The criteria of tab 0 to 3 as its widgets hold them now.
    search::Criteria tabCriteria(int tab) const;

    // The widgets' pointers; the widgets themselves belong to the dialog.
    const std::unique_ptr<DQOSConverterUi> m_Ui;
    QString m_LastFolder;          // start directory of the folder dialog
    std::unique_ptr<TabRun> m_run; // the last search; ended before the widgets go
    int m_runTab = -1;
    QString m_runFolder;
    QString m_searchButtonText; // the buttons' own text, back after a run
    // While a run goes on, the tab widget's layout requests wait until its
    // end (dialogsearch.cpp).
    std::unique_ptr<QObject> m_layoutHold;
    UrlOpener m_openUrl = desktopOpener();
};
