#pragma once
// Helpers shared by the dialog tests: finding widgets by object name and
// clicking them the way a user does.
#include <QAbstractButton>
#include <QGroupBox>
#include <QRadioButton>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QWidget>

#include "tests/support/utf8.h"

namespace dialogtest {

// The one descendant of root with this object name, or nullptr.
template <class T = QWidget>
T* find(const QObject* root, const char* name)
{
    const auto all = root->findChildren<T*>(QString::fromUtf8(name));
    return all.size() == 1 ? all.front() : nullptr;
}

// The same, for a widget the test cannot go on without: the test program
// stops, naming it, when there is none.
template <class T = QWidget>
T* required(const QObject* root, const char* name)
{
    T* w = find<T>(root, name);
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// What the caption above a tab's result box reads after a search: the
// files matched, searched and not read.
inline QString foundCaption(const QString& matched, const QString& searched, const QString& unread)
{
    return vxptest::u8("Найденные файлы: %1 из %2, не прочитано %3").arg(matched, searched, unread);
}

// Clicks a radio button or check box on its indicator, where a user would.
inline void clickIndicator(QAbstractButton* button)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const QRect r = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, r.center());
}

// Clicks the check box in the title of a checkable group box.
inline void clickGroupCheckBox(QGroupBox* box)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = Qt::Alignment(box->alignment());
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    opt.state |= box->isChecked() ? QStyle::State_On : QStyle::State_Off;
    const QRect r = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, r.center());
}

} // namespace dialogtest
