// DQOSConverterUi::setupUi: the dialog and its tab widget.
// The pages are built in dqosconverterui_tab0.cpp .. _tab3.cpp, the texts in
// dqosconverterui_text.cpp.
#include "dqosconverterui.h"

#include <QDialog>
#include <QMetaObject>
#include <QTabWidget>

#include "dqosconverterui_p.h"

void DQOSConverterUi::setupUi(QDialog* DQOSConverter)
{
    if (DQOSConverter->objectName().isEmpty()) {
        DQOSConverter->setObjectName(QString::fromUtf8("DQOSConverter"));
    }
    DQOSConverter->setEnabled(true);
    DQOSConverter->resize(840, 657);

    gridLayout = dqosui::grid(DQOSConverter, "gridLayout");
    tabWidget = dqosui::make<QTabWidget>(DQOSConverter, "tabWidget");
    tabWidget->setEnabled(true);
    tabWidget->setUsesScrollButtons(false);
    tabWidget->setMovable(false);

    setupTab0();
    tabWidget->addTab(Advance_search, QString());
    setupTab1();
    tabWidget->addTab(Telescop, QString());
    setupTab2();
    tabWidget->addTab(Photo, QString());
    setupTab3();
    tabWidget->addTab(Micro, QString());

    gridLayout->addWidget(tabWidget, 0, 0, 1, 1);

    retranslateUi(DQOSConverter);

    tabWidget->setCurrentIndex(0);
    comboBox_4->setCurrentIndex(1);
    comboBox_3->setCurrentIndex(0);

    QMetaObject::connectSlotsByName(DQOSConverter);
}
