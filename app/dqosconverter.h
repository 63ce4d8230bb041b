#pragma once
// DQOSConverter: the search dialog.
//
// A modeless QDialog with four tabs (layout: DQOSConverterUi). The four
// search buttons run onChooseFolder(), the object and image kind radio
// buttons and the aperture measure run onChangeObIm(). The folder scan, the search run and the match tests of the
// four tabs are member operations because they read the dialog's inputs.

#include <QDialog>
#include <QString>
#include <QStringList>

#include "search/tabcriteria.h"

class DQOSConverterUi;

namespace vexa {
class OSystem;
}

class DQOSConverter : public QDialog {
  Q_OBJECT

 public:
  explicit DQOSConverter(QWidget* parent = nullptr);
  ~DQOSConverter() override;

 public slots:
  // Slot 0: asks for a folder, collects its project files and searches them
  // with the current tab's criteria.
  void onChooseFolder();
  // Slot 1: relabels the magnification group and the unit labels of tab 0
  // after the object/image kinds and the aperture measure.
  void onChangeObIm();

 private:
  // Appends the paths of all "*.vxp" files below folder, depth first, the
  // files of a folder before those of its subfolders.
  void collectFiles(const QString& folder, QStringList& files);
  // Loads and tests every file of the list on the current tab and fills the
  // tab's result box and progress bar.
  void searchFiles(const QStringList& files);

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

  DQOSConverterUi* m_Ui;  // owned; the widgets belong to the dialog
  QString m_LastFolder;   // start directory of the folder dialog
};
