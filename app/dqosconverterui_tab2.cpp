// DQOSConverterUi: tab 2, "Фотографический объектив".
#include "dqosconverterui.h"

#include <QPixmap>

#include "dqosconverterui_p.h"

using namespace dqosui;

// Builds the page Photo: picture, button and result box first, then three range groups below the
// picture, a spacer and the progress bar. It sets no texts itself. retranslateUi() does that
// through the pointers assigned here, so it has to run later, and with Photo already inserted into
// tabWidget, as it finds the tab by this page.
void DQOSConverterUi::setupTab2()
{
    Photo = new QWidget();
    Photo->setObjectName(QString::fromUtf8("Photo"));
    gridLayout_6 = grid(Photo, "gridLayout_6");
    QWidget* page = Photo;

    label_2 = make<QLabel>(page, "label_2");
    label_2->setPixmap(QPixmap(QString::fromUtf8(":/optics_convert/photo.png")));
    gridLayout_6->addWidget(label_2, 0, 0, 3, 1);

    m_PB_ChooseFolder_3 = make<QPushButton>(page, "m_PB_ChooseFolder_3");
    m_PB_ChooseFolder_3->setEnabled(true);
    gridLayout_6->addWidget(m_PB_ChooseFolder_3, 0, 2, 1, 1);

    label_10 = caption(page, "label_10");
    gridLayout_6->addWidget(label_10, 1, 2, 1, 1);

    m_TE_Files_3 = make<QPlainTextEdit>(page, "m_TE_Files_3");
    // The result column takes the extra width of a wider window, so that
    // paths fit on their lines.
    setPolicy(m_TE_Files_3, QSizePolicy::Expanding, QSizePolicy::Expanding);
    gridLayout_6->setColumnStretch(2, 1);
    // Rows 2 to 6: the box starts beside the last row of the picture, which spans rows 0 to 2, and
    // ends beside the spacer, so row 7 stays free for the progress bar.
    gridLayout_6->addWidget(m_TE_Files_3, 2, 2, 5, 1);

    m_QFrame_Photo_Sight = criterionGroup(page, "m_QFrame_Photo_Sight");
    m_QFrame_Photo_Sight->setMinimumSize(QSize(0, 65));
    gridLayout_8 = grid(m_QFrame_Photo_Sight, "gridLayout_8");
    addRangeRow(m_QFrame_Photo_Sight, gridLayout_8, 0,
                {label_90, "label_90", m_QEdit_Min_Size_Photo_Sight, "m_QEdit_Min_Size_Photo_Sight", label_91,
                 "label_91", m_QEdit_Max_Size_Photo_Sight, "m_QEdit_Max_Size_Photo_Sight", &label_5,
                 "label_5"});
    gridLayout_6->addWidget(m_QFrame_Photo_Sight, 3, 0, 1, 1);

    m_QFrame_Photo_Back_Focus = criterionGroup(page, "m_QFrame_Photo_Back_Focus");
    m_QFrame_Photo_Back_Focus->setMinimumSize(QSize(0, 64));
    gridLayout_7 = grid(m_QFrame_Photo_Back_Focus, "gridLayout_7");
    // The min field has an extra Front in its name, yet rangeGroups() pairs it with this max field
    // for PhotoCriteria::backFocus; a rename has to cover both places.
    addRangeRow(m_QFrame_Photo_Back_Focus, gridLayout_7, 0,
                {label_92, "label_92", m_QEdit_Min_Front_Photo_Back_Focus,
                 "m_QEdit_Min_Front_Photo_Back_Focus", label_93, "label_93", m_QEdit_Max_Photo_Back_Focus,
                 "m_QEdit_Max_Photo_Back_Focus", &m_QLabel_Front_Segment_Object_6,
                 "m_QLabel_Front_Segment_Object_6"});
    gridLayout_6->addWidget(m_QFrame_Photo_Back_Focus, 4, 0, 1, 1);

    m_QFrame_Photo_F_Number = criterionGroup(page, "m_QFrame_Photo_F_Number");
    m_QFrame_Photo_F_Number->setMinimumSize(QSize(0, 74));
    gridLayout_3 = grid(m_QFrame_Photo_F_Number, "gridLayout_3");
    // The last pair is null because an f-number has no unit; retranslateUi() accordingly sets just
    // the two range texts for this row.
    addRangeRow(m_QFrame_Photo_F_Number, gridLayout_3, 0,
                {label_88, "label_88", m_QEdit_Min_Photo_F_Number, "m_QEdit_Min_Photo_F_Number", label_89,
                 "label_89", m_QEdit_Max_Photo_F_Number, "m_QEdit_Max_Photo_F_Number", nullptr, nullptr});
    gridLayout_6->addWidget(m_QFrame_Photo_F_Number, 5, 0, 1, 1);

    verticalSpacer_3 = dqosui::verticalSpacer(20, 179);
    gridLayout_6->addItem(verticalSpacer_3, 6, 0, 1, 1);

    m_PB_Progress_3 = progress(page, "m_PB_Progress_3");
    gridLayout_6->addWidget(m_PB_Progress_3, 7, 0, 1, 3);
}
