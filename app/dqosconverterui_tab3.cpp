// DQOSConverterUi: tab 3, "Объектив микроскопа/репродукционная система".
#include "dqosconverterui.h"

#include <QPixmap>

#include "dqosconverterui_p.h"

using namespace dqosui;

// Follows the order of setupTab2() but on four grid columns: the picture takes columns 0 and 1,
// the button and result box 2 and 3, the progress bar all four. Micro is created without a parent
// and not put into a tab widget here; that has to happen before retranslateUi(), which looks up
// the tab by this pointer.
void DQOSConverterUi::setupTab3()
{
    Micro = new QWidget();
    Micro->setObjectName(QString::fromUtf8("Micro"));
    gridLayout_4 = grid(Micro, "gridLayout_4");
    QWidget* page = Micro;

    label_3 = make<QLabel>(page, "label_3");
    label_3->setPixmap(QPixmap(QString::fromUtf8(":/optics_convert/microscope.png")));
    gridLayout_4->addWidget(label_3, 0, 0, 3, 2);

    m_PB_ChooseFolder_4 = make<QPushButton>(page, "m_PB_ChooseFolder_4");
    m_PB_ChooseFolder_4->setEnabled(true);
    gridLayout_4->addWidget(m_PB_ChooseFolder_4, 0, 2, 1, 2);

    label_11 = caption(page, "label_11");
    gridLayout_4->addWidget(label_11, 1, 2, 1, 1);

    m_TE_Files_4 = make<QPlainTextEdit>(page, "m_TE_Files_4");
    // The result column takes the extra width of a wider window, so that
    // paths fit on their lines.
    setPolicy(m_TE_Files_4, QSizePolicy::Expanding, QSizePolicy::Expanding);
    gridLayout_4->setColumnStretch(2, 1);
    // The five rows run from the picture's last row to the spacer in row 6. One more criterion
    // group in column 0 would mean moving the spacer and the progress bar down a row and raising
    // this span to 6.
    gridLayout_4->addWidget(m_TE_Files_4, 2, 2, 5, 2);

    m_QFrame_Micr_Line_Magnification = criterionGroup(page, "m_QFrame_Micr_Line_Magnification");
    m_QFrame_Micr_Line_Magnification->setMinimumSize(QSize(0, 53));
    gridLayout_9 = grid(m_QFrame_Micr_Line_Magnification, "gridLayout_9");
    addRangeRow(m_QFrame_Micr_Line_Magnification, gridLayout_9, 0,
                {label_94, "label_94", m_QEdit_Min_Micr_Line_Magnification,
                 "m_QEdit_Min_Micr_Line_Magnification", label_95, "label_95",
                 m_QEdit_Max_Micr_Line_Magnification, "m_QEdit_Max_Micr_Line_Magnification", &label_6,
                 "label_6"});
    gridLayout_4->addWidget(m_QFrame_Micr_Line_Magnification, 3, 0, 1, 1);

    m_QFrame_Micr_Sight = criterionGroup(page, "m_QFrame_Micr_Sight");
    gridLayout_42 = grid(m_QFrame_Micr_Sight, "gridLayout_42");
    // The unit label_7 reads "мм": the field of view is a linear size here, while on tab 2 it is
    // an angle and label_5 reads "град".
    addRangeRow(m_QFrame_Micr_Sight, gridLayout_42, 0,
                {label_96, "label_96", m_QEdit_Min_Micr_Sight, "m_QEdit_Min_Micr_Sight", label_97, "label_97",
                 m_QEdit_Max_Micr_Sight, "m_QEdit_Max_Micr_Sight", &label_7, "label_7"});
    gridLayout_4->addWidget(m_QFrame_Micr_Sight, 4, 0, 1, 1);

    m_QFrame_Micr_Aperture_Before = criterionGroup(page, "m_QFrame_Micr_Aperture_Before");
    gridLayout_43 = grid(m_QFrame_Micr_Aperture_Before, "gridLayout_43");
    // No unit label, hence the null pair: the aperture n sin σ is a pure number.
    addRangeRow(m_QFrame_Micr_Aperture_Before, gridLayout_43, 0,
                {label_98, "label_98", m_QEdit_Min_Micr_Aperture_Before, "m_QEdit_Min_Micr_Aperture_Before",
                 label_99, "label_99", m_QEdit_Max_Micr_Aperture_Before, "m_QEdit_Max_Micr_Aperture_Before",
                 nullptr, nullptr});
    gridLayout_4->addWidget(m_QFrame_Micr_Aperture_Before, 5, 0, 1, 1);

    verticalSpacer_4 = dqosui::verticalSpacer(20, 355);
    gridLayout_4->addItem(verticalSpacer_4, 6, 0, 1, 1);

    m_PB_Progress_4 = progress(page, "m_PB_Progress_4");
    gridLayout_4->addWidget(m_PB_Progress_4, 7, 0, 1, 4);
}
