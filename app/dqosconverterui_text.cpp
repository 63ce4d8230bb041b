// DQOSConverterUi::retranslateUi: every visible text of the layout, UTF-8
// literals through the "DQOSConverter" translation context.
#include "dqosconverterui.h"

#include <QDialog>
#include <QStringList>
#include <QTabWidget>

#include "dqosconverterui_p.h"

using dqosui::layoutText;

namespace {

// Shared by the folder buttons of all four tabs and passed through layoutText() at each use. The
// leading blank belongs to the source text, so a translation has to be entered for the text with
// the blank.
const char* const kChooseText = " Выбрать папку и найти файлы";
// The two pieces form one literal, so the second line of the tip begins with a blank after the
// line break.
const char* const kChooseTip = "Выберите папку, в которой находятся файлы для конвертации. \n"
                               " Файлы в подкаталогах также будут включены в конвертацию.";
// Caption of the result box on every tab, label_8 to label_11.
const char* const kFoundFiles = "Найденные файлы:";

// "от" and "до" of one range row.
void setRangeTexts(QLabel* from, QLabel* to)
{
    // The order of the arguments decides which label reads "от", not the numbers in their names:
    // setRangeTexts(label_69, label_68) puts it on label_69. Sorting a call's arguments by number
    // would swap the two words on the form.
    from->setText(layoutText("от"));
    to->setText(layoutText("до"));
}

} // namespace

// Goes through tabs 0 to 3 and uses the widgets without null checks, so all four pages have to be
// built first. It can be called again: texts are simply overwritten, and the two combo boxes are
// emptied before they are refilled.
void DQOSConverterUi::retranslateUi(QDialog* DQOSConverter)
{
    DQOSConverter->setWindowTitle(layoutText("Поиск оптических систем"));

    // --- Tab 0.
    m_QFrame_Object->setTitle(layoutText("Предмет"));
    label_15->setText(layoutText("тип:"));
    m_QButton_Type_Object_Neighbor->setText(layoutText("ближний"));
    m_QButton_Type_Object_Distan->setText(layoutText("дальний"));
    m_QFrame_Size_Object->setToolTip(layoutText("Величина предмета"));
    // Group titles also reach the error messages: checkRangeGroups() quotes the title of the group
    // at fault, so a new text here changes that line too.
    m_QFrame_Size_Object->setTitle(layoutText("Величина предмета Y"));
    setRangeTexts(label_69, label_68);
    m_QLabel_Size_Object->setText(layoutText("мм"));
    m_QFrame_Front_Segment_Object->setToolTip(layoutText("Передний отрезок"));
    // The leading blank shows in the title but not in an error line, since checkRangeGroups()
    // trims the title before quoting it.
    m_QFrame_Front_Segment_Object->setTitle(layoutText(" Передний отрезок S"));
    setRangeTexts(label_70, label_71);
    m_QLabel_Front_Segment_Object->setText(layoutText("мм"));

    m_QFrame_Image->setTitle(layoutText("Изображение"));
    label_14->setText(layoutText("тип:"));
    m_QButton_Type_Image_Neighbor->setText(layoutText("ближний"));
    m_QButton_Type_Image_Distant->setText(layoutText("дальний"));
    m_QFrame_Size_Image->setToolTip(layoutText("Величина изображения"));
    m_QFrame_Size_Image->setTitle(layoutText("Величина изображения Y'"));
    setRangeTexts(label_65, label_64);
    m_QLabel_Size_Image->setText(layoutText("мм"));
    m_QFrame_Rear_Segment_Image->setToolTip(layoutText("Задний отрезок"));
    m_QFrame_Rear_Segment_Image->setTitle(layoutText("Задний отрезок S'"));
    // Without clear() a second call would insert the two entries again in front of the old ones.
    // Clearing also drops the current choice, so a selection made before the call is not kept.
    comboBox_4->clear();
    comboBox_4->insertItems(0, QStringList() << layoutText("От поверхности / зрачка")
                                             << layoutText("От плоскости Гаусса"));
    setRangeTexts(label_66, label_67);
    m_QLabel_Rear_Segment_Image->setText(layoutText("мм"));

    m_PB_ChooseFolder->setToolTip(layoutText(kChooseTip));
    m_PB_ChooseFolder->setText(layoutText(kChooseText));
    label_8->setText(layoutText(kFoundFiles));

    m_QFrame_Aperture->setTitle(layoutText("Апертура"));
    comboBox_3->clear();
    // The position in this list is the item's index: 0 for the diaphragm diameter, 1 for the rear
    // aperture, 2 for the front one. Code that goes by currentIndex() depends on this order, so a
    // new entry fits best at the end.
    comboBox_3->insertItems(0, QStringList()
                                   << layoutText("Диаметр диафрагмы") << layoutText("Задняя апертура")
                                   << layoutText("Передняя апертура"));
    setRangeTexts(label_46, label_63);
    m_QLabel_Aperture->setText(layoutText("мм"));
    m_QLabel_Size_Image_3->setText(QString());
    m_QFrame_Position_Aperture->setTitle(layoutText("Положение АД"));
    m_QButton_Position_Aperture_Before->setText(layoutText("Перед ОС"));
    m_QButton_Position_Aperture_Inside->setText(layoutText("Внутри ОС"));
    m_QButton_Position_Aperture_Back->setText(layoutText("Сзади ОС"));

    m_QFrame_Lenght->setToolTip(layoutText("Длина оптической системы"));
    m_QFrame_Lenght->setTitle(layoutText("Длина оптической системы L"));
    radioButton_6->setText(layoutText("от первой поверхности до последней "));
    radioButton_7->setText(layoutText("от первой поверхности до изображения"));
    setRangeTexts(label_78, label_79);
    m_QLabel_Wave_Lenght_2->setText(layoutText("мм"));

    m_QFrame_Back_Focus->setToolTip(layoutText("заднее фокусное расстояние"));
    m_QFrame_Back_Focus->setTitle(layoutText("Заднее фокусное расстояние F'"));
    setRangeTexts(label_80, label_81);
    m_QLabel_Back_Focus_2->setText(layoutText("мм "));

    m_QFrame_Lenses->setToolTip(layoutText("Количество линз без учета склейки"));
    m_QFrame_Lenses->setTitle(layoutText("Количество линз"));
    // No unit text follows, as this range is a count of lenses.
    setRangeTexts(label_76, label_77);

    m_QFrame_Magnification->setToolTip(layoutText("Обобщенное увеличение"));
    m_QFrame_Magnification->setTitle(layoutText("Поперечное увеличение V"));
    setRangeTexts(label_72, label_73);
    m_QLabel_Magnification->setText(layoutText("мм"));

    m_QFrame_Wave->setTitle(layoutText("Диапазон длин волн"));
    setRangeTexts(label_74, label_75);
    // Wavelengths are in micrometres, not nanometres: green light of 550 nm is typed as 0,55.
    m_QLabel_Wave_2->setText(layoutText("мкм"));

    m_QFrame_Mirrors->setTitle(layoutText("Зеркала"));
    m_QButton_Mirrors_Yes->setText(layoutText("Да"));
    m_QButton_Mirrors_No->setText(layoutText("Нет"));

    m_QFrame_Aspheres->setTitle(layoutText("Асферики или спец. элементы"));
    m_QCheckBox_Aspheres->setText(layoutText("асферика 2-го порядка"));
    m_QCheckBox_Aspheres_Top->setText(layoutText("асферика высшего порядка"));

    m_QFrame_Path_of_Rays->setTitle(layoutText("Телецентрический ход лучей "));
    m_QButton_Path_of_Rays_Yes->setText(layoutText("Да"));
    m_QButton_Path_of_Rays_No->setText(layoutText("Нет"));

    // The tab is found by its page rather than by a fixed number, so the title stays with its page
    // if the tabs change places. For a page that is not in tabWidget, indexOf() gives -1 and
    // setTabText() changes nothing.
    tabWidget->setTabText(tabWidget->indexOf(Advance_search), layoutText("Расширенный поиск"));

    // --- Tab 1.
    label->setText(QString());
    m_PB_ChooseFolder_2->setToolTip(layoutText(kChooseTip));
    m_PB_ChooseFolder_2->setText(layoutText(kChooseText));
    label_9->setText(layoutText(kFoundFiles));
    m_QFrame_Telescop_Sight->setTitle(layoutText("Поле зрения 2w"));
    setRangeTexts(label_84, label_85);
    label_4->setText(layoutText("град"));
    m_QFrame_Telescop_Visible_Magnification->setTitle(layoutText("Угловое увеличение Г"));
    setRangeTexts(label_82, label_83);
    // In spite of its name this is no criterion group: it holds the unit text of the magnification
    // range, while the groups take setTitle().
    m_QFrame_Telescop_Measure->setText(layoutText("крат"));
    m_QFrame_Telescop_Diam_Input_Pupil->setTitle(layoutText("Диаметр входного зрачка D"));
    setRangeTexts(label_86, label_87);
    m_QLabel_Front_Segment_Object_4->setText(layoutText("мм"));
    m_QFrame_Telescop_Mirrors->setTitle(layoutText("Зеркала"));
    m_QButton_Type_Mirror->setText(layoutText("Зеркальный"));
    m_QButton_Type_Mirror_Lens->setText(layoutText("Зеркально-линзовый"));
    m_QButton_Type_Lens->setText(layoutText("Линзовый"));
    tabWidget->setTabText(tabWidget->indexOf(Telescop), layoutText("Телескопическая система"));

    // --- Tab 2.
    label_2->setText(QString());
    m_PB_ChooseFolder_3->setToolTip(layoutText(kChooseTip));
    m_PB_ChooseFolder_3->setText(layoutText(kChooseText));
    label_10->setText(layoutText(kFoundFiles));
    m_QFrame_Photo_Sight->setTitle(layoutText("Поле зрения фотообъектива 2w"));
    setRangeTexts(label_90, label_91);
    label_5->setText(layoutText("град"));
    m_QFrame_Photo_Back_Focus->setTitle(layoutText("Заднее фокусное расстояние f'"));
    setRangeTexts(label_92, label_93);
    // Belongs to the back focus row, whatever its name says: setupTab2() passes this label as the
    // unit of that row.
    m_QLabel_Front_Segment_Object_6->setText(layoutText("мм"));
    m_QFrame_Photo_F_Number->setTitle(layoutText("Диафрагменное число k (1:k)"));
    setRangeTexts(label_88, label_89);
    tabWidget->setTabText(tabWidget->indexOf(Photo), layoutText("Фотографический объектив"));

    // --- Tab 3.
    label_3->setText(QString());
    m_PB_ChooseFolder_4->setToolTip(layoutText(kChooseTip));
    m_PB_ChooseFolder_4->setText(layoutText(kChooseText));
    label_11->setText(layoutText(kFoundFiles));
    m_QFrame_Micr_Line_Magnification->setTitle(layoutText("Линейное увеличение Г"));
    setRangeTexts(label_94, label_95);
    label_6->setText(layoutText("мм"));
    m_QFrame_Micr_Sight->setTitle(layoutText("Поле зрения объектива 2у"));
    setRangeTexts(label_96, label_97);
    label_7->setText(layoutText("мм"));
    m_QFrame_Micr_Aperture_Before->setTitle(layoutText("Передняя апертура n sin σ"));
    // Each group listed by rangeGroups() has one setRangeTexts() call in this method, ten for tab
    // 0 and three for each other tab. A new range row needs an entry in both places.
    setRangeTexts(label_98, label_99);
    tabWidget->setTabText(tabWidget->indexOf(Micro),
                          layoutText("Объектив микроскопа/репродукционная система"));
}
