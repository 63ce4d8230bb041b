#pragma once
// DQOSConverterUi: the widget record of the search dialog.
//
// A plain record of non-owning pointers, one per widget, layout and spacer
// item of the dialog (202 fields), named by object name. Every widget is a
// child of the dialog in Qt's object tree and is destroyed with it; deleting
// the record frees only the record. Fields are undefined until setupUi ran.
//
// setupUi builds the tree page by page (dqosconverterui.cpp for the dialog
// itself, dqosconverterui_tab0.cpp .. _tab3.cpp for the pages);
// retranslateUi (dqosconverterui_text.cpp) sets every visible text.

class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QTabWidget;
class QWidget;

class DQOSConverterUi {
public:
    // The dialog.
    QGridLayout* gridLayout;
    QTabWidget* tabWidget;

    // Tab 0, "Расширенный поиск".
    QWidget* Advance_search;
    QGridLayout* gridLayout_2;

    QGroupBox* m_QFrame_Object;
    QGridLayout* gridLayout_24;
    QHBoxLayout* horizontalLayout_5;
    QLabel* label_15;
    QRadioButton* m_QButton_Type_Object_Neighbor;
    QRadioButton* m_QButton_Type_Object_Distan;
    QGroupBox* m_QFrame_Size_Object;
    QGridLayout* gridLayout_25;
    QLabel* label_69;
    QLineEdit* m_QEdit_Min_Size_Object;
    QLabel* label_68;
    QLineEdit* m_QEdit_Max_Size_Object;
    QLabel* m_QLabel_Size_Object;
    QGroupBox* m_QFrame_Front_Segment_Object;
    QGridLayout* gridLayout_26;
    QLabel* label_70;
    QLineEdit* m_QEdit_Min_Front_Segment_Object;
    QLabel* label_71;
    QLineEdit* m_QEdit_Max_Front_Segment_Object;
    QLabel* m_QLabel_Front_Segment_Object;
    QSpacerItem* verticalSpacer;

    QGroupBox* m_QFrame_Image;
    QGridLayout* gridLayout_21;
    QHBoxLayout* horizontalLayout_4;
    QLabel* label_14;
    QRadioButton* m_QButton_Type_Image_Neighbor;
    QRadioButton* m_QButton_Type_Image_Distant;
    QGroupBox* m_QFrame_Size_Image;
    QGridLayout* gridLayout_22;
    QLabel* label_65;
    QLineEdit* m_QEdit_Min_Size_Image;
    QLabel* label_64;
    QLineEdit* m_QEdit_Max_Size_Image;
    QLabel* m_QLabel_Size_Image;
    QGroupBox* m_QFrame_Rear_Segment_Image;
    QGridLayout* gridLayout_23;
    QComboBox* comboBox_4;
    QLabel* label_66;
    QLineEdit* m_QEdit_Min_Size__Rear_Segment_Image;
    QLabel* label_67;
    QLineEdit* m_QEdit_Max_Size__Rear_Segment_Image;
    QLabel* m_QLabel_Rear_Segment_Image;

    QPushButton* m_PB_ChooseFolder;
    QLabel* label_8;
    QPlainTextEdit* m_TE_Files;

    QGroupBox* m_QFrame_Aperture;
    QGridLayout* gridLayout_19;
    QComboBox* comboBox_3;
    QLabel* label_46;
    QLineEdit* m_QEdit_Min_Aperture;
    QLabel* label_63;
    QLineEdit* m_QEdit_Max_Aperture;
    QLabel* m_QLabel_Aperture;
    QLabel* m_QLabel_Size_Image_3;
    QGroupBox* m_QFrame_Position_Aperture;
    QGridLayout* gridLayout_20;
    QRadioButton* m_QButton_Position_Aperture_Before;
    QRadioButton* m_QButton_Position_Aperture_Inside;
    QRadioButton* m_QButton_Position_Aperture_Back;

    QGroupBox* m_QFrame_Lenght;
    QGridLayout* gridLayout_30;
    QRadioButton* radioButton_6;
    QRadioButton* radioButton_7;
    QLabel* label_78;
    QLineEdit* m_QEdit_Min_Lenght;
    QLabel* label_79;
    QLineEdit* m_QEdit_Max_Lenght;
    QLabel* m_QLabel_Wave_Lenght_2;

    QGroupBox* m_QFrame_Back_Focus;
    QGridLayout* gridLayout_31;
    QLabel* label_80;
    QLineEdit* m_QEdit_Min_Back_Focus;
    QLabel* label_81;
    QLineEdit* m_QEdit_Max_Back_Focus;
    QLabel* m_QLabel_Back_Focus_2;

    QGroupBox* m_QFrame_Lenses;
    QGridLayout* gridLayout_29;
    QLabel* label_76;
    QLineEdit* m_QEdit_Min_Lenses;
    QLabel* label_77;
    QLineEdit* m_QEdit_Max_Lenses;

    QGroupBox* m_QFrame_Magnification;
    QGridLayout* gridLayout_27;
    QLabel* label_72;
    QLineEdit* m_QEdit_Min_Magnification;
    QLabel* label_73;
    QLineEdit* m_QEdit_Max_Magnification;
    QLabel* m_QLabel_Magnification;

    QGroupBox* m_QFrame_Wave;
    QGridLayout* gridLayout_28;
    QLabel* label_74;
    QLineEdit* m_QEdit_Min_Wave;
    QLabel* label_75;
    QLineEdit* m_QEdit_Max_Wave;
    QLabel* m_QLabel_Wave_2;

    QGroupBox* m_QFrame_Mirrors;
    QGridLayout* gridLayout_18;
    QRadioButton* m_QButton_Mirrors_Yes;
    QRadioButton* m_QButton_Mirrors_No;

    QGroupBox* m_QFrame_Aspheres;
    QGridLayout* gridLayout_33;
    QCheckBox* m_QCheckBox_Aspheres;
    QCheckBox* m_QCheckBox_Aspheres_Top;

    QGroupBox* m_QFrame_Path_of_Rays;
    QGridLayout* gridLayout_32;
    QRadioButton* m_QButton_Path_of_Rays_Yes;
    QRadioButton* m_QButton_Path_of_Rays_No;

    QProgressBar* m_PB_Progress;

    // Tab 1, "Телескопическая система".
    QWidget* Telescop;
    QGridLayout* gridLayout_5;
    QLabel* label;
    QPushButton* m_PB_ChooseFolder_2;
    QLabel* label_9;
    QPlainTextEdit* m_TE_Files_2;
    QGroupBox* m_QFrame_Telescop_Sight;
    QGridLayout* gridLayout_35;
    QLabel* label_84;
    QLineEdit* m_QEdit_Min_Size_Telescop_Sight;
    QLabel* label_85;
    QLineEdit* m_QEdit_Max_Size_Telescop_Sight;
    QLabel* label_4;
    QGroupBox* m_QFrame_Telescop_Visible_Magnification;
    QGridLayout* gridLayout_34;
    QLabel* label_82;
    QLineEdit* m_QEdit_Min_Size_Visible_Magnification;
    QLabel* label_83;
    QLineEdit* m_QEdit_Max_Size_Visible_Magnification;
    QLabel* m_QFrame_Telescop_Measure; // a label, despite its name
    QGroupBox* m_QFrame_Telescop_Diam_Input_Pupil;
    QGridLayout* gridLayout_36;
    QLabel* label_86;
    QLineEdit* m_QEdit_Min_Size_Telescop_Diam_Input_Pupil;
    QLabel* label_87;
    QLineEdit* m_QEdit_Max_Size_Telescop_Diam_Input_Pupil;
    QLabel* m_QLabel_Front_Segment_Object_4;
    QGroupBox* m_QFrame_Telescop_Mirrors;
    QGridLayout* gridLayout_37;
    QRadioButton* m_QButton_Type_Mirror;
    QRadioButton* m_QButton_Type_Mirror_Lens;
    QRadioButton* m_QButton_Type_Lens;
    QSpacerItem* verticalSpacer_2;
    QProgressBar* m_PB_Progress_2;

    // Tab 2, "Фотографический объектив".
    QWidget* Photo;
    QGridLayout* gridLayout_6;
    QLabel* label_2;
    QPushButton* m_PB_ChooseFolder_3;
    QLabel* label_10;
    QPlainTextEdit* m_TE_Files_3;
    QGroupBox* m_QFrame_Photo_Sight;
    QGridLayout* gridLayout_8;
    QLabel* label_90;
    QLineEdit* m_QEdit_Min_Size_Photo_Sight;
    QLabel* label_91;
    QLineEdit* m_QEdit_Max_Size_Photo_Sight;
    QLabel* label_5;
    QGroupBox* m_QFrame_Photo_Back_Focus;
    QGridLayout* gridLayout_7;
    QLabel* label_92;
    QLineEdit* m_QEdit_Min_Front_Photo_Back_Focus;
    QLabel* label_93;
    QLineEdit* m_QEdit_Max_Photo_Back_Focus;
    QLabel* m_QLabel_Front_Segment_Object_6;
    QGroupBox* m_QFrame_Photo_F_Number;
    QGridLayout* gridLayout_3;
    QLabel* label_88;
    QLineEdit* m_QEdit_Min_Photo_F_Number;
    QLabel* label_89;
    QLineEdit* m_QEdit_Max_Photo_F_Number;
    QSpacerItem* verticalSpacer_3;
    QProgressBar* m_PB_Progress_3;

    // Tab 3, "Объектив микроскопа/репродукционная система".
    QWidget* Micro;
    QGridLayout* gridLayout_4;
    QLabel* label_3;
    QPushButton* m_PB_ChooseFolder_4;
    QLabel* label_11;
    QPlainTextEdit* m_TE_Files_4;
    QGroupBox* m_QFrame_Micr_Line_Magnification;
    QGridLayout* gridLayout_9;
    QLabel* label_94;
    QLineEdit* m_QEdit_Min_Micr_Line_Magnification;
    QLabel* label_95;
    QLineEdit* m_QEdit_Max_Micr_Line_Magnification;
    QLabel* label_6;
    QGroupBox* m_QFrame_Micr_Sight;
    QGridLayout* gridLayout_42;
    QLabel* label_96;
    QLineEdit* m_QEdit_Min_Micr_Sight;
    QLabel* label_97;
    QLineEdit* m_QEdit_Max_Micr_Sight;
    QLabel* label_7;
    QGroupBox* m_QFrame_Micr_Aperture_Before;
    QGridLayout* gridLayout_43;
    QLabel* label_98;
    QLineEdit* m_QEdit_Min_Micr_Aperture_Before;
    QLabel* label_99;
    QLineEdit* m_QEdit_Max_Micr_Aperture_Before;
    QSpacerItem* verticalSpacer_4;
    QProgressBar* m_PB_Progress_4;

    // Builds the whole tree as children of the dialog, then calls
    // retranslateUi, selects page 0 and the initial combo box entries, and
    // asks Qt to connect slots by name (which connects nothing).
    void setupUi(QDialog* DQOSConverter);
    // Sets every visible text and refills both combo boxes.
    void retranslateUi(QDialog* DQOSConverter);

private:
    void setupTab0();
    void setupTab1();
    void setupTab2();
    void setupTab3();
};
