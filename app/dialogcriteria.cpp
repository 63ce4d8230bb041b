// DQOSConverter: the four match tests, which read the current state of
// their tab's widgets into a criteria record for the search layer.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "dqosconverter.h"
#include "dqosconverterui.h"
#include "search/match.h"

namespace {

// A bound field: its text as a number without locale (0 for anything that
// is no number, the empty text included), and whether it is empty.
search::Bound bound(const QLineEdit* edit) {
  const QString text = edit->text();
  return search::Bound{text == QString(), text.toDouble()};
}

search::Range range(const QLineEdit* min, const QLineEdit* max) { return search::Range{bound(min), bound(max)}; }

}  // namespace

search::AdvancedCriteria DQOSConverter::advancedCriteria() const {
  const DQOSConverterUi& ui = *m_Ui;
  search::AdvancedCriteria c;
  c.backFocusOn = ui.m_QFrame_Back_Focus->isChecked();
  c.backFocus = range(ui.m_QEdit_Min_Back_Focus, ui.m_QEdit_Max_Back_Focus);

  c.objectOn = ui.m_QFrame_Object->isChecked();
  c.objectNear = ui.m_QButton_Type_Object_Neighbor->isChecked();
  c.objectFar = ui.m_QButton_Type_Object_Distan->isChecked();
  c.objectSizeOn = ui.m_QFrame_Size_Object->isChecked();
  c.objectSize = range(ui.m_QEdit_Min_Size_Object, ui.m_QEdit_Max_Size_Object);
  c.frontSegmentOn = ui.m_QFrame_Front_Segment_Object->isChecked();
  c.frontSegment = range(ui.m_QEdit_Min_Front_Segment_Object, ui.m_QEdit_Max_Front_Segment_Object);

  c.imageOn = ui.m_QFrame_Image->isChecked();
  c.imageNear = ui.m_QButton_Type_Image_Neighbor->isChecked();
  c.imageFar = ui.m_QButton_Type_Image_Distant->isChecked();
  c.imageSizeOn = ui.m_QFrame_Size_Image->isChecked();
  c.imageSize = range(ui.m_QEdit_Min_Size_Image, ui.m_QEdit_Max_Size_Image);
  c.backSegmentOn = ui.m_QFrame_Rear_Segment_Image->isChecked();
  c.backSegmentMode = ui.comboBox_4->currentIndex();
  c.backSegment = range(ui.m_QEdit_Min_Size__Rear_Segment_Image, ui.m_QEdit_Max_Size__Rear_Segment_Image);

  c.apertureOn = ui.m_QFrame_Aperture->isChecked();
  c.apertureMode = ui.comboBox_3->currentIndex();
  c.aperture = range(ui.m_QEdit_Min_Aperture, ui.m_QEdit_Max_Aperture);
  c.stopPositionOn = ui.m_QFrame_Position_Aperture->isChecked();
  c.stopBefore = ui.m_QButton_Position_Aperture_Before->isChecked();
  c.stopInside = ui.m_QButton_Position_Aperture_Inside->isChecked();
  c.stopBehind = ui.m_QButton_Position_Aperture_Back->isChecked();

  c.telecentricOn = ui.m_QFrame_Path_of_Rays->isChecked();
  c.telecentricYes = ui.m_QButton_Path_of_Rays_Yes->isChecked();
  c.telecentricNo = ui.m_QButton_Path_of_Rays_No->isChecked();

  c.aspheresOn = ui.m_QFrame_Aspheres->isChecked();
  c.allowConic = ui.m_QCheckBox_Aspheres->isChecked();
  c.allowHigher = ui.m_QCheckBox_Aspheres_Top->isChecked();

  c.lengthOn = ui.m_QFrame_Lenght->isChecked();
  c.lengthToLastSurface = ui.radioButton_6->isChecked();
  c.lengthToImage = ui.radioButton_7->isChecked();
  c.length = range(ui.m_QEdit_Min_Lenght, ui.m_QEdit_Max_Lenght);

  c.lensesOn = ui.m_QFrame_Lenses->isChecked();
  c.lenses = range(ui.m_QEdit_Min_Lenses, ui.m_QEdit_Max_Lenses);

  c.mirrorsOn = ui.m_QFrame_Mirrors->isChecked();
  c.mirrorsYes = ui.m_QButton_Mirrors_Yes->isChecked();
  c.mirrorsNo = ui.m_QButton_Mirrors_No->isChecked();

  c.wavelengthsOn = ui.m_QFrame_Wave->isChecked();
  c.wavelengths = range(ui.m_QEdit_Min_Wave, ui.m_QEdit_Max_Wave);

  c.magnificationOn = ui.m_QFrame_Magnification->isChecked();
  c.magnification = range(ui.m_QEdit_Min_Magnification, ui.m_QEdit_Max_Magnification);
  return c;
}

search::TelescopeCriteria DQOSConverter::telescopeCriteria() const {
  const DQOSConverterUi& ui = *m_Ui;
  search::TelescopeCriteria c;
  c.magnificationOn = ui.m_QFrame_Telescop_Visible_Magnification->isChecked();
  c.magnification = range(ui.m_QEdit_Min_Size_Visible_Magnification, ui.m_QEdit_Max_Size_Visible_Magnification);
  c.pupilOn = ui.m_QFrame_Telescop_Diam_Input_Pupil->isChecked();
  c.pupil = range(ui.m_QEdit_Min_Size_Telescop_Diam_Input_Pupil, ui.m_QEdit_Max_Size_Telescop_Diam_Input_Pupil);
  c.typeOn = ui.m_QFrame_Telescop_Mirrors->isChecked();
  c.typeMirror = ui.m_QButton_Type_Mirror->isChecked();
  c.typeMirrorLens = ui.m_QButton_Type_Mirror_Lens->isChecked();
  c.typeLens = ui.m_QButton_Type_Lens->isChecked();
  c.fieldOn = ui.m_QFrame_Telescop_Sight->isChecked();
  c.field = range(ui.m_QEdit_Min_Size_Telescop_Sight, ui.m_QEdit_Max_Size_Telescop_Sight);
  return c;
}

search::PhotoCriteria DQOSConverter::photoCriteria() const {
  const DQOSConverterUi& ui = *m_Ui;
  search::PhotoCriteria c;
  c.backFocusOn = ui.m_QFrame_Photo_Back_Focus->isChecked();
  c.backFocus = range(ui.m_QEdit_Min_Front_Photo_Back_Focus, ui.m_QEdit_Max_Photo_Back_Focus);
  c.fNumberOn = ui.m_QFrame_Photo_F_Number->isChecked();
  c.fNumber = range(ui.m_QEdit_Min_Photo_F_Number, ui.m_QEdit_Max_Photo_F_Number);
  c.fieldOn = ui.m_QFrame_Photo_Sight->isChecked();
  c.field = range(ui.m_QEdit_Min_Size_Photo_Sight, ui.m_QEdit_Max_Size_Photo_Sight);
  return c;
}

search::MicroCriteria DQOSConverter::microCriteria() const {
  const DQOSConverterUi& ui = *m_Ui;
  search::MicroCriteria c;
  c.magnificationOn = ui.m_QFrame_Micr_Line_Magnification->isChecked();
  c.magnification = range(ui.m_QEdit_Min_Micr_Line_Magnification, ui.m_QEdit_Max_Micr_Line_Magnification);
  c.fieldOn = ui.m_QFrame_Micr_Sight->isChecked();
  c.field = range(ui.m_QEdit_Min_Micr_Sight, ui.m_QEdit_Max_Micr_Sight);
  c.apertureOn = ui.m_QFrame_Micr_Aperture_Before->isChecked();
  c.aperture = range(ui.m_QEdit_Min_Micr_Aperture_Before, ui.m_QEdit_Max_Micr_Aperture_Before);
  return c;
}

bool DQOSConverter::matchAdvanced(const vexa::OSystem& system) const {
  return search::matchAdvanced(advancedCriteria(), system);
}

bool DQOSConverter::matchTelescope(const vexa::OSystem& system) const {
  return search::matchTelescope(telescopeCriteria(), system);
}

bool DQOSConverter::matchPhoto(const vexa::OSystem& system) const {
  return search::matchPhoto(photoCriteria(), system);
}

bool DQOSConverter::matchMicro(const vexa::OSystem& system) const {
  return search::matchMicro(microCriteria(), system);
}
