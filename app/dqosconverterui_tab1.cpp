// DQOSConverterUi: tab 1, "Телескопическая система".
#include "dqosconverterui.h"

#include <QPixmap>

#include "dqosconverterui_p.h"

using namespace dqosui;

void DQOSConverterUi::setupTab1()
{
    Telescop = new QWidget();
    Telescop->setObjectName(QString::fromUtf8("Telescop"));
    gridLayout_5 = grid(Telescop, "gridLayout_5");
    QWidget* page = Telescop;

    label = make<QLabel>(page, "label");
    setPolicy(label, QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setPixmap(QPixmap(QString::fromUtf8(":/optics_convert/telescope.png")));
    label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    gridLayout_5->addWidget(label, 0, 0, 4, 2);

    m_PB_ChooseFolder_2 = make<QPushButton>(page, "m_PB_ChooseFolder_2");
    m_PB_ChooseFolder_2->setEnabled(true);
    gridLayout_5->addWidget(m_PB_ChooseFolder_2, 0, 2, 1, 1);

    label_9 = caption(page, "label_9");
    gridLayout_5->addWidget(label_9, 1, 2, 1, 1);

    m_TE_Files_2 = make<QPlainTextEdit>(page, "m_TE_Files_2");
    // The result column takes the extra width of a wider window, so that
    // paths fit on their lines.
    setPolicy(m_TE_Files_2, QSizePolicy::Expanding, QSizePolicy::Expanding);
    gridLayout_5->setColumnStretch(2, 1);
    gridLayout_5->addWidget(m_TE_Files_2, 2, 2, 7, 1);

    m_QFrame_Telescop_Sight = criterionGroup(page, "m_QFrame_Telescop_Sight");
    gridLayout_35 = grid(m_QFrame_Telescop_Sight, "gridLayout_35");
    addRangeRow(m_QFrame_Telescop_Sight, gridLayout_35, 0,
                {label_84, "label_84", m_QEdit_Min_Size_Telescop_Sight, "m_QEdit_Min_Size_Telescop_Sight",
                 label_85, "label_85", m_QEdit_Max_Size_Telescop_Sight, "m_QEdit_Max_Size_Telescop_Sight",
                 &label_4, "label_4"});
    gridLayout_5->addWidget(m_QFrame_Telescop_Sight, 4, 0, 1, 1);

    m_QFrame_Telescop_Visible_Magnification = criterionGroup(page, "m_QFrame_Telescop_Visible_Magnification");
    gridLayout_34 = grid(m_QFrame_Telescop_Visible_Magnification, "gridLayout_34");
    addRangeRow(m_QFrame_Telescop_Visible_Magnification, gridLayout_34, 0,
                {label_82, "label_82", m_QEdit_Min_Size_Visible_Magnification,
                 "m_QEdit_Min_Size_Visible_Magnification", label_83, "label_83",
                 m_QEdit_Max_Size_Visible_Magnification, "m_QEdit_Max_Size_Visible_Magnification",
                 &m_QFrame_Telescop_Measure, "m_QFrame_Telescop_Measure"});
    gridLayout_5->addWidget(m_QFrame_Telescop_Visible_Magnification, 5, 0, 1, 1);

    m_QFrame_Telescop_Diam_Input_Pupil = criterionGroup(page, "m_QFrame_Telescop_Diam_Input_Pupil");
    gridLayout_36 = grid(m_QFrame_Telescop_Diam_Input_Pupil, "gridLayout_36");
    addRangeRow(m_QFrame_Telescop_Diam_Input_Pupil, gridLayout_36, 0,
                {label_86, "label_86", m_QEdit_Min_Size_Telescop_Diam_Input_Pupil,
                 "m_QEdit_Min_Size_Telescop_Diam_Input_Pupil", label_87, "label_87",
                 m_QEdit_Max_Size_Telescop_Diam_Input_Pupil, "m_QEdit_Max_Size_Telescop_Diam_Input_Pupil",
                 &m_QLabel_Front_Segment_Object_4, "m_QLabel_Front_Segment_Object_4"});
    gridLayout_5->addWidget(m_QFrame_Telescop_Diam_Input_Pupil, 6, 0, 1, 1);

    // Three radio buttons in rows 1 to 3 of one column; row 0 stays empty.
    m_QFrame_Telescop_Mirrors = criterionGroup(page, "m_QFrame_Telescop_Mirrors");
    gridLayout_37 = grid(m_QFrame_Telescop_Mirrors, "gridLayout_37");
    m_QButton_Type_Mirror = make<QRadioButton>(m_QFrame_Telescop_Mirrors, "m_QButton_Type_Mirror");
    gridLayout_37->addWidget(m_QButton_Type_Mirror, 1, 0, 1, 1);
    m_QButton_Type_Mirror_Lens = make<QRadioButton>(m_QFrame_Telescop_Mirrors, "m_QButton_Type_Mirror_Lens");
    gridLayout_37->addWidget(m_QButton_Type_Mirror_Lens, 2, 0, 1, 1);
    m_QButton_Type_Lens = make<QRadioButton>(m_QFrame_Telescop_Mirrors, "m_QButton_Type_Lens");
    gridLayout_37->addWidget(m_QButton_Type_Lens, 3, 0, 1, 1);
    gridLayout_5->addWidget(m_QFrame_Telescop_Mirrors, 7, 0, 1, 1);

    verticalSpacer_2 = dqosui::verticalSpacer(20, 40);
    gridLayout_5->addItem(verticalSpacer_2, 8, 0, 1, 1);

    m_PB_Progress_2 = progress(page, "m_PB_Progress_2");
    gridLayout_5->addWidget(m_PB_Progress_2, 9, 0, 1, 3);
}
