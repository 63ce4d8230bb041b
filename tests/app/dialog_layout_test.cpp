// app.layout: the live widget tree of the search dialog against tables of
// the expected objects, texts, states and grid cells.
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSet>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

#include "dialogrecordfields.h"
#include "dialogtesthelpers.h"
#include "tests/support/dialogtabs.h"
#include "dqosconverter.h"
#include "dqosconverterui.h"

using dialogtest::find;
using vxptest::u8;

namespace {

// The expected check state, compared with the result of checkState. None is separate from Off so
// that a button or group that stops being checkable fails the comparison instead of passing as
// merely unchecked.
enum class Check { None, On, Off };   // not checkable / checked / checkable, unchecked
// Effective means that ancestors count. An unchecked group box is itself Enabled, as
// m_QFrame_Object is, while label_15 inside it is Disabled because the group around it is
// unchecked.
enum class Use { Enabled, Disabled }; // effective enabled state after start-up

// Everything widgetTree expects of one named widget. The name is the key: it is used to find the
// widget and is then collected in a set, against which the widgets actually present on the pages
// are checked.
struct WidgetRow {
    const char* name;
    const char* className;
    const char* parent;                   // object name of the parent widget
    const char* layout;                   // object name of the layout that holds it
    // cellOf produces the same four numbers from the live layout. m_QButton_Type_Object_Distan is
    // the third item of horizontalLayout_5, so it has row 0, column 2 and spans of 1.
    int row, column, rowSpan, columnSpan; // grid cell; in a box layout: row 0, column = index
    // An empty string and nullptr are not the same here: "" demands that the widget shows nothing,
    // as for the line edits, while nullptr, used for the progress bars, skips the comparison.
    const char* text;                     // text, title or current combo entry; nullptr: the class shows none
    // Unlike the text, nullptr is still checked: it stands for an empty tooltip, so an unexpected
    // one fails.
    const char* toolTip;                  // nullptr: no tooltip
    Check check;
    Use use;
};

// The leading space is part of the caption and is compared exactly. The same caption, tooltip and
// heading occur on each of the four pages, so a change in the layout must be made on all four.
const char* const kChoose = " Выбрать папку и найти файлы";
const char* const kChooseTip = "Выберите папку, в которой находятся файлы для конвертации. \n"
                               " Файлы в подкаталогах также будут включены в конвертацию.";
const char* const kFound = "Найденные файлы:";
// Short names that keep a table row on one line. On is used for two rows, the near buttons of the
// object and image pairs; those pairs start with a choice, whereas the other radio buttons start
// with none.
constexpr Check N = Check::None;
constexpr Check On = Check::On;
constexpr Check Off = Check::Off;
constexpr Use E = Use::Enabled;
constexpr Use D = Use::Disabled;

// clang-format off
const WidgetRow kWidgets[] = {
  // name, class, parent, layout, row, col, rows, cols, text, tooltip, check, use
  // --- Tab 0, page Advance_search.
  {"m_QFrame_Object", "QGroupBox", "Advance_search", "gridLayout_2", 0, 0, 3, 1, "Предмет", nullptr, Off, E},
  {"m_QFrame_Image", "QGroupBox", "Advance_search", "gridLayout_2", 0, 1, 3, 1, "Изображение", nullptr, Off, E},
  {"m_PB_ChooseFolder", "QPushButton", "Advance_search", "gridLayout_2", 0, 2, 1, 2, kChoose, kChooseTip, N, E},
  {"label_8", "QLabel", "Advance_search", "gridLayout_2", 1, 2, 1, 2, kFound, nullptr, N, E},
  {"m_TE_Files", "QPlainTextEdit", "Advance_search", "gridLayout_2", 2, 2, 7, 2, "", nullptr, N, E},
  {"m_QFrame_Aperture", "QGroupBox", "Advance_search", "gridLayout_2", 3, 0, 1, 1, "Апертура", nullptr, Off, E},
  {"m_QFrame_Lenght", "QGroupBox", "Advance_search", "gridLayout_2", 3, 1, 1, 1, "Длина оптической системы L", "Длина оптической системы", Off, E},
  {"m_QFrame_Back_Focus", "QGroupBox", "Advance_search", "gridLayout_2", 4, 0, 1, 1, "Заднее фокусное расстояние F'", "заднее фокусное расстояние", Off, E},
  {"m_QFrame_Lenses", "QGroupBox", "Advance_search", "gridLayout_2", 4, 1, 1, 1, "Количество линз", "Количество линз без учета склейки", Off, E},
  {"m_QFrame_Magnification", "QGroupBox", "Advance_search", "gridLayout_2", 5, 0, 1, 1, "Поперечное увеличение V", "Обобщенное увеличение", Off, E},
  {"m_QFrame_Wave", "QGroupBox", "Advance_search", "gridLayout_2", 5, 1, 2, 1, "Диапазон длин волн", nullptr, Off, E},
  {"m_QFrame_Mirrors", "QGroupBox", "Advance_search", "gridLayout_2", 6, 0, 2, 1, "Зеркала", nullptr, Off, E},
  {"m_QFrame_Aspheres", "QGroupBox", "Advance_search", "gridLayout_2", 7, 1, 2, 1, "Асферики или спец. элементы", nullptr, Off, E},
  {"m_QFrame_Path_of_Rays", "QGroupBox", "Advance_search", "gridLayout_2", 8, 0, 1, 1, "Телецентрический ход лучей ", nullptr, Off, E},
  {"m_PB_Progress", "QProgressBar", "Advance_search", "gridLayout_2", 9, 0, 1, 4, nullptr, nullptr, N, E},
  // m_QFrame_Object.
  {"label_15", "QLabel", "m_QFrame_Object", "horizontalLayout_5", 0, 0, 1, 1, "тип:", nullptr, N, D},
  {"m_QButton_Type_Object_Neighbor", "QRadioButton", "m_QFrame_Object", "horizontalLayout_5", 0, 1, 1, 1, "ближний", nullptr, On, D},
  {"m_QButton_Type_Object_Distan", "QRadioButton", "m_QFrame_Object", "horizontalLayout_5", 0, 2, 1, 1, "дальний", nullptr, Off, D},
  {"m_QFrame_Size_Object", "QGroupBox", "m_QFrame_Object", "gridLayout_24", 1, 0, 1, 1, "Величина предмета Y", "Величина предмета", Off, D},
  {"m_QFrame_Front_Segment_Object", "QGroupBox", "m_QFrame_Object", "gridLayout_24", 2, 0, 1, 1, " Передний отрезок S", "Передний отрезок", Off, D},
  {"label_69", "QLabel", "m_QFrame_Size_Object", "gridLayout_25", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Size_Object", "QLineEdit", "m_QFrame_Size_Object", "gridLayout_25", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_68", "QLabel", "m_QFrame_Size_Object", "gridLayout_25", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Size_Object", "QLineEdit", "m_QFrame_Size_Object", "gridLayout_25", 0, 3, 1, 1, "", nullptr, N, D},
  {"m_QLabel_Size_Object", "QLabel", "m_QFrame_Size_Object", "gridLayout_25", 0, 4, 1, 1, "мм", nullptr, N, D},
  {"label_70", "QLabel", "m_QFrame_Front_Segment_Object", "gridLayout_26", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Front_Segment_Object", "QLineEdit", "m_QFrame_Front_Segment_Object", "gridLayout_26", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_71", "QLabel", "m_QFrame_Front_Segment_Object", "gridLayout_26", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Front_Segment_Object", "QLineEdit", "m_QFrame_Front_Segment_Object", "gridLayout_26", 0, 3, 1, 1, "", nullptr, N, D},
  {"m_QLabel_Front_Segment_Object", "QLabel", "m_QFrame_Front_Segment_Object", "gridLayout_26", 0, 4, 1, 1, "мм", nullptr, N, D},
  // m_QFrame_Image.
  {"label_14", "QLabel", "m_QFrame_Image", "horizontalLayout_4", 0, 0, 1, 1, "тип:", nullptr, N, D},
  {"m_QButton_Type_Image_Neighbor", "QRadioButton", "m_QFrame_Image", "horizontalLayout_4", 0, 1, 1, 1, "ближний", nullptr, On, D},
  {"m_QButton_Type_Image_Distant", "QRadioButton", "m_QFrame_Image", "horizontalLayout_4", 0, 2, 1, 1, "дальний", nullptr, Off, D},
  {"m_QFrame_Size_Image", "QGroupBox", "m_QFrame_Image", "gridLayout_21", 1, 0, 1, 1, "Величина изображения Y'", "Величина изображения", Off, D},
  {"m_QFrame_Rear_Segment_Image", "QGroupBox", "m_QFrame_Image", "gridLayout_21", 2, 0, 1, 1, "Задний отрезок S'", "Задний отрезок", Off, D},
  {"label_65", "QLabel", "m_QFrame_Size_Image", "gridLayout_22", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Size_Image", "QLineEdit", "m_QFrame_Size_Image", "gridLayout_22", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_64", "QLabel", "m_QFrame_Size_Image", "gridLayout_22", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Size_Image", "QLineEdit", "m_QFrame_Size_Image", "gridLayout_22", 0, 3, 1, 1, "", nullptr, N, D},
  {"m_QLabel_Size_Image", "QLabel", "m_QFrame_Size_Image", "gridLayout_22", 0, 4, 1, 1, "мм", nullptr, N, D},
  {"comboBox_4", "QComboBox", "m_QFrame_Rear_Segment_Image", "gridLayout_23", 0, 0, 1, 5, "От плоскости Гаусса", nullptr, N, D},
  {"label_66", "QLabel", "m_QFrame_Rear_Segment_Image", "gridLayout_23", 1, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Size__Rear_Segment_Image", "QLineEdit", "m_QFrame_Rear_Segment_Image", "gridLayout_23", 1, 1, 1, 1, "", nullptr, N, D},
  {"label_67", "QLabel", "m_QFrame_Rear_Segment_Image", "gridLayout_23", 1, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Size__Rear_Segment_Image", "QLineEdit", "m_QFrame_Rear_Segment_Image", "gridLayout_23", 1, 3, 1, 1, "", nullptr, N, D},
  {"m_QLabel_Rear_Segment_Image", "QLabel", "m_QFrame_Rear_Segment_Image", "gridLayout_23", 1, 4, 1, 1, "мм", nullptr, N, D},
  // m_QFrame_Aperture.
  {"comboBox_3", "QComboBox", "m_QFrame_Aperture", "gridLayout_19", 0, 0, 1, 6, "Диаметр диафрагмы", nullptr, N, D},
  {"label_46", "QLabel", "m_QFrame_Aperture", "gridLayout_19", 1, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Aperture", "QLineEdit", "m_QFrame_Aperture", "gridLayout_19", 1, 1, 1, 1, "", nullptr, N, D},
  {"label_63", "QLabel", "m_QFrame_Aperture", "gridLayout_19", 1, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Aperture", "QLineEdit", "m_QFrame_Aperture", "gridLayout_19", 1, 3, 1, 1, "", nullptr, N, D},
  {"m_QLabel_Aperture", "QLabel", "m_QFrame_Aperture", "gridLayout_19", 1, 4, 1, 1, "мм", nullptr, N, D},
  {"m_QLabel_Size_Image_3", "QLabel", "m_QFrame_Aperture", "gridLayout_19", 1, 5, 1, 1, "", nullptr, N, D},
  {"m_QFrame_Position_Aperture", "QGroupBox", "m_QFrame_Aperture", "gridLayout_19", 2, 0, 1, 6, "Положение АД", nullptr, Off, D},
  {"m_QButton_Position_Aperture_Before", "QRadioButton", "m_QFrame_Position_Aperture", "gridLayout_20", 0, 0, 1, 1, "Перед ОС", nullptr, Off, D},
  {"m_QButton_Position_Aperture_Inside", "QRadioButton", "m_QFrame_Position_Aperture", "gridLayout_20", 0, 1, 1, 1, "Внутри ОС", nullptr, Off, D},
  {"m_QButton_Position_Aperture_Back", "QRadioButton", "m_QFrame_Position_Aperture", "gridLayout_20", 0, 3, 1, 1, "Сзади ОС", nullptr, Off, D},
  // m_QFrame_Lenght.
  {"radioButton_6", "QRadioButton", "m_QFrame_Lenght", "gridLayout_30", 0, 0, 1, 4, "от первой поверхности до последней ", nullptr, Off, D},
  {"radioButton_7", "QRadioButton", "m_QFrame_Lenght", "gridLayout_30", 1, 0, 1, 5, "от первой поверхности до изображения", nullptr, Off, D},
  {"label_78", "QLabel", "m_QFrame_Lenght", "gridLayout_30", 2, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Lenght", "QLineEdit", "m_QFrame_Lenght", "gridLayout_30", 2, 1, 1, 1, "", nullptr, N, D},
  {"label_79", "QLabel", "m_QFrame_Lenght", "gridLayout_30", 2, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Lenght", "QLineEdit", "m_QFrame_Lenght", "gridLayout_30", 2, 3, 1, 1, "", nullptr, N, D},
  {"m_QLabel_Wave_Lenght_2", "QLabel", "m_QFrame_Lenght", "gridLayout_30", 2, 4, 1, 1, "мм", nullptr, N, D},
  // m_QFrame_Back_Focus.
  {"label_80", "QLabel", "m_QFrame_Back_Focus", "gridLayout_31", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Back_Focus", "QLineEdit", "m_QFrame_Back_Focus", "gridLayout_31", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_81", "QLabel", "m_QFrame_Back_Focus", "gridLayout_31", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Back_Focus", "QLineEdit", "m_QFrame_Back_Focus", "gridLayout_31", 0, 3, 1, 1, "", nullptr, N, D},
  {"m_QLabel_Back_Focus_2", "QLabel", "m_QFrame_Back_Focus", "gridLayout_31", 0, 4, 1, 1, "мм ", nullptr, N, D},
  // m_QFrame_Lenses.
  {"label_76", "QLabel", "m_QFrame_Lenses", "gridLayout_29", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Lenses", "QLineEdit", "m_QFrame_Lenses", "gridLayout_29", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_77", "QLabel", "m_QFrame_Lenses", "gridLayout_29", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Lenses", "QLineEdit", "m_QFrame_Lenses", "gridLayout_29", 0, 3, 1, 1, "", nullptr, N, D},
  // m_QFrame_Magnification.
  {"label_72", "QLabel", "m_QFrame_Magnification", "gridLayout_27", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Magnification", "QLineEdit", "m_QFrame_Magnification", "gridLayout_27", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_73", "QLabel", "m_QFrame_Magnification", "gridLayout_27", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Magnification", "QLineEdit", "m_QFrame_Magnification", "gridLayout_27", 0, 3, 1, 1, "", nullptr, N, D},
  {"m_QLabel_Magnification", "QLabel", "m_QFrame_Magnification", "gridLayout_27", 0, 4, 1, 1, "мм", nullptr, N, D},
  // m_QFrame_Wave: column 3 stays empty.
  {"label_74", "QLabel", "m_QFrame_Wave", "gridLayout_28", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Wave", "QLineEdit", "m_QFrame_Wave", "gridLayout_28", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_75", "QLabel", "m_QFrame_Wave", "gridLayout_28", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Wave", "QLineEdit", "m_QFrame_Wave", "gridLayout_28", 0, 4, 1, 1, "", nullptr, N, D},
  {"m_QLabel_Wave_2", "QLabel", "m_QFrame_Wave", "gridLayout_28", 0, 5, 1, 1, "мкм", nullptr, N, D},
  // m_QFrame_Mirrors, m_QFrame_Path_of_Rays, m_QFrame_Aspheres.
  {"m_QButton_Mirrors_Yes", "QRadioButton", "m_QFrame_Mirrors", "gridLayout_18", 0, 0, 1, 1, "Да", nullptr, Off, D},
  {"m_QButton_Mirrors_No", "QRadioButton", "m_QFrame_Mirrors", "gridLayout_18", 0, 1, 1, 1, "Нет", nullptr, Off, D},
  {"m_QButton_Path_of_Rays_Yes", "QRadioButton", "m_QFrame_Path_of_Rays", "gridLayout_32", 0, 0, 1, 1, "Да", nullptr, Off, D},
  {"m_QButton_Path_of_Rays_No", "QRadioButton", "m_QFrame_Path_of_Rays", "gridLayout_32", 0, 1, 1, 1, "Нет", nullptr, Off, D},
  {"m_QCheckBox_Aspheres", "QCheckBox", "m_QFrame_Aspheres", "gridLayout_33", 0, 0, 1, 1, "асферика 2-го порядка", nullptr, Off, D},
  {"m_QCheckBox_Aspheres_Top", "QCheckBox", "m_QFrame_Aspheres", "gridLayout_33", 1, 0, 1, 1, "асферика высшего порядка", nullptr, Off, D},

  // --- Tab 1, page Telescop.
  {"label", "QLabel", "Telescop", "gridLayout_5", 0, 0, 4, 2, "", nullptr, N, E},
  {"m_PB_ChooseFolder_2", "QPushButton", "Telescop", "gridLayout_5", 0, 2, 1, 1, kChoose, kChooseTip, N, E},
  {"label_9", "QLabel", "Telescop", "gridLayout_5", 1, 2, 1, 1, kFound, nullptr, N, E},
  {"m_TE_Files_2", "QPlainTextEdit", "Telescop", "gridLayout_5", 2, 2, 7, 1, "", nullptr, N, E},
  {"m_QFrame_Telescop_Sight", "QGroupBox", "Telescop", "gridLayout_5", 4, 0, 1, 1, "Поле зрения 2w", nullptr, Off, E},
  {"m_QFrame_Telescop_Visible_Magnification", "QGroupBox", "Telescop", "gridLayout_5", 5, 0, 1, 1, "Угловое увеличение Г", nullptr, Off, E},
  {"m_QFrame_Telescop_Diam_Input_Pupil", "QGroupBox", "Telescop", "gridLayout_5", 6, 0, 1, 1, "Диаметр входного зрачка D", nullptr, Off, E},
  {"m_QFrame_Telescop_Mirrors", "QGroupBox", "Telescop", "gridLayout_5", 7, 0, 1, 1, "Зеркала", nullptr, Off, E},
  {"m_PB_Progress_2", "QProgressBar", "Telescop", "gridLayout_5", 9, 0, 1, 3, nullptr, nullptr, N, E},
  {"label_84", "QLabel", "m_QFrame_Telescop_Sight", "gridLayout_35", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Size_Telescop_Sight", "QLineEdit", "m_QFrame_Telescop_Sight", "gridLayout_35", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_85", "QLabel", "m_QFrame_Telescop_Sight", "gridLayout_35", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Size_Telescop_Sight", "QLineEdit", "m_QFrame_Telescop_Sight", "gridLayout_35", 0, 3, 1, 1, "", nullptr, N, D},
  {"label_4", "QLabel", "m_QFrame_Telescop_Sight", "gridLayout_35", 0, 4, 1, 1, "град", nullptr, N, D},
  {"label_82", "QLabel", "m_QFrame_Telescop_Visible_Magnification", "gridLayout_34", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Size_Visible_Magnification", "QLineEdit", "m_QFrame_Telescop_Visible_Magnification", "gridLayout_34", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_83", "QLabel", "m_QFrame_Telescop_Visible_Magnification", "gridLayout_34", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Size_Visible_Magnification", "QLineEdit", "m_QFrame_Telescop_Visible_Magnification", "gridLayout_34", 0, 3, 1, 1, "", nullptr, N, D},
  {"m_QFrame_Telescop_Measure", "QLabel", "m_QFrame_Telescop_Visible_Magnification", "gridLayout_34", 0, 4, 1, 1, "крат", nullptr, N, D},
  {"label_86", "QLabel", "m_QFrame_Telescop_Diam_Input_Pupil", "gridLayout_36", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Size_Telescop_Diam_Input_Pupil", "QLineEdit", "m_QFrame_Telescop_Diam_Input_Pupil", "gridLayout_36", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_87", "QLabel", "m_QFrame_Telescop_Diam_Input_Pupil", "gridLayout_36", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Size_Telescop_Diam_Input_Pupil", "QLineEdit", "m_QFrame_Telescop_Diam_Input_Pupil", "gridLayout_36", 0, 3, 1, 1, "", nullptr, N, D},
  {"m_QLabel_Front_Segment_Object_4", "QLabel", "m_QFrame_Telescop_Diam_Input_Pupil", "gridLayout_36", 0, 4, 1, 1, "мм", nullptr, N, D},
  {"m_QButton_Type_Mirror", "QRadioButton", "m_QFrame_Telescop_Mirrors", "gridLayout_37", 1, 0, 1, 1, "Зеркальный", nullptr, Off, D},
  {"m_QButton_Type_Mirror_Lens", "QRadioButton", "m_QFrame_Telescop_Mirrors", "gridLayout_37", 2, 0, 1, 1, "Зеркально-линзовый", nullptr, Off, D},
  {"m_QButton_Type_Lens", "QRadioButton", "m_QFrame_Telescop_Mirrors", "gridLayout_37", 3, 0, 1, 1, "Линзовый", nullptr, Off, D},

  // --- Tab 2, page Photo.
  {"label_2", "QLabel", "Photo", "gridLayout_6", 0, 0, 3, 1, "", nullptr, N, E},
  {"m_PB_ChooseFolder_3", "QPushButton", "Photo", "gridLayout_6", 0, 2, 1, 1, kChoose, kChooseTip, N, E},
  {"label_10", "QLabel", "Photo", "gridLayout_6", 1, 2, 1, 1, kFound, nullptr, N, E},
  {"m_TE_Files_3", "QPlainTextEdit", "Photo", "gridLayout_6", 2, 2, 5, 1, "", nullptr, N, E},
  {"m_QFrame_Photo_Sight", "QGroupBox", "Photo", "gridLayout_6", 3, 0, 1, 1, "Поле зрения фотообъектива 2w", nullptr, Off, E},
  {"m_QFrame_Photo_Back_Focus", "QGroupBox", "Photo", "gridLayout_6", 4, 0, 1, 1, "Заднее фокусное расстояние f'", nullptr, Off, E},
  {"m_QFrame_Photo_F_Number", "QGroupBox", "Photo", "gridLayout_6", 5, 0, 1, 1, "Диафрагменное число k (1:k)", nullptr, Off, E},
  {"m_PB_Progress_3", "QProgressBar", "Photo", "gridLayout_6", 7, 0, 1, 3, nullptr, nullptr, N, E},
  {"label_90", "QLabel", "m_QFrame_Photo_Sight", "gridLayout_8", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Size_Photo_Sight", "QLineEdit", "m_QFrame_Photo_Sight", "gridLayout_8", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_91", "QLabel", "m_QFrame_Photo_Sight", "gridLayout_8", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Size_Photo_Sight", "QLineEdit", "m_QFrame_Photo_Sight", "gridLayout_8", 0, 3, 1, 1, "", nullptr, N, D},
  {"label_5", "QLabel", "m_QFrame_Photo_Sight", "gridLayout_8", 0, 4, 1, 1, "град", nullptr, N, D},
  {"label_92", "QLabel", "m_QFrame_Photo_Back_Focus", "gridLayout_7", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Front_Photo_Back_Focus", "QLineEdit", "m_QFrame_Photo_Back_Focus", "gridLayout_7", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_93", "QLabel", "m_QFrame_Photo_Back_Focus", "gridLayout_7", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Photo_Back_Focus", "QLineEdit", "m_QFrame_Photo_Back_Focus", "gridLayout_7", 0, 3, 1, 1, "", nullptr, N, D},
  {"m_QLabel_Front_Segment_Object_6", "QLabel", "m_QFrame_Photo_Back_Focus", "gridLayout_7", 0, 4, 1, 1, "мм", nullptr, N, D},
  {"label_88", "QLabel", "m_QFrame_Photo_F_Number", "gridLayout_3", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Photo_F_Number", "QLineEdit", "m_QFrame_Photo_F_Number", "gridLayout_3", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_89", "QLabel", "m_QFrame_Photo_F_Number", "gridLayout_3", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Photo_F_Number", "QLineEdit", "m_QFrame_Photo_F_Number", "gridLayout_3", 0, 3, 1, 1, "", nullptr, N, D},

  // --- Tab 3, page Micro.
  {"label_3", "QLabel", "Micro", "gridLayout_4", 0, 0, 3, 2, "", nullptr, N, E},
  {"m_PB_ChooseFolder_4", "QPushButton", "Micro", "gridLayout_4", 0, 2, 1, 2, kChoose, kChooseTip, N, E},
  {"label_11", "QLabel", "Micro", "gridLayout_4", 1, 2, 1, 1, kFound, nullptr, N, E},
  {"m_TE_Files_4", "QPlainTextEdit", "Micro", "gridLayout_4", 2, 2, 5, 2, "", nullptr, N, E},
  {"m_QFrame_Micr_Line_Magnification", "QGroupBox", "Micro", "gridLayout_4", 3, 0, 1, 1, "Линейное увеличение Г", nullptr, Off, E},
  {"m_QFrame_Micr_Sight", "QGroupBox", "Micro", "gridLayout_4", 4, 0, 1, 1, "Поле зрения объектива 2у", nullptr, Off, E},
  {"m_QFrame_Micr_Aperture_Before", "QGroupBox", "Micro", "gridLayout_4", 5, 0, 1, 1, "Передняя апертура n sin σ", nullptr, Off, E},
  {"m_PB_Progress_4", "QProgressBar", "Micro", "gridLayout_4", 7, 0, 1, 4, nullptr, nullptr, N, E},
  {"label_94", "QLabel", "m_QFrame_Micr_Line_Magnification", "gridLayout_9", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Micr_Line_Magnification", "QLineEdit", "m_QFrame_Micr_Line_Magnification", "gridLayout_9", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_95", "QLabel", "m_QFrame_Micr_Line_Magnification", "gridLayout_9", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Micr_Line_Magnification", "QLineEdit", "m_QFrame_Micr_Line_Magnification", "gridLayout_9", 0, 3, 1, 1, "", nullptr, N, D},
  {"label_6", "QLabel", "m_QFrame_Micr_Line_Magnification", "gridLayout_9", 0, 4, 1, 1, "мм", nullptr, N, D},
  {"label_96", "QLabel", "m_QFrame_Micr_Sight", "gridLayout_42", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Micr_Sight", "QLineEdit", "m_QFrame_Micr_Sight", "gridLayout_42", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_97", "QLabel", "m_QFrame_Micr_Sight", "gridLayout_42", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Micr_Sight", "QLineEdit", "m_QFrame_Micr_Sight", "gridLayout_42", 0, 3, 1, 1, "", nullptr, N, D},
  {"label_7", "QLabel", "m_QFrame_Micr_Sight", "gridLayout_42", 0, 4, 1, 1, "мм", nullptr, N, D},
  {"label_98", "QLabel", "m_QFrame_Micr_Aperture_Before", "gridLayout_43", 0, 0, 1, 1, "от", nullptr, N, D},
  {"m_QEdit_Min_Micr_Aperture_Before", "QLineEdit", "m_QFrame_Micr_Aperture_Before", "gridLayout_43", 0, 1, 1, 1, "", nullptr, N, D},
  {"label_99", "QLabel", "m_QFrame_Micr_Aperture_Before", "gridLayout_43", 0, 2, 1, 1, "до", nullptr, N, D},
  {"m_QEdit_Max_Micr_Aperture_Before", "QLineEdit", "m_QFrame_Micr_Aperture_Before", "gridLayout_43", 0, 3, 1, 1, "", nullptr, N, D},
};
// clang-format on

struct PageRow {
    const char* name;
    const char* layout;
    const char* title;
};

// The order is significant: the index of a row is the index of its tab, and pages() compares them
// position by position. The names also serve widgetTree as starting points for its search for
// widgets without a row.
const PageRow kPages[] = {
    {"Advance_search", "gridLayout_2", "Расширенный поиск"},
    {"Telescop", "gridLayout_5", "Телескопическая система"},
    {"Photo", "gridLayout_6", "Фотографический объектив"},
    {"Micro", "gridLayout_4", "Объектив микроскопа/репродукционная система"},
};

// Layouts: a grid layout is the layout of its owner widget; a box layout
// (the kind rows) sits in a cell of its owner's grid.
struct LayoutRow {
    const char* name;
    // Compared with the class name from the meta-object, so a subclass with its own Q_OBJECT would
    // not match.
    const char* className;
    const char* owner;
};

const LayoutRow kLayouts[] = {
    {"gridLayout", "QGridLayout", "DQOSConverter"},
    {"gridLayout_24", "QGridLayout", "m_QFrame_Object"},
    {"horizontalLayout_5", "QHBoxLayout", "m_QFrame_Object"},
    {"gridLayout_25", "QGridLayout", "m_QFrame_Size_Object"},
    {"gridLayout_26", "QGridLayout", "m_QFrame_Front_Segment_Object"},
    {"gridLayout_30", "QGridLayout", "m_QFrame_Lenght"},
    {"gridLayout_21", "QGridLayout", "m_QFrame_Image"},
    {"horizontalLayout_4", "QHBoxLayout", "m_QFrame_Image"},
    {"gridLayout_22", "QGridLayout", "m_QFrame_Size_Image"},
    {"gridLayout_23", "QGridLayout", "m_QFrame_Rear_Segment_Image"},
    {"gridLayout_29", "QGridLayout", "m_QFrame_Lenses"},
    {"gridLayout_31", "QGridLayout", "m_QFrame_Back_Focus"},
    {"gridLayout_32", "QGridLayout", "m_QFrame_Path_of_Rays"},
    {"gridLayout_27", "QGridLayout", "m_QFrame_Magnification"},
    {"gridLayout_28", "QGridLayout", "m_QFrame_Wave"},
    {"gridLayout_18", "QGridLayout", "m_QFrame_Mirrors"},
    {"gridLayout_33", "QGridLayout", "m_QFrame_Aspheres"},
    {"gridLayout_19", "QGridLayout", "m_QFrame_Aperture"},
    {"gridLayout_20", "QGridLayout", "m_QFrame_Position_Aperture"},
    {"gridLayout_35", "QGridLayout", "m_QFrame_Telescop_Sight"},
    {"gridLayout_34", "QGridLayout", "m_QFrame_Telescop_Visible_Magnification"},
    {"gridLayout_37", "QGridLayout", "m_QFrame_Telescop_Mirrors"},
    {"gridLayout_36", "QGridLayout", "m_QFrame_Telescop_Diam_Input_Pupil"},
    {"gridLayout_3", "QGridLayout", "m_QFrame_Photo_F_Number"},
    {"gridLayout_7", "QGridLayout", "m_QFrame_Photo_Back_Focus"},
    {"gridLayout_8", "QGridLayout", "m_QFrame_Photo_Sight"},
    {"gridLayout_9", "QGridLayout", "m_QFrame_Micr_Line_Magnification"},
    {"gridLayout_42", "QGridLayout", "m_QFrame_Micr_Sight"},
    {"gridLayout_43", "QGridLayout", "m_QFrame_Micr_Aperture_Before"},
    {"gridLayout_2", "QGridLayout", "Advance_search"},
    {"gridLayout_5", "QGridLayout", "Telescop"},
    {"gridLayout_6", "QGridLayout", "Photo"},
    {"gridLayout_4", "QGridLayout", "Micro"},
};

// The kind rows' cells in their group's grid.
struct BoxCellRow {
    // The cells have their own table because WidgetRow places widgets and these are layouts; the
    // spans are not listed because layouts() requires both to be 1.
    const char* layout;
    const char* grid;
    int row, column;
};

const BoxCellRow kBoxCells[] = {
    {"horizontalLayout_5", "gridLayout_24", 0, 0},
    {"horizontalLayout_4", "gridLayout_21", 0, 0},
};

// The expected size policy of a widget. A stretch of 0 is the QSizePolicy default, so a row with
// zeros also checks that no stretch was set.
struct PolicyRow {
    const char* name;
    QSizePolicy::Policy horizontal, vertical;
    int horizontalStretch, verticalStretch;
};

constexpr auto Pref = QSizePolicy::Preferred;
constexpr auto Exp = QSizePolicy::Expanding;
constexpr auto Fix = QSizePolicy::Fixed;
// Ignored makes a layout disregard the size hint. m_TE_Files uses it vertically, so the preferred
// height of the text box does not push the rows it spans apart.
constexpr auto Ign = QSizePolicy::Ignored;

// The stretch factors divide spare width on the first tab: the groups ask for 1 in each of two
// columns, m_PB_ChooseFolder and m_TE_Files for 5. Taken alone, that gives the result column 5/7
// of it, about 571 of 800 extra pixels, which is more than the 533 that
// resultColumnsTakeTheExtraWidth demands.
const PolicyRow kPolicies[] = {
    {"m_QFrame_Object", Pref, Pref, 1, 0},
    {"m_QFrame_Image", Pref, Pref, 1, 0},
    {"m_QFrame_Aperture", Pref, Pref, 1, 0},
    {"m_QFrame_Lenght", Pref, Pref, 1, 0},
    {"m_QFrame_Back_Focus", Pref, Pref, 1, 0},
    {"m_QFrame_Lenses", Pref, Pref, 1, 0},
    {"m_QFrame_Magnification", Pref, Pref, 1, 0},
    {"m_QFrame_Wave", Pref, Pref, 1, 0},
    {"m_QFrame_Mirrors", Pref, Pref, 1, 0},
    {"m_QFrame_Aspheres", Pref, Pref, 1, 0},
    {"m_QFrame_Path_of_Rays", Pref, Pref, 1, 0},
    {"m_PB_ChooseFolder", Exp, Fix, 5, 0},
    {"m_TE_Files", Exp, Ign, 5, 0},
    {"m_TE_Files_2", Exp, Exp, 0, 0},
    {"m_TE_Files_3", Exp, Exp, 0, 0},
    {"m_TE_Files_4", Exp, Exp, 0, 0},
    {"label_8", Pref, Fix, 0, 0},
    {"label_9", Pref, Fix, 0, 0},
    {"label_10", Pref, Fix, 0, 0},
    {"label_11", Pref, Fix, 0, 0},
    {"label", Exp, Fix, 0, 0},
};

struct SizeRow {
    const char* name;
    QSize minimum, maximum;
};

// The default maximum of a QWidget, which means that the size has no upper limit. In kSizes it
// shows that a widget was given no maximum.
constexpr int kMax = QWIDGETSIZE_MAX;

// The text box rows demand no minimum at all, the four group rows a minimum height with a free
// width. A 0 in a minimum means that it is not set: {0, 65} limits the height alone.
const SizeRow kSizes[] = {
    {"m_TE_Files", {0, 0}, {kMax, kMax}},
    {"m_TE_Files_2", {0, 0}, {kMax, kMax}},
    {"m_TE_Files_3", {0, 0}, {kMax, kMax}},
    {"m_TE_Files_4", {0, 0}, {kMax, kMax}},
    {"m_QFrame_Photo_Sight", {0, 65}, {kMax, kMax}},
    {"m_QFrame_Photo_Back_Focus", {0, 64}, {kMax, kMax}},
    {"m_QFrame_Photo_F_Number", {0, 74}, {kMax, kMax}},
    {"m_QFrame_Micr_Line_Magnification", {0, 53}, {kMax, kMax}},
};

// The entries are QStrings made at run time, so the rows are built inside comboBoxes() instead of
// standing here as a constant table.
struct ComboRow {
    const char* name;
    QStringList entries;
    int current;
};

struct SpacerRow {
    // A spacer item is not a QObject: it has no object name and cannot be found in the tree. The
    // row therefore refers to it by a pointer to the field of DQOSConverterUi, and what repeats
    // the name for messages.
    QSpacerItem* DQOSConverterUi::*item;
    const char* what;
    const char* grid;
    int row, column;
    QSize size;
};

// Each spacer takes the row below the last criterion group in column 0, for example row 8 of
// gridLayout_5 after the group in row 7, and so gathers spare height under the groups.
const SpacerRow kSpacers[] = {
    {&DQOSConverterUi::verticalSpacer, "verticalSpacer", "gridLayout_24", 3, 0, {20, 40}},
    {&DQOSConverterUi::verticalSpacer_2, "verticalSpacer_2", "gridLayout_5", 8, 0, {20, 40}},
    {&DQOSConverterUi::verticalSpacer_3, "verticalSpacer_3", "gridLayout_6", 6, 0, {20, 179}},
    {&DQOSConverterUi::verticalSpacer_4, "verticalSpacer_4", "gridLayout_4", 6, 0, {20, 355}},
};

// Pairs a label with the resource whose pixels it must show. illustrations() loads the file on its
// own and compares it with what the label holds.
struct ImageRow {
    const char* label;
    const char* resource;
};

const ImageRow kImages[] = {
    {"label", ":/optics_convert/telescope.png"},
    {"label_2", ":/optics_convert/photo.png"},
    {"label_3", ":/optics_convert/microscope.png"},
};

// The text a widget shows, by class; a null string for classes without one.
QString shownText(const QWidget* w)
{
    // The classes tested here do not derive from one another, so the order of the casts does not
    // matter.
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    // QAbstractButton covers push buttons, radio buttons and check boxes in one step. A QGroupBox
    // is no button in spite of its check box, so it needs its own branch.
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    // Progress bars end up here. Their rows have a nullptr text, so the null string is never
    // compared.
    return QString();
}

Check checkState(const QWidget* w)
{
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (!g->isCheckable())
            return Check::None;
        return g->isChecked() ? Check::On : Check::Off;
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        // Push buttons are not checkable by default and give None, which is what the rows of the
        // m_PB_ChooseFolder buttons expect.
        if (!b->isCheckable())
            return Check::None;
        return b->isChecked() ? Check::On : Check::Off;
    }
    return Check::None;
}

// Finds the layout item of w in layout and its cell.
bool cellOf(QLayout* layout, QWidget* w, int& row, int& column, int& rowSpan, int& columnSpan)
{
    // indexOf sees direct items only; a widget in a nested layout gives -1. The object kind
    // buttons are therefore found in horizontalLayout_5 but not in gridLayout_24 around it. When
    // the result is false the four outputs are left untouched.
    const int index = layout->indexOf(w);
    if (index < 0)
        return false;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    } else {
        // A box layout has no cells, so the item index stands in for the column, as the table does
        // for the two kind rows.
        row = 0;
        column = index;
        rowSpan = columnSpan = 1;
    }
    return true;
}

} // namespace

// The table-driven slots compare each row with a live dialog. spacers() and recordFields() need
// the DQOSConverterUi record itself and fill one on a dialog of their own. The slots share nothing
// but constant tables, and init makes a new dialog for each, so their order does not matter.
class DialogLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // The dialog is built but not shown: states and layout cells can be read without that, and the
    // first slot can check the size before a window system has a say in it.
    // resultColumnsTakeTheExtraWidth() shows the dialog itself.
    void init() { m_dialog = std::make_unique<DQOSConverter>(); }
    void cleanup() { m_dialog.reset(); }

    void dialogProperties()
    {
        QCOMPARE(m_dialog->objectName(), u8("DQOSConverter"));
        QVERIFY(m_dialog->isEnabled());
        QCOMPARE(m_dialog->size(), QSize(840, 657));
        QCOMPARE(m_dialog->windowTitle(), u8("Поиск оптических систем"));
        // There are no limits on the dialog's size; resultColumnsTakeTheExtraWidth() depends on
        // that when it widens the window from 840 to 1640.
        QCOMPARE(m_dialog->minimumSize(), QSize(0, 0));
        QCOMPARE(m_dialog->maximumSize(), QSize(kMax, kMax));
        QVERIFY(m_dialog->parentWidget() == nullptr);

        auto* tabs = find<QTabWidget>(m_dialog.get(), "tabWidget");
        QVERIFY(tabs);
        QCOMPARE(tabs->parentWidget(), m_dialog.get());
        auto* top = qobject_cast<QGridLayout*>(m_dialog->layout());
        QVERIFY(top);
        QCOMPARE(top->objectName(), u8("gridLayout"));
        // The tab widget is the single item of the top layout, so it takes all the room and
        // receives the whole of any resize.
        QCOMPARE(top->count(), 1);
        int r, c, rs, cs;
        QVERIFY(cellOf(top, tabs, r, c, rs, cs));
        QCOMPARE(QList<int>({r, c, rs, cs}), QList<int>({0, 0, 1, 1}));
        QVERIFY(tabs->isEnabled());
        QVERIFY(!tabs->usesScrollButtons());
        QVERIFY(!tabs->isMovable());
        QCOMPARE(tabs->currentIndex(), 0);
    }

    void pages()
    {
        auto* tabs = find<QTabWidget>(m_dialog.get(), "tabWidget");
        QVERIFY(tabs);
        // Must come before the loop, which uses the tab index on kPages; with more tabs than rows
        // it would read past the end of the table.
        QCOMPARE(tabs->count(), int(std::size(kPages)));
        for (int i = 0; i < tabs->count(); ++i) {
            const PageRow& p = kPages[i];
            QWidget* page = tabs->widget(i);
            QVERIFY2(page->objectName() == u8(p.name), p.name);
            // The null check comes first so that a page without a layout fails here rather than
            // crashing in objectName().
            QVERIFY2(page->layout() && page->layout()->objectName() == u8(p.layout), p.name);
            QVERIFY2(qobject_cast<QGridLayout*>(page->layout()), p.name);
            QVERIFY2(tabs->tabText(i) == u8(p.title), p.name);
        }
    }

    // Every row of the widget table, and no named widget beyond it.
    void widgetTree()
    {
        // Filled by the first loop and read by the second. The first proves that each row has its
        // widget, the second that each named widget on a page has its row.
        QSet<QString> expected;
        for (const WidgetRow& row : kWidgets) {
            const QByteArray id = row.name;
            QWidget* w = find(m_dialog.get(), row.name);
            QVERIFY2(w, id + ": not found exactly once");
            expected.insert(u8(row.name));
            // The exact class is compared, not just a base class as qobject_cast would do, so
            // replacing a widget by a derived class with its own meta-object also fails.
            QVERIFY2(QByteArray(w->metaObject()->className()) == row.className,
                     id + ": class " + w->metaObject()->className());
            QVERIFY2(w->parentWidget() && w->parentWidget()->objectName() == u8(row.parent),
                     id + ": parent " +
                         (w->parentWidget() ? w->parentWidget()->objectName().toUtf8() : "none"));

            auto* layout = find<QLayout>(m_dialog.get(), row.layout);
            QVERIFY2(layout, id + ": layout " + row.layout + " not found");
            int r = -1, c = -1, rs = -1, cs = -1;
            // The layout is found by name anywhere in the dialog; membership is what ties it to
            // this widget. A widget moved into another layout of the same group fails here even
            // though its parent is unchanged.
            QVERIFY2(cellOf(layout, w, r, c, rs, cs), id + ": not in " + row.layout);
            QVERIFY2(r == row.row && c == row.column && rs == row.rowSpan && cs == row.columnSpan,
                     id + QByteArray(": cell ") + QByteArray::number(r) + "," + QByteArray::number(c) +
                         " span " + QByteArray::number(rs) + "x" + QByteArray::number(cs));

            if (row.text) {
                QVERIFY2(shownText(w) == u8(row.text), id + ": text '" + shownText(w).toUtf8() + "'");
            }
            // QString treats a null and an empty string as equal, so a widget without a tooltip
            // matches whichever of the two it returns.
            const QString tip = row.toolTip ? u8(row.toolTip) : QString();
            QVERIFY2(w->toolTip() == tip, id + ": tooltip '" + w->toolTip().toUtf8() + "'");
            QVERIFY2(checkState(w) == row.check, id + ": check state");
            QVERIFY2(w->isEnabled() == (row.use == Use::Enabled), id + ": enabled state");
        }

        // Named widgets on the pages (Qt's own inner widgets carry no name or a
        // "qt_" one).
        for (const PageRow& p : kPages) {
            // findChildren is recursive here, so the contents of inner groups are covered too. A
            // widget newly added to a page under its own name needs a row in kWidgets or this
            // fails.
            for (QWidget* w : find(m_dialog.get(), p.name)->findChildren<QWidget*>()) {
                const QString name = w->objectName();
                if (name.isEmpty() || name.startsWith("qt_"))
                    continue;
                QVERIFY2(expected.contains(name), qPrintable(name + ": not in the table"));
            }
        }
    }

    void layouts()
    {
        for (const LayoutRow& row : kLayouts) {
            const QByteArray id = row.name;
            auto* layout = find<QLayout>(m_dialog.get(), row.name);
            QVERIFY2(layout, id + ": not found exactly once");
            QVERIFY2(QByteArray(layout->metaObject()->className()) == row.className, id + ": class");
            // The dialog is the root of the lookups and owns gridLayout, so it is matched by its
            // own name instead of being searched for among its children.
            QWidget* owner =
                m_dialog->objectName() == u8(row.owner) ? m_dialog.get() : find(m_dialog.get(), row.owner);
            QVERIFY2(owner, id + ": owner missing");
            // layout() returns just the top layout of a widget. A box layout nested in a grid is
            // never that, so for it the test asks which widget it ends up in; the exact cell
            // follows in the second loop.
            if (qobject_cast<QGridLayout*>(layout)) {
                QVERIFY2(owner->layout() == layout, id + ": not the owner's layout");
            } else {
                QVERIFY2(layout->parentWidget() == owner, id + ": in another widget");
            }
        }
        for (const BoxCellRow& row : kBoxCells) {
            auto* box = find<QBoxLayout>(m_dialog.get(), row.layout);
            auto* grid = find<QGridLayout>(m_dialog.get(), row.grid);
            QVERIFY2(box && grid, row.layout);
            // The box is looked up as an item of the grid, which works because a nested QLayout is
            // itself a layout item.
            const int index = grid->indexOf(box);
            QVERIFY2(index >= 0, row.layout);
            int r, c, rs, cs;
            grid->getItemPosition(index, &r, &c, &rs, &cs);
            QVERIFY2(r == row.row && c == row.column && rs == 1 && cs == 1, row.layout);
            // The label "тип:" and the two radio buttons, with no spacer among them.
            QCOMPARE(box->count(), 3);
        }
    }

    void sizePolicies()
    {
        for (const PolicyRow& row : kPolicies) {
            QWidget* w = find(m_dialog.get(), row.name);
            QVERIFY2(w, row.name);
            const QSizePolicy p = w->sizePolicy();
            QVERIFY2(p.horizontalPolicy() == row.horizontal && p.verticalPolicy() == row.vertical, row.name);
            QVERIFY2(p.horizontalStretch() == row.horizontalStretch &&
                         p.verticalStretch() == row.verticalStretch,
                     row.name);
        }
        for (const SizeRow& row : kSizes) {
            QWidget* w = find(m_dialog.get(), row.name);
            QVERIFY2(w, row.name);
            QVERIFY2(w->minimumSize() == row.minimum, row.name);
            QVERIFY2(w->maximumSize() == row.maximum, row.name);
        }
    }

    void comboBoxes()
    {
        // The current index agrees with the text in kWidgets: comboBox_4 starts on its second
        // entry, index 1, and comboBox_3 on its first. The order of the entries matters as well,
        // because it fixes what each index means to code that goes by currentIndex.
        const ComboRow rows[] = {
            {"comboBox_4", {u8("От поверхности / зрачка"), u8("От плоскости Гаусса")}, 1},
            {"comboBox_3", {u8("Диаметр диафрагмы"), u8("Задняя апертура"), u8("Передняя апертура")}, 0},
        };
        for (const ComboRow& row : rows) {
            auto* c = find<QComboBox>(m_dialog.get(), row.name);
            QVERIFY2(c, row.name);
            QStringList items;
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
            QCOMPARE(items, row.entries);
            QCOMPARE(c->currentIndex(), row.current);
            QVERIFY(!c->isEditable());
        }
        // With AdjustToContents the size hint keeps following the entries, not just those present
        // when the box is first shown.
        QCOMPARE(find<QComboBox>(m_dialog.get(), "comboBox_3")->sizeAdjustPolicy(),
                 QComboBox::AdjustToContents);
    }

    // 26 criterion groups: every group box is checkable and starts unchecked.
    void criterionGroups()
    {
        const auto groups = m_dialog->findChildren<QGroupBox*>();
        QCOMPARE(groups.size(), 26);
        for (QGroupBox* g : groups) {
            QVERIFY2(g->isCheckable() && !g->isChecked(), qPrintable(g->objectName()));
            // The search is recursive, so an inner group and its inputs are visited for the outer
            // group and again for the inner one. Either way they must be disabled.
            for (QWidget* child : g->findChildren<QWidget*>()) {
                // A popup is a window of its own, and a window can be enabled while its parent is
                // disabled, so its state says nothing about the group.
                if (child->window() != m_dialog.get())
                    continue; // a combo box's popup
                QVERIFY2(!child->isEnabled(), qPrintable(g->objectName() + "/" + child->objectName()));
            }
        }
    }

    void inputsStartEmpty()
    {
        for (QLineEdit* e : m_dialog->findChildren<QLineEdit*>()) {
            // An editable combo box has an inner QLineEdit, which would show the current entry and
            // is not an input of a criterion.
            if (qobject_cast<QComboBox*>(e->parentWidget()))
                continue;
            // Without a validator or mask the field accepts any characters, so text that is not a
            // number can be typed and has to be dealt with by the code that reads it.
            QVERIFY2(e->text().isEmpty() && !e->validator() && e->inputMask().isEmpty(),
                     qPrintable(e->objectName()));
            // 32767 is the QLineEdit default, so no shorter limit was set on the fields.
            QCOMPARE(e->maxLength(), 32767);
            QVERIFY(!e->isReadOnly());
        }
        for (QPlainTextEdit* t : m_dialog->findChildren<QPlainTextEdit*>()) {
            // Read-only: what the search found is not for editing.
            QVERIFY2(t->toPlainText().isEmpty() && t->isReadOnly(), qPrintable(t->objectName()));
        }
        const auto bars = m_dialog->findChildren<QProgressBar*>();
        // One bar for each page. They start at 0 in the range 0 to 100, so a value put into them
        // reads directly as per cent.
        QCOMPARE(bars.size(), 4);
        for (QProgressBar* p : bars) {
            QVERIFY2(p->value() == 0 && p->minimum() == 0 && p->maximum() == 100,
                     qPrintable(p->objectName()));
        }
    }

    void spacers()
    {
        // The spacer fields cannot be reached through the widget tree of m_dialog, so the slot
        // runs setupUi on a plain dialog. That host owns the widgets and layouts; the record just
        // points at them.
        QDialog host;
        DQOSConverterUi ui;
        ui.setupUi(&host);
        for (const SpacerRow& row : kSpacers) {
            // Reads the field the row points at, which works only after setupUi has filled the
            // record.
            QSpacerItem* s = ui.*row.item;
            auto* grid = find<QGridLayout>(&host, row.grid);
            QVERIFY2(s && grid, row.what);
            const int index = grid->indexOf(s);
            QVERIFY2(index >= 0, row.what);
            int r, c, rs, cs;
            grid->getItemPosition(index, &r, &c, &rs, &cs);
            QVERIFY2(r == row.row && c == row.column && rs == 1 && cs == 1, row.what);
            QVERIFY2(s->sizeHint() == row.size, row.what);
            // The vertical policy is what makes the spacer absorb spare height; in that direction
            // the size checked above is a preference, not a fixed size.
            QVERIFY2(s->sizePolicy().horizontalPolicy() == QSizePolicy::Minimum &&
                         s->sizePolicy().verticalPolicy() == QSizePolicy::Expanding,
                     row.what);
        }
    }

    void illustrations()
    {
        for (const ImageRow& row : kImages) {
            auto* l = find<QLabel>(m_dialog.get(), row.label);
            QVERIFY2(l, row.label);
            QVERIFY2(l->text().isEmpty(), row.label);
            const QPixmap shown = l->pixmap();
            // A wrong resource path gives a null pixmap instead of an error, so this is checked
            // before the size.
            QVERIFY2(!shown.isNull(), row.label);
            // Either height is accepted for each label; the pixel comparison below settles which
            // one is right for the given picture.
            QVERIFY2(shown.width() == 543 && (shown.height() == 183 || shown.height() == 184), row.label);
            const QImage fromResource(u8(row.resource));
            QVERIFY2(!fromResource.isNull(), row.resource);
            // The comparison of QImages takes the pixel format into account, and a pixmap may come
            // back in another format than the file was loaded in. Converting both sides leaves
            // just the size and the pixels to differ.
            QVERIFY2(shown.toImage().convertToFormat(QImage::Format_ARGB32) ==
                         fromResource.convertToFormat(QImage::Format_ARGB32),
                     row.label);
        }
        auto* telescope = find<QLabel>(m_dialog.get(), "label");
        QCOMPARE(telescope->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    }

    // A wider window widens every tab's result box by most of what it gains,
    // and a path then fits on its line; where the box is narrow, a line
    // breaks after a "/" or a "-", never inside a word of a name.
    void resultColumnsTakeTheExtraWidth()
    {
        // The path contains no spaces, so a wrapped line has to end at a mark such as "/" or "-",
        // or else inside a name. The long folder name makes the second case likely in a narrow box
        // if the wrapping is wrong.
        const QString path = u8("/home/designer/archive/2019/objectives/"
                                "PlanApochromaticOilImmersionObjectives/objective-40x.vxp");
        auto* tabs = find<QTabWidget>(m_dialog.get(), "tabWidget");
        m_dialog->show();
        for (int tab = 0; tab < 4; ++tab) {
            // A page behind the current tab is hidden and may still have its old width after a
            // resize, so the tab is selected before any width is read.
            tabs->setCurrentIndex(tab);
            auto* box = find<QPlainTextEdit>(m_dialog.get(), dialogtabs::kResultBoxes[tab]);
            box->setPlainText(path);
            // Back to the narrow size, since the pass for the previous tab left the window at
            // 1640.
            m_dialog->resize(840, 657);
            // The layouts react to the resize through events; without handling them here, width()
            // could return the old value.
            QApplication::processEvents();
            const int narrow = box->width();
            const QTextLayout* layout = box->document()->firstBlock().layout();
            // The last line is left out: its end is the end of the text, where path.at(end) would
            // be out of range. If everything fits on one line, the loop does not run.
            for (int i = 0; i + 1 < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // The path is the first and only block, so positions in the line are positions in
                // path, and end is the first character of the next line.
                const qsizetype end = line.textStart() + line.textLength();
                // A break is wrong only if both neighbours are letters or digits. A line ending in
                // "archive/" passes because of the "/"; one ending in "Plan" with "Apo" to follow
                // fails.
                QVERIFY2(!path.at(end - 1).isLetterOrNumber() || !path.at(end).isLetterOrNumber(),
                         qPrintable(u8(dialogtabs::kResultBoxes[tab]) + u8(": a line ends inside a name: ") +
                                    path.mid(line.textStart(), line.textLength())));
            }
            m_dialog->resize(1640, 657);
            QApplication::processEvents();
            const int wide = box->width();
            // 800 is what the window gains, 1640 - 840. Evaluated from the left in integers, 800 *
            // 2 / 3 is 1600 / 3 = 533, so a box growing by 533 pixels passes and one growing by
            // 532 fails.
            QVERIFY2(wide - narrow >= 800 * 2 / 3,
                     qPrintable(u8(dialogtabs::kResultBoxes[tab]) + u8(": ") + QString::number(narrow) +
                                u8(" -> ") + QString::number(wide)));
            // The text layout is fetched again from the document after the wider size has been
            // applied, so it describes the new wrapping.
            QVERIFY2(box->document()->firstBlock().layout()->lineCount() == 1, dialogtabs::kResultBoxes[tab]);
        }
    }

    // Every field of the UI record points at the object of its own name.
    void recordFields()
    {
        QDialog host;
        DQOSConverterUi ui;
        ui.setupUi(&host);
        const auto fields = dialogtest::recordFields(ui);
        QCOMPARE(int(fields.size()), 198); // 202 fields less the 4 spacer items
        QSet<const QObject*> seen;
        for (const dialogtest::RecordField& f : fields) {
            QVERIFY2(f.object, f.name);
            QVERIFY2(f.object->objectName() == u8(f.name), f.name);
            // The name leads back to the same object when searched from the host, so the field
            // points into this dialog's tree and not at an object outside it.
            QVERIFY2(find<QObject>(&host, f.name) == f.object, f.name);
            // Since name and object agree, a repeat here means that recordFields listed the same
            // field twice; the count of 198 would not reveal that on its own.
            QVERIFY2(!seen.contains(f.object), f.name);
            seen.insert(f.object);
        }
    }

private:
    std::unique_ptr<DQOSConverter> m_dialog;
};

// Supplies main() with a QApplication, which has to exist before the first widget is constructed.
QTEST_MAIN(DialogLayoutTest)
#include "dialog_layout_test.moc"
