#pragma once
// The range fields of the tabs' criterion groups: how a field's text is
// read as a number, and which switched-on groups hold fields that are no
// number or that would make the group match nothing. Such fields are
// marked (a red frame and a tooltip that says what is wrong) and the
// search does not start.

#include <QString>
#include <QStringList>

#include <vector>

#include "search/rangebounds.h"

class DQOSConverterUi;
class QGroupBox;
class QLineEdit;

struct RangeGroup {
    QGroupBox* group;
    QLineEdit* min;           // "от"
    QLineEdit* max;           // "до"
    search::RangeBounds rule; // of the group's criterion
};

// The groups with a range on tab 0 to 3.
std::vector<RangeGroup> rangeGroups(const DQOSConverterUi& ui, int tab);

// A field's text after trimming blanks: empty, or a number with "." or ","
// as its decimal point ("4,6" is 4.6, as a Russian user types it).
struct FieldValue {
    bool empty = true;
    bool number = false; // not empty and a finite number
    double value = 0.0;
};
FieldValue readField(const QString& text);

// Marks the fields at fault in the checked groups and clears the marks of
// all others; one line per fault, naming its group by the group's title, in
// the order of `groups`.
QStringList checkRangeGroups(const std::vector<RangeGroup>& groups);

// The first line of the box when the search does not start.
QString notStartedLine();

// Clears a field's mark once its text changes.
void clearMarkOnEdit(QLineEdit* field);
