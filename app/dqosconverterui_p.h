#pragma once
// Building blocks shared by the setupUi parts of DQOSConverterUi.
// Internal to the dialog library.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QString>
#include <QWidget>

namespace dqosui {

// Creates a widget of class W with the given parent and object name.
template <class W>
W* make(QWidget* parent, const char* name)
{
    W* w = new W(parent);
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

// The grid layout of a page or group box.
inline QGridLayout* grid(QWidget* owner, const char* name)
{
    auto* g = new QGridLayout(owner);
    g->setObjectName(QString::fromUtf8(name));
    return g;
}

// A criterion group: checkable and initially not checked, so its
// contents start disabled.
inline QGroupBox* criterionGroup(QWidget* parent, const char* name)
{
    auto* g = make<QGroupBox>(parent, name);
    g->setCheckable(true);
    g->setChecked(false);
    return g;
}

// Sets a size policy with stretch factors, as uic writes it.
inline void setPolicy(QWidget* w, QSizePolicy::Policy h, QSizePolicy::Policy v, int hStretch = 0,
                      int vStretch = 0)
{
    QSizePolicy p(h, v);
    p.setHorizontalStretch(hStretch);
    p.setVerticalStretch(vStretch);
    p.setHeightForWidth(w->sizePolicy().hasHeightForWidth());
    w->setSizePolicy(p);
}

// One range row of a criterion group: "от", minimum field, "до", maximum
// field and an optional unit label, in this order of creation.
struct RangeRow {
    QLabel*& from;
    const char* fromName;
    QLineEdit*& min;
    const char* minName;
    QLabel*& to;
    const char* toName;
    QLineEdit*& max;
    const char* maxName;
    QLabel** unit; // nullptr: the row has no unit label
    const char* unitName;
};

inline void addRangeRow(QWidget* group, QGridLayout* layout, int row, const RangeRow& r, int maxColumn = 3,
                        int unitColumn = 4)
{
    r.from = make<QLabel>(group, r.fromName);
    layout->addWidget(r.from, row, 0, 1, 1);
    r.min = make<QLineEdit>(group, r.minName);
    layout->addWidget(r.min, row, 1, 1, 1);
    r.to = make<QLabel>(group, r.toName);
    layout->addWidget(r.to, row, 2, 1, 1);
    r.max = make<QLineEdit>(group, r.maxName);
    layout->addWidget(r.max, row, maxColumn, 1, 1);
    if (r.unit) {
        *r.unit = make<QLabel>(group, r.unitName);
        layout->addWidget(*r.unit, row, unitColumn, 1, 1);
    }
}

// The caption above a result box: Preferred horizontally, Fixed vertically.
inline QLabel* caption(QWidget* page, const char* name)
{
    auto* l = make<QLabel>(page, name);
    setPolicy(l, QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

// The progress bar of a page: value 0, default range 0..100.
inline QProgressBar* progress(QWidget* page, const char* name)
{
    auto* p = make<QProgressBar>(page, name);
    p->setValue(0);
    return p;
}

// A vertical spacer item of the given size, Minimum/Expanding.
inline QSpacerItem* verticalSpacer(int w, int h)
{
    return new QSpacerItem(w, h, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

// A visible layout text: translated in the context "DQOSConverter" from a
// UTF-8 literal (no translator is installed, so the text shows as written).
inline QString layoutText(const char* utf8)
{
    return QCoreApplication::translate("DQOSConverter", utf8, nullptr);
}

} // namespace dqosui
