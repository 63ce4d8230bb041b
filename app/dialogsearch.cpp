// DQOSConverter: the folder scan and the search run. Both come from the run
// library that the command line shares, so that the two give the same lines
// in the same order; here they only feed the current tab's widgets.
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>

#include "dqosconverter.h"
#include "dqosconverterui.h"
#include "resultboxwriter.h"
#include "run/filescan.h"
#include "run/filesearch.h"
#include "search/match.h"
#include "search/verdict.h"

void DQOSConverter::collectFiles(const QString& folder, QStringList& files) { run::collectFiles(folder, files); }

void DQOSConverter::searchFiles(const QStringList& files) {
  const DQOSConverterUi& ui = *m_Ui;
  struct Tab {
    QPlainTextEdit* box;
    QProgressBar* bar;
  };
  const Tab tabs[] = {
      {ui.m_TE_Files, ui.m_PB_Progress},
      {ui.m_TE_Files_2, ui.m_PB_Progress_2},
      {ui.m_TE_Files_3, ui.m_PB_Progress_3},
      {ui.m_TE_Files_4, ui.m_PB_Progress_4},
  };
  // No events are processed during the run, so the tab whose button was
  // pressed stays current throughout and its widgets keep their state.
  const int current = ui.tabWidget->currentIndex();
  if (current < 0 || current >= 4) return;  // no such tab: no test and nothing to show
  const Tab& tab = tabs[current];

  tab.bar->setMaximum(static_cast<int>(files.size()));
  tab.bar->setValue(0);

  // The tab's criteria, read once: every file is tested against the same record.
  const run::SystemTest test = [criteria = tabCriteria(current)](const vexa::OSystem& system) {
    search::Verdict v;
    v.matched = search::match(criteria, system);
    return v;
  };
  ResultBoxWriter box(tab.box);
  // One worker: the dialog does not search on several cores yet.
  run::searchFiles(files, test, 1, [&](int index, const run::FileResult& result) {
    if (result.outcome == run::FileOutcome::NotCoaxial) return;  // skipped without a trace
    box.show(run::resultLine(result));
    tab.bar->setValue(index + 1);
  });
}
