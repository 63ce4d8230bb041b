// DQOSConverterUi: tab 0, "Расширенный поиск".
#include "dqosconverterui.h"

#include "dqosconverterui_p.h"

using namespace dqosui;

void DQOSConverterUi::setupTab0()
{
    Advance_search = new QWidget();
    Advance_search->setObjectName(QString::fromUtf8("Advance_search"));
    gridLayout_2 = grid(Advance_search, "gridLayout_2");
    QWidget* page = Advance_search;

    // --- m_QFrame_Object: kind row, object size, front segment, spacer.
    m_QFrame_Object = criterionGroup(page, "m_QFrame_Object");
    setPolicy(m_QFrame_Object, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    gridLayout_24 = grid(m_QFrame_Object, "gridLayout_24");
    horizontalLayout_5 = new QHBoxLayout();
    horizontalLayout_5->setObjectName(QString::fromUtf8("horizontalLayout_5"));
    label_15 = make<QLabel>(m_QFrame_Object, "label_15");
    horizontalLayout_5->addWidget(label_15);
    m_QButton_Type_Object_Neighbor = make<QRadioButton>(m_QFrame_Object, "m_QButton_Type_Object_Neighbor");
    m_QButton_Type_Object_Neighbor->setChecked(true);
    horizontalLayout_5->addWidget(m_QButton_Type_Object_Neighbor);
    m_QButton_Type_Object_Distan = make<QRadioButton>(m_QFrame_Object, "m_QButton_Type_Object_Distan");
    horizontalLayout_5->addWidget(m_QButton_Type_Object_Distan);
    gridLayout_24->addLayout(horizontalLayout_5, 0, 0, 1, 1);

    m_QFrame_Size_Object = criterionGroup(m_QFrame_Object, "m_QFrame_Size_Object");
    gridLayout_25 = grid(m_QFrame_Size_Object, "gridLayout_25");
    addRangeRow(m_QFrame_Size_Object, gridLayout_25, 0,
                {label_69, "label_69", m_QEdit_Min_Size_Object, "m_QEdit_Min_Size_Object", label_68,
                 "label_68", m_QEdit_Max_Size_Object, "m_QEdit_Max_Size_Object", &m_QLabel_Size_Object,
                 "m_QLabel_Size_Object"});
    gridLayout_24->addWidget(m_QFrame_Size_Object, 1, 0, 1, 1);

    m_QFrame_Front_Segment_Object = criterionGroup(m_QFrame_Object, "m_QFrame_Front_Segment_Object");
    gridLayout_26 = grid(m_QFrame_Front_Segment_Object, "gridLayout_26");
    addRangeRow(m_QFrame_Front_Segment_Object, gridLayout_26, 0,
                {label_70, "label_70", m_QEdit_Min_Front_Segment_Object, "m_QEdit_Min_Front_Segment_Object",
                 label_71, "label_71", m_QEdit_Max_Front_Segment_Object, "m_QEdit_Max_Front_Segment_Object",
                 &m_QLabel_Front_Segment_Object, "m_QLabel_Front_Segment_Object"});
    gridLayout_24->addWidget(m_QFrame_Front_Segment_Object, 2, 0, 1, 1);

    verticalSpacer = dqosui::verticalSpacer(20, 40);
    gridLayout_24->addItem(verticalSpacer, 3, 0, 1, 1);

    gridLayout_2->addWidget(m_QFrame_Object, 0, 0, 3, 1);

    // --- m_QFrame_Image: kind row, image size, rear segment.
    m_QFrame_Image = criterionGroup(page, "m_QFrame_Image");
    setPolicy(m_QFrame_Image, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    gridLayout_21 = grid(m_QFrame_Image, "gridLayout_21");
    horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setObjectName(QString::fromUtf8("horizontalLayout_4"));
    label_14 = make<QLabel>(m_QFrame_Image, "label_14");
    horizontalLayout_4->addWidget(label_14);
    m_QButton_Type_Image_Neighbor = make<QRadioButton>(m_QFrame_Image, "m_QButton_Type_Image_Neighbor");
    m_QButton_Type_Image_Neighbor->setChecked(true);
    horizontalLayout_4->addWidget(m_QButton_Type_Image_Neighbor);
    m_QButton_Type_Image_Distant = make<QRadioButton>(m_QFrame_Image, "m_QButton_Type_Image_Distant");
    horizontalLayout_4->addWidget(m_QButton_Type_Image_Distant);
    gridLayout_21->addLayout(horizontalLayout_4, 0, 0, 1, 1);

    m_QFrame_Size_Image = criterionGroup(m_QFrame_Image, "m_QFrame_Size_Image");
    gridLayout_22 = grid(m_QFrame_Size_Image, "gridLayout_22");
    addRangeRow(m_QFrame_Size_Image, gridLayout_22, 0,
                {label_65, "label_65", m_QEdit_Min_Size_Image, "m_QEdit_Min_Size_Image", label_64, "label_64",
                 m_QEdit_Max_Size_Image, "m_QEdit_Max_Size_Image", &m_QLabel_Size_Image,
                 "m_QLabel_Size_Image"});
    gridLayout_21->addWidget(m_QFrame_Size_Image, 1, 0, 1, 1);

    m_QFrame_Rear_Segment_Image = criterionGroup(m_QFrame_Image, "m_QFrame_Rear_Segment_Image");
    gridLayout_23 = grid(m_QFrame_Rear_Segment_Image, "gridLayout_23");
    comboBox_4 = make<QComboBox>(m_QFrame_Rear_Segment_Image, "comboBox_4");
    gridLayout_23->addWidget(comboBox_4, 0, 0, 1, 5);
    addRangeRow(m_QFrame_Rear_Segment_Image, gridLayout_23, 1,
                {label_66, "label_66", m_QEdit_Min_Size__Rear_Segment_Image,
                 "m_QEdit_Min_Size__Rear_Segment_Image", label_67, "label_67",
                 m_QEdit_Max_Size__Rear_Segment_Image, "m_QEdit_Max_Size__Rear_Segment_Image",
                 &m_QLabel_Rear_Segment_Image, "m_QLabel_Rear_Segment_Image"});
    gridLayout_21->addWidget(m_QFrame_Rear_Segment_Image, 2, 0, 1, 1);

    gridLayout_2->addWidget(m_QFrame_Image, 0, 1, 3, 1);

    // --- Search button, caption and result box on the right.
    m_PB_ChooseFolder = make<QPushButton>(page, "m_PB_ChooseFolder");
    m_PB_ChooseFolder->setEnabled(true);
    setPolicy(m_PB_ChooseFolder, QSizePolicy::Expanding, QSizePolicy::Fixed, 5);
    gridLayout_2->addWidget(m_PB_ChooseFolder, 0, 2, 1, 2);

    label_8 = caption(page, "label_8");
    gridLayout_2->addWidget(label_8, 1, 2, 1, 2);

    m_TE_Files = make<QPlainTextEdit>(page, "m_TE_Files");
    setPolicy(m_TE_Files, QSizePolicy::Expanding, QSizePolicy::Ignored, 5);
    gridLayout_2->addWidget(m_TE_Files, 2, 2, 7, 2);

    // --- m_QFrame_Aperture: measure, range, stop position.
    m_QFrame_Aperture = criterionGroup(page, "m_QFrame_Aperture");
    setPolicy(m_QFrame_Aperture, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    gridLayout_19 = grid(m_QFrame_Aperture, "gridLayout_19");
    comboBox_3 = make<QComboBox>(m_QFrame_Aperture, "comboBox_3");
    comboBox_3->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    gridLayout_19->addWidget(comboBox_3, 0, 0, 1, 6);
    addRangeRow(m_QFrame_Aperture, gridLayout_19, 1,
                {label_46, "label_46", m_QEdit_Min_Aperture, "m_QEdit_Min_Aperture", label_63, "label_63",
                 m_QEdit_Max_Aperture, "m_QEdit_Max_Aperture", &m_QLabel_Aperture, "m_QLabel_Aperture"});
    m_QLabel_Size_Image_3 = make<QLabel>(m_QFrame_Aperture, "m_QLabel_Size_Image_3");
    gridLayout_19->addWidget(m_QLabel_Size_Image_3, 1, 5, 1, 1);

    m_QFrame_Position_Aperture = criterionGroup(m_QFrame_Aperture, "m_QFrame_Position_Aperture");
    gridLayout_20 = grid(m_QFrame_Position_Aperture, "gridLayout_20");
    m_QButton_Position_Aperture_Before =
        make<QRadioButton>(m_QFrame_Position_Aperture, "m_QButton_Position_Aperture_Before");
    gridLayout_20->addWidget(m_QButton_Position_Aperture_Before, 0, 0, 1, 1);
    m_QButton_Position_Aperture_Inside =
        make<QRadioButton>(m_QFrame_Position_Aperture, "m_QButton_Position_Aperture_Inside");
    gridLayout_20->addWidget(m_QButton_Position_Aperture_Inside, 0, 1, 1, 1);
    m_QButton_Position_Aperture_Back =
        make<QRadioButton>(m_QFrame_Position_Aperture, "m_QButton_Position_Aperture_Back");
    gridLayout_20->addWidget(m_QButton_Position_Aperture_Back, 0, 3, 1, 1);
    gridLayout_19->addWidget(m_QFrame_Position_Aperture, 2, 0, 1, 6);

    gridLayout_2->addWidget(m_QFrame_Aperture, 3, 0, 1, 1);

    // --- m_QFrame_Lenght: two kinds of length, range.
    m_QFrame_Lenght = criterionGroup(page, "m_QFrame_Lenght");
    setPolicy(m_QFrame_Lenght, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    gridLayout_30 = grid(m_QFrame_Lenght, "gridLayout_30");
    radioButton_6 = make<QRadioButton>(m_QFrame_Lenght, "radioButton_6");
    gridLayout_30->addWidget(radioButton_6, 0, 0, 1, 4);
    radioButton_7 = make<QRadioButton>(m_QFrame_Lenght, "radioButton_7");
    gridLayout_30->addWidget(radioButton_7, 1, 0, 1, 5);
    addRangeRow(m_QFrame_Lenght, gridLayout_30, 2,
                {label_78, "label_78", m_QEdit_Min_Lenght, "m_QEdit_Min_Lenght", label_79, "label_79",
                 m_QEdit_Max_Lenght, "m_QEdit_Max_Lenght", &m_QLabel_Wave_Lenght_2,
                 "m_QLabel_Wave_Lenght_2"});
    gridLayout_2->addWidget(m_QFrame_Lenght, 3, 1, 1, 1);

    // --- m_QFrame_Back_Focus.
    m_QFrame_Back_Focus = criterionGroup(page, "m_QFrame_Back_Focus");
    setPolicy(m_QFrame_Back_Focus, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    gridLayout_31 = grid(m_QFrame_Back_Focus, "gridLayout_31");
    addRangeRow(m_QFrame_Back_Focus, gridLayout_31, 0,
                {label_80, "label_80", m_QEdit_Min_Back_Focus, "m_QEdit_Min_Back_Focus", label_81, "label_81",
                 m_QEdit_Max_Back_Focus, "m_QEdit_Max_Back_Focus", &m_QLabel_Back_Focus_2,
                 "m_QLabel_Back_Focus_2"});
    gridLayout_2->addWidget(m_QFrame_Back_Focus, 4, 0, 1, 1);

    // --- m_QFrame_Lenses: range without unit.
    m_QFrame_Lenses = criterionGroup(page, "m_QFrame_Lenses");
    setPolicy(m_QFrame_Lenses, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    gridLayout_29 = grid(m_QFrame_Lenses, "gridLayout_29");
    addRangeRow(m_QFrame_Lenses, gridLayout_29, 0,
                {label_76, "label_76", m_QEdit_Min_Lenses, "m_QEdit_Min_Lenses", label_77, "label_77",
                 m_QEdit_Max_Lenses, "m_QEdit_Max_Lenses", nullptr, nullptr});
    gridLayout_2->addWidget(m_QFrame_Lenses, 4, 1, 1, 1);

    // --- m_QFrame_Magnification.
    m_QFrame_Magnification = criterionGroup(page, "m_QFrame_Magnification");
    setPolicy(m_QFrame_Magnification, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    gridLayout_27 = grid(m_QFrame_Magnification, "gridLayout_27");
    addRangeRow(m_QFrame_Magnification, gridLayout_27, 0,
                {label_72, "label_72", m_QEdit_Min_Magnification, "m_QEdit_Min_Magnification", label_73,
                 "label_73", m_QEdit_Max_Magnification, "m_QEdit_Max_Magnification", &m_QLabel_Magnification,
                 "m_QLabel_Magnification"});
    gridLayout_2->addWidget(m_QFrame_Magnification, 5, 0, 1, 1);

    // --- m_QFrame_Wave: maximum in column 4, unit in column 5.
    m_QFrame_Wave = criterionGroup(page, "m_QFrame_Wave");
    setPolicy(m_QFrame_Wave, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    gridLayout_28 = grid(m_QFrame_Wave, "gridLayout_28");
    addRangeRow(m_QFrame_Wave, gridLayout_28, 0,
                {label_74, "label_74", m_QEdit_Min_Wave, "m_QEdit_Min_Wave", label_75, "label_75",
                 m_QEdit_Max_Wave, "m_QEdit_Max_Wave", &m_QLabel_Wave_2, "m_QLabel_Wave_2"},
                4, 5);
    gridLayout_2->addWidget(m_QFrame_Wave, 5, 1, 2, 1);

    // --- m_QFrame_Mirrors.
    m_QFrame_Mirrors = criterionGroup(page, "m_QFrame_Mirrors");
    setPolicy(m_QFrame_Mirrors, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    gridLayout_18 = grid(m_QFrame_Mirrors, "gridLayout_18");
    m_QButton_Mirrors_Yes = make<QRadioButton>(m_QFrame_Mirrors, "m_QButton_Mirrors_Yes");
    gridLayout_18->addWidget(m_QButton_Mirrors_Yes, 0, 0, 1, 1);
    m_QButton_Mirrors_No = make<QRadioButton>(m_QFrame_Mirrors, "m_QButton_Mirrors_No");
    gridLayout_18->addWidget(m_QButton_Mirrors_No, 0, 1, 1, 1);
    gridLayout_2->addWidget(m_QFrame_Mirrors, 6, 0, 2, 1);

    // --- m_QFrame_Aspheres.
    m_QFrame_Aspheres = criterionGroup(page, "m_QFrame_Aspheres");
    setPolicy(m_QFrame_Aspheres, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    gridLayout_33 = grid(m_QFrame_Aspheres, "gridLayout_33");
    m_QCheckBox_Aspheres = make<QCheckBox>(m_QFrame_Aspheres, "m_QCheckBox_Aspheres");
    gridLayout_33->addWidget(m_QCheckBox_Aspheres, 0, 0, 1, 1);
    m_QCheckBox_Aspheres_Top = make<QCheckBox>(m_QFrame_Aspheres, "m_QCheckBox_Aspheres_Top");
    gridLayout_33->addWidget(m_QCheckBox_Aspheres_Top, 1, 0, 1, 1);
    gridLayout_2->addWidget(m_QFrame_Aspheres, 7, 1, 2, 1);

    // --- m_QFrame_Path_of_Rays.
    m_QFrame_Path_of_Rays = criterionGroup(page, "m_QFrame_Path_of_Rays");
    setPolicy(m_QFrame_Path_of_Rays, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    gridLayout_32 = grid(m_QFrame_Path_of_Rays, "gridLayout_32");
    m_QButton_Path_of_Rays_Yes = make<QRadioButton>(m_QFrame_Path_of_Rays, "m_QButton_Path_of_Rays_Yes");
    gridLayout_32->addWidget(m_QButton_Path_of_Rays_Yes, 0, 0, 1, 1);
    m_QButton_Path_of_Rays_No = make<QRadioButton>(m_QFrame_Path_of_Rays, "m_QButton_Path_of_Rays_No");
    gridLayout_32->addWidget(m_QButton_Path_of_Rays_No, 0, 1, 1, 1);
    gridLayout_2->addWidget(m_QFrame_Path_of_Rays, 8, 0, 1, 1);

    // --- Progress bar across the bottom.
    m_PB_Progress = progress(page, "m_PB_Progress");
    gridLayout_2->addWidget(m_PB_Progress, 9, 0, 1, 4);
}
