#pragma once

// What the search dialog's tabs hold at the moment of a search: one record
// per tab, with each criterion group's check state, each range and each radio
// button, check box and combo index. Every group starts off; the defaults are
// the dialog's initial state.

namespace search {

// One line edit of a range. `value` is the text read as a number without
// locale: 0 for empty or non-numeric text. Whether the text is empty is kept
// apart, since optional bounds apply only to a filled field.
struct Bound {
    bool empty = true;
    double value = 0.0;

    // A filled field holding this number.
    static constexpr Bound of(double v) { return Bound{false, v}; }
};

// The "от" (min) and "до" (max) fields of a criterion.
struct Range {
    Bound min, max;
};

// Tab 1, "Телескопическая система".
struct TelescopeCriteria {
    bool magnificationOn = false;  // m_QFrame_Telescop_Visible_Magnification
    Range magnification;           // m_QEdit_Min/Max_Size_Visible_Magnification; signed
    bool pupilOn = false;          // m_QFrame_Telescop_Diam_Input_Pupil
    Range pupil;                   // m_QEdit_Min/Max_Size_Telescop_Diam_Input_Pupil, mm
    bool typeOn = false;           // m_QFrame_Telescop_Mirrors
    bool typeMirror = false;       // m_QButton_Type_Mirror, "Зеркальный"
    bool typeMirrorLens = false;   // m_QButton_Type_Mirror_Lens, "Зеркально-линзовый"
    bool typeLens = false;         // m_QButton_Type_Lens, "Линзовый"
    bool fieldOn = false;          // m_QFrame_Telescop_Sight
    Range field;                   // m_QEdit_Min/Max_Size_Telescop_Sight, full angle 2w, degrees
};

// Tab 2, "Фотографический объектив".
struct PhotoCriteria {
    bool backFocusOn = false;  // m_QFrame_Photo_Back_Focus
    Range backFocus;           // m_QEdit_Min_Front_Photo_Back_Focus, m_QEdit_Max_Photo_Back_Focus, mm
    bool fNumberOn = false;    // m_QFrame_Photo_F_Number
    Range fNumber;             // m_QEdit_Min/Max_Photo_F_Number
    bool fieldOn = false;      // m_QFrame_Photo_Sight
    Range field;               // m_QEdit_Min/Max_Size_Photo_Sight, full angle 2w, degrees
};

// Tab 3, "Объектив микроскопа/репродукционная система".
struct MicroCriteria {
    bool magnificationOn = false;  // m_QFrame_Micr_Line_Magnification
    Range magnification;           // m_QEdit_Min/Max_Micr_Line_Magnification; signed
    bool fieldOn = false;          // m_QFrame_Micr_Sight
    Range field;                   // m_QEdit_Min/Max_Micr_Sight, full object field 2y, mm
    bool apertureOn = false;       // m_QFrame_Micr_Aperture_Before
    Range aperture;                // m_QEdit_Min/Max_Micr_Aperture_Before, n sin(sigma)
};

// Tab 0, "Расширенный поиск". Nested groups keep their own check state.
struct AdvancedCriteria {
    bool backFocusOn = false;     // m_QFrame_Back_Focus
    Range backFocus;              // m_QEdit_Min/Max_Back_Focus, mm

    bool objectOn = false;        // m_QFrame_Object
    bool objectNear = true;       // m_QButton_Type_Object_Neighbor, "ближний"
    bool objectFar = false;       // m_QButton_Type_Object_Distan, "дальний"
    bool objectSizeOn = false;    // m_QFrame_Size_Object, inside m_QFrame_Object
    Range objectSize;             // m_QEdit_Min/Max_Size_Object: mm, or degrees when far
    bool frontSegmentOn = false;  // m_QFrame_Front_Segment_Object, inside m_QFrame_Object
    Range frontSegment;           // m_QEdit_Min/Max_Front_Segment_Object, mm

    bool imageOn = false;         // m_QFrame_Image
    bool imageNear = true;        // m_QButton_Type_Image_Neighbor
    bool imageFar = false;        // m_QButton_Type_Image_Distant
    bool imageSizeOn = false;     // m_QFrame_Size_Image, inside m_QFrame_Image
    Range imageSize;              // m_QEdit_Min/Max_Size_Image: mm, or degrees when far
    bool backSegmentOn = false;   // m_QFrame_Rear_Segment_Image, inside m_QFrame_Image
    // comboBox_4: 0 "От поверхности / зрачка", 1 "От плоскости Гаусса".
    int backSegmentMode = 1;
    Range backSegment;            // m_QEdit_Min/Max_Size__Rear_Segment_Image, mm

    bool apertureOn = false;      // m_QFrame_Aperture
    // comboBox_3: 0 "Диаметр диафрагмы" (kind 'd'), 1 "Задняя апертура" ('z'),
    // 2 "Передняя апертура" ('p').
    int apertureMode = 0;
    Range aperture;               // m_QEdit_Min/Max_Aperture
    bool stopPositionOn = false;  // m_QFrame_Position_Aperture, inside m_QFrame_Aperture
    bool stopBefore = false;      // m_QButton_Position_Aperture_Before, "Перед ОС"
    bool stopInside = false;      // m_QButton_Position_Aperture_Inside, "Внутри ОС"
    bool stopBehind = false;      // m_QButton_Position_Aperture_Back, "Сзади ОС"

    bool telecentricOn = false;   // m_QFrame_Path_of_Rays
    bool telecentricYes = false;  // m_QButton_Path_of_Rays_Yes, "Да"
    bool telecentricNo = false;   // m_QButton_Path_of_Rays_No, "Нет"

    bool aspheresOn = false;      // m_QFrame_Aspheres
    bool allowConic = false;      // m_QCheckBox_Aspheres, "асферика 2-го порядка"
    bool allowHigher = false;     // m_QCheckBox_Aspheres_Top, "асферика высшего порядка"

    bool lengthOn = false;             // m_QFrame_Lenght
    bool lengthToLastSurface = false;  // radioButton_6, first to last surface
    bool lengthToImage = false;        // radioButton_7, first surface to image
    Range length;                      // m_QEdit_Min/Max_Lenght, mm

    bool lensesOn = false;        // m_QFrame_Lenses
    Range lenses;                 // m_QEdit_Min/Max_Lenses

    bool mirrorsOn = false;       // m_QFrame_Mirrors
    bool mirrorsYes = false;      // m_QButton_Mirrors_Yes, "Да"
    bool mirrorsNo = false;       // m_QButton_Mirrors_No, "Нет"

    bool wavelengthsOn = false;   // m_QFrame_Wave
    Range wavelengths;            // m_QEdit_Min/Max_Wave, micrometres

    bool magnificationOn = false; // m_QFrame_Magnification
    Range magnification;          // m_QEdit_Min/Max_Magnification, compared with |m|
};

} // namespace search
