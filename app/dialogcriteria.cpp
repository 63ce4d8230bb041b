// DQOSConverter: the criteria records of the four tabs, read from their
// widgets, and the four match tests on them. A criterion is on when its
// checkable group box is checked; nested groups keep their own check state.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <initializer_list>
#include <optional>
#include <utility>

#include "dqosconverter.h"
#include "dqosconverterui.h"
#include "rangefields.h"
#include "search/match.h"

namespace {

// A bound field: empty, or its text as a number ("." or "," as the decimal
// point). The search starts only once every switched-on field holds a
// number, so no text reaches here as a bound of 0.
search::Bound bound(const QLineEdit* edit)
{
    const FieldValue field = readField(edit->text());
    if (field.empty)
        return std::nullopt;
    return field.value;
}

search::Range range(const QLineEdit* min, const QLineEdit* max)
{
    return search::Range{bound(min), bound(max)};
}

// The range of a group's "от" and "до" fields when the group is checked.
std::optional<search::Range> rangeIf(const QGroupBox* group, const QLineEdit* min, const QLineEdit* max)
{
    if (!group->isChecked())
        return std::nullopt;
    return range(min, max);
}

// The value of the selected one of a group's radio buttons; `none` when no
// button is selected (a button group starts so until the user picks one).
template <class Kind>
Kind selected(std::initializer_list<std::pair<const QRadioButton*, Kind>> buttons, Kind none)
{
    for (const auto& [button, kind] : buttons) {
        if (button->isChecked())
            return kind;
    }
    return none;
}

// The value of a group's radio buttons when the group is checked.
template <class Kind>
std::optional<Kind> selectedIf(const QGroupBox* group,
                               std::initializer_list<std::pair<const QRadioButton*, Kind>> buttons, Kind none)
{
    if (!group->isChecked())
        return std::nullopt;
    return selected(buttons, none);
}

} // namespace

search::AdvancedCriteria DQOSConverter::advancedCriteria() const
{
    using namespace search;
    const DQOSConverterUi& ui = *m_Ui;
    AdvancedCriteria c;
    c.backFocus = rangeIf(ui.m_QFrame_Back_Focus, ui.m_QEdit_Min_Back_Focus, ui.m_QEdit_Max_Back_Focus);

    // "ближний" starts selected, so one of the two always is.
    c.object = selectedIf(ui.m_QFrame_Object,
                          {{ui.m_QButton_Type_Object_Neighbor, Distance::Near},
                           {ui.m_QButton_Type_Object_Distan, Distance::Far}},
                          Distance::Near);
    // Size in mm, or degrees when far.
    c.objectSize = rangeIf(ui.m_QFrame_Size_Object, ui.m_QEdit_Min_Size_Object, ui.m_QEdit_Max_Size_Object);
    c.frontSegment = rangeIf(ui.m_QFrame_Front_Segment_Object, ui.m_QEdit_Min_Front_Segment_Object,
                             ui.m_QEdit_Max_Front_Segment_Object);

    c.image = selectedIf(ui.m_QFrame_Image,
                         {{ui.m_QButton_Type_Image_Neighbor, Distance::Near},
                          {ui.m_QButton_Type_Image_Distant, Distance::Far}},
                         Distance::Near);
    c.imageSize = rangeIf(ui.m_QFrame_Size_Image, ui.m_QEdit_Min_Size_Image, ui.m_QEdit_Max_Size_Image);
    if (ui.m_QFrame_Rear_Segment_Image->isChecked()) {
        // comboBox_4: 0 "От поверхности / зрачка", 1 "От плоскости Гаусса".
        const BackSegmentFrom from =
            ui.comboBox_4->currentIndex() == 0 ? BackSegmentFrom::Surface : BackSegmentFrom::Gauss;
        c.backSegment = KindRange<BackSegmentFrom>{
            from, range(ui.m_QEdit_Min_Size__Rear_Segment_Image, ui.m_QEdit_Max_Size__Rear_Segment_Image)};
    }

    if (ui.m_QFrame_Aperture->isChecked()) {
        // comboBox_3: 0 "Диаметр диафрагмы", 1 "Задняя апертура", 2 "Передняя апертура".
        const int index = ui.comboBox_3->currentIndex();
        const ApertureMode mode = index == 1   ? ApertureMode::Back
                                  : index == 2 ? ApertureMode::Front
                                               : ApertureMode::Diameter;
        c.aperture = KindRange<ApertureMode>{mode, range(ui.m_QEdit_Min_Aperture, ui.m_QEdit_Max_Aperture)};
    }
    // "Перед ОС", "Внутри ОС", "Сзади ОС".
    c.stopPosition = selectedIf(ui.m_QFrame_Position_Aperture,
                                {{ui.m_QButton_Position_Aperture_Before, AperturePosition::Before},
                                 {ui.m_QButton_Position_Aperture_Inside, AperturePosition::Inside},
                                 {ui.m_QButton_Position_Aperture_Back, AperturePosition::Behind}},
                                AperturePosition::Unselected);

    c.telecentric =
        selectedIf(ui.m_QFrame_Path_of_Rays,
                   {{ui.m_QButton_Path_of_Rays_Yes, Answer::Yes}, {ui.m_QButton_Path_of_Rays_No, Answer::No}},
                   Answer::Unselected);

    if (ui.m_QFrame_Aspheres->isChecked()) {
        // "асферика 2-го порядка" and "асферика высшего порядка".
        const bool conic = ui.m_QCheckBox_Aspheres->isChecked();
        const bool higher = ui.m_QCheckBox_Aspheres_Top->isChecked();
        c.aspheres = conic && higher ? AllowedAspheres::Any
                     : conic         ? AllowedAspheres::Conic
                     : higher        ? AllowedAspheres::Higher
                                     : AllowedAspheres::None;
    }

    if (ui.m_QFrame_Lenght->isChecked()) {
        // radioButton_6 from the first surface to the last, radioButton_7 to the image.
        const LengthSpan span =
            selected({{ui.radioButton_6, LengthSpan::ToLastSurface}, {ui.radioButton_7, LengthSpan::ToImage}},
                     LengthSpan::Unselected);
        c.length = KindRange<LengthSpan>{span, range(ui.m_QEdit_Min_Lenght, ui.m_QEdit_Max_Lenght)};
    }

    c.lenses = rangeIf(ui.m_QFrame_Lenses, ui.m_QEdit_Min_Lenses, ui.m_QEdit_Max_Lenses);
    c.mirrors = selectedIf(ui.m_QFrame_Mirrors,
                           {{ui.m_QButton_Mirrors_Yes, Answer::Yes}, {ui.m_QButton_Mirrors_No, Answer::No}},
                           Answer::Unselected);
    c.wavelengths = rangeIf(ui.m_QFrame_Wave, ui.m_QEdit_Min_Wave, ui.m_QEdit_Max_Wave);
    c.magnification =
        rangeIf(ui.m_QFrame_Magnification, ui.m_QEdit_Min_Magnification, ui.m_QEdit_Max_Magnification);
    return c;
}

search::TelescopeCriteria DQOSConverter::telescopeCriteria() const
{
    using namespace search;
    const DQOSConverterUi& ui = *m_Ui;
    TelescopeCriteria c;
    c.magnification =
        rangeIf(ui.m_QFrame_Telescop_Visible_Magnification, ui.m_QEdit_Min_Size_Visible_Magnification,
                ui.m_QEdit_Max_Size_Visible_Magnification);
    c.pupil = rangeIf(ui.m_QFrame_Telescop_Diam_Input_Pupil, ui.m_QEdit_Min_Size_Telescop_Diam_Input_Pupil,
                      ui.m_QEdit_Max_Size_Telescop_Diam_Input_Pupil);
    // "Зеркальный", "Зеркально-линзовый", "Линзовый".
    c.type = selectedIf(ui.m_QFrame_Telescop_Mirrors,
                        {{ui.m_QButton_Type_Mirror, TelescopeType::Mirror},
                         {ui.m_QButton_Type_Mirror_Lens, TelescopeType::MirrorLens},
                         {ui.m_QButton_Type_Lens, TelescopeType::Lens}},
                        TelescopeType::Unselected);
    c.field = rangeIf(ui.m_QFrame_Telescop_Sight, ui.m_QEdit_Min_Size_Telescop_Sight,
                      ui.m_QEdit_Max_Size_Telescop_Sight);
    return c;
}

search::PhotoCriteria DQOSConverter::photoCriteria() const
{
    const DQOSConverterUi& ui = *m_Ui;
    search::PhotoCriteria c;
    c.backFocus = rangeIf(ui.m_QFrame_Photo_Back_Focus, ui.m_QEdit_Min_Front_Photo_Back_Focus,
                          ui.m_QEdit_Max_Photo_Back_Focus);
    c.fNumber =
        rangeIf(ui.m_QFrame_Photo_F_Number, ui.m_QEdit_Min_Photo_F_Number, ui.m_QEdit_Max_Photo_F_Number);
    c.field =
        rangeIf(ui.m_QFrame_Photo_Sight, ui.m_QEdit_Min_Size_Photo_Sight, ui.m_QEdit_Max_Size_Photo_Sight);
    return c;
}

search::MicroCriteria DQOSConverter::microCriteria() const
{
    const DQOSConverterUi& ui = *m_Ui;
    search::MicroCriteria c;
    c.magnification = rangeIf(ui.m_QFrame_Micr_Line_Magnification, ui.m_QEdit_Min_Micr_Line_Magnification,
                              ui.m_QEdit_Max_Micr_Line_Magnification);
    c.field = rangeIf(ui.m_QFrame_Micr_Sight, ui.m_QEdit_Min_Micr_Sight, ui.m_QEdit_Max_Micr_Sight);
    c.aperture = rangeIf(ui.m_QFrame_Micr_Aperture_Before, ui.m_QEdit_Min_Micr_Aperture_Before,
                         ui.m_QEdit_Max_Micr_Aperture_Before);
    return c;
}

search::Criteria DQOSConverter::tabCriteria(int tab) const
{
    switch (tab) {
        case 1:
            return telescopeCriteria();
        case 2:
            return photoCriteria();
        case 3:
            return microCriteria();
        default:
            return advancedCriteria();
    }
}

bool DQOSConverter::matchAdvanced(const vexa::OSystem& system) const
{
    return search::matchAdvanced(advancedCriteria(), system);
}

bool DQOSConverter::matchTelescope(const vexa::OSystem& system) const
{
    return search::matchTelescope(telescopeCriteria(), system);
}

bool DQOSConverter::matchPhoto(const vexa::OSystem& system) const
{
    return search::matchPhoto(photoCriteria(), system);
}

bool DQOSConverter::matchMicro(const vexa::OSystem& system) const
{
    return search::matchMicro(microCriteria(), system);
}
