// DQOSConverterUi::retranslateUi: every visible text of the layout, UTF-8
// literals through the "DQOSConverter" translation context.
#include "dqosconverterui.h"

#include <QDialog>
#include <QStringList>
#include <QTabWidget>

#include "dqosconverterui_p.h"

using dqosui::tr;

namespace {

const char* const kChooseText = " Выбрать папку и найти файлы";
const char* const kChooseTip =
    "Выберите папку, в которой находятся файлы для конвертации. \n"
    " Файлы в подкаталогах также будут включены в конвертацию.";
const char* const kFoundFiles = "Найденные файлы:";

// "от" and "до" of one range row.
void setRangeTexts(QLabel* from, QLabel* to) {
  from->setText(tr("от"));
  to->setText(tr("до"));
}

}  // namespace

void DQOSConverterUi::retranslateUi(QDialog* DQOSConverter) {
  DQOSConverter->setWindowTitle(tr("Поиск оптических систем"));

  // --- Tab 0.
  m_QFrame_Object->setTitle(tr("Предмет"));
  label_15->setText(tr("тип:"));
  m_QButton_Type_Object_Neighbor->setText(tr("ближний"));
  m_QButton_Type_Object_Distan->setText(tr("дальний"));
  m_QFrame_Size_Object->setToolTip(tr("Величина предмета"));
  m_QFrame_Size_Object->setTitle(tr("Величина предмета Y"));
  setRangeTexts(label_69, label_68);
  m_QLabel_Size_Object->setText(tr("мм"));
  m_QFrame_Front_Segment_Object->setToolTip(tr("Передний отрезок"));
  m_QFrame_Front_Segment_Object->setTitle(tr(" Передний отрезок S"));
  setRangeTexts(label_70, label_71);
  m_QLabel_Front_Segment_Object->setText(tr("мм"));

  m_QFrame_Image->setTitle(tr("Изображение"));
  label_14->setText(tr("тип:"));
  m_QButton_Type_Image_Neighbor->setText(tr("ближний"));
  m_QButton_Type_Image_Distant->setText(tr("дальний"));
  m_QFrame_Size_Image->setToolTip(tr("Величина изображения"));
  m_QFrame_Size_Image->setTitle(tr("Величина изображения Y'"));
  setRangeTexts(label_65, label_64);
  m_QLabel_Size_Image->setText(tr("мм"));
  m_QFrame_Rear_Segment_Image->setToolTip(tr("Задний отрезок"));
  m_QFrame_Rear_Segment_Image->setTitle(tr("Задний отрезок S'"));
  comboBox_4->clear();
  comboBox_4->insertItems(0, QStringList() << tr("От поверхности / зрачка") << tr("От плоскости Гаусса"));
  setRangeTexts(label_66, label_67);
  m_QLabel_Rear_Segment_Image->setText(tr("мм"));

  m_PB_ChooseFolder->setToolTip(tr(kChooseTip));
  m_PB_ChooseFolder->setText(tr(kChooseText));
  label_8->setText(tr(kFoundFiles));

  m_QFrame_Aperture->setTitle(tr("Апертура"));
  comboBox_3->clear();
  comboBox_3->insertItems(0, QStringList() << tr("Диаметр диафрагмы") << tr("Задняя апертура")
                                           << tr("Передняя апертура"));
  setRangeTexts(label_46, label_63);
  m_QLabel_Aperture->setText(tr("мм"));
  m_QLabel_Size_Image_3->setText(QString());
  m_QFrame_Position_Aperture->setTitle(tr("Положение АД"));
  m_QButton_Position_Aperture_Before->setText(tr("Перед ОС"));
  m_QButton_Position_Aperture_Inside->setText(tr("Внутри ОС"));
  m_QButton_Position_Aperture_Back->setText(tr("Сзади ОС"));

  m_QFrame_Lenght->setToolTip(tr("Длина оптической системы"));
  m_QFrame_Lenght->setTitle(tr("Длина оптической системы L"));
  radioButton_6->setText(tr("от первой поверхности до последней "));
  radioButton_7->setText(tr("от первой поверхности до изображения"));
  setRangeTexts(label_78, label_79);
  m_QLabel_Wave_Lenght_2->setText(tr("мм"));

  m_QFrame_Back_Focus->setToolTip(tr("заднее фокусное расстояние"));
  m_QFrame_Back_Focus->setTitle(tr("Заднее фокусное расстояние F'"));
  setRangeTexts(label_80, label_81);
  m_QLabel_Back_Focus_2->setText(tr("мм "));

  m_QFrame_Lenses->setToolTip(tr("Количество линз без учета склейки"));
  m_QFrame_Lenses->setTitle(tr("Количество линз"));
  setRangeTexts(label_76, label_77);

  m_QFrame_Magnification->setToolTip(tr("Обобщенное увеличение"));
  m_QFrame_Magnification->setTitle(tr("Поперечное увеличение V"));
  setRangeTexts(label_72, label_73);
  m_QLabel_Magnification->setText(tr("мм"));

  m_QFrame_Wave->setTitle(tr("Диапазон длин волн"));
  setRangeTexts(label_74, label_75);
  m_QLabel_Wave_2->setText(tr("мкм"));

  m_QFrame_Mirrors->setTitle(tr("Зеркала"));
  m_QButton_Mirrors_Yes->setText(tr("Да"));
  m_QButton_Mirrors_No->setText(tr("Нет"));

  m_QFrame_Aspheres->setTitle(tr("Асферики или спец. элементы"));
  m_QCheckBox_Aspheres->setText(tr("асферика 2-го порядка"));
  m_QCheckBox_Aspheres_Top->setText(tr("асферика высшего порядка"));

  m_QFrame_Path_of_Rays->setTitle(tr("Телецентрический ход лучей "));
  m_QButton_Path_of_Rays_Yes->setText(tr("Да"));
  m_QButton_Path_of_Rays_No->setText(tr("Нет"));

  tabWidget->setTabText(tabWidget->indexOf(Advance_search), tr("Расширенный поиск"));

  // --- Tab 1.
  label->setText(QString());
  m_PB_ChooseFolder_2->setToolTip(tr(kChooseTip));
  m_PB_ChooseFolder_2->setText(tr(kChooseText));
  label_9->setText(tr(kFoundFiles));
  m_QFrame_Telescop_Sight->setTitle(tr("Поле зрения 2w"));
  setRangeTexts(label_84, label_85);
  label_4->setText(tr("град"));
  m_QFrame_Telescop_Visible_Magnification->setTitle(tr("Угловое увеличение Г"));
  setRangeTexts(label_82, label_83);
  m_QFrame_Telescop_Measure->setText(tr("крат"));
  m_QFrame_Telescop_Diam_Input_Pupil->setTitle(tr("Диаметр входного зрачка D"));
  setRangeTexts(label_86, label_87);
  m_QLabel_Front_Segment_Object_4->setText(tr("мм"));
  m_QFrame_Telescop_Mirrors->setTitle(tr("Зеркала"));
  m_QButton_Type_Mirror->setText(tr("Зеркальный"));
  m_QButton_Type_Mirror_Lens->setText(tr("Зеркально-линзовый"));
  m_QButton_Type_Lens->setText(tr("Линзовый"));
  tabWidget->setTabText(tabWidget->indexOf(Telescop), tr("Телескопическая система"));

  // --- Tab 2.
  label_2->setText(QString());
  m_PB_ChooseFolder_3->setToolTip(tr(kChooseTip));
  m_PB_ChooseFolder_3->setText(tr(kChooseText));
  label_10->setText(tr(kFoundFiles));
  m_QFrame_Photo_Sight->setTitle(tr("Поле зрения фотообъектива 2w"));
  setRangeTexts(label_90, label_91);
  label_5->setText(tr("град"));
  m_QFrame_Photo_Back_Focus->setTitle(tr("Заднее фокусное расстояние f'"));
  setRangeTexts(label_92, label_93);
  m_QLabel_Front_Segment_Object_6->setText(tr("мм"));
  m_QFrame_Photo_F_Number->setTitle(tr("Диафрагменное число k (1:k)"));
  setRangeTexts(label_88, label_89);
  tabWidget->setTabText(tabWidget->indexOf(Photo), tr("Фотографический объектив"));

  // --- Tab 3.
  label_3->setText(QString());
  m_PB_ChooseFolder_4->setToolTip(tr(kChooseTip));
  m_PB_ChooseFolder_4->setText(tr(kChooseText));
  label_11->setText(tr(kFoundFiles));
  m_QFrame_Micr_Line_Magnification->setTitle(tr("Линейное увеличение Г"));
  setRangeTexts(label_94, label_95);
  label_6->setText(tr("мм"));
  m_QFrame_Micr_Sight->setTitle(tr("Поле зрения объектива 2у"));
  setRangeTexts(label_96, label_97);
  label_7->setText(tr("мм"));
  m_QFrame_Micr_Aperture_Before->setTitle(tr("Передняя апертура n sin σ"));
  setRangeTexts(label_98, label_99);
  tabWidget->setTabText(tabWidget->indexOf(Micro), tr("Объектив микроскопа/репродукционная система"));
}
