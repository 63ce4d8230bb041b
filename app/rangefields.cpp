/*
 * Checks the range fields before a search and words what is wrong with them. rangeGroups() ties
 * each criterion's group box, its two edits and its rule together for one tab; checkRangeGroups()
 * takes that list, reads the texts through readField(), marks the fields at fault and returns one
 * line per fault, so an empty list means none was found. The mark is state kept on the field
 * itself, in a dynamic property. The next check removes it, or an earlier change of the text if
 * the field was given to clearMarkOnEdit().
 */
#include "rangefields.h"

#include <QGroupBox>
#include <QLineEdit>

#include <cmath>

#include "dqosconverterui.h"
#include "run/cp1251.h"

namespace {

// Windows-1251 literals, as every run-time text of the dialog; the comment
// beside each shows its text.

// Поиск не начат: исправьте отмеченные поля.
constexpr const char* kNotStarted =
    "\xCF\xEE\xE8\xF1\xEA \xED\xE5 \xED\xE0\xF7\xE0\xF2: \xE8\xF1\xEF\xF0\xE0\xE2\xFC\xF2\xE5 "
    "\xEE\xF2\xEC\xE5\xF7\xE5\xED\xED\xFB\xE5 \xEF\xEE\xEB\xFF.";
// «%1»: в поле «%2» не число: «%3»
constexpr const char* kNotNumberLine =
    "\xAB%1\xBB: \xE2 \xEF\xEE\xEB\xE5 \xAB%2\xBB \xED\xE5 \xF7\xE8\xF1\xEB\xEE: \xAB%3\xBB";
// Не число: «%1»
constexpr const char* kNotNumberTip = "\xCD\xE5 \xF7\xE8\xF1\xEB\xEE: \xAB%1\xBB";
// «%1»: нужны обе границы, а поле «%2» пусто
constexpr const char* kEmptyLine =
    "\xAB%1\xBB: \xED\xF3\xE6\xED\xFB \xEE\xE1\xE5 \xE3\xF0\xE0\xED\xE8\xF6\xFB, \xE0 \xEF\xEE\xEB\xE5 "
    "\xAB%2\xBB \xEF\xF3\xF1\xF2\xEE";
// Нужны обе границы: пустое поле считалось бы нулём
constexpr const char* kEmptyTip = "\xCD\xF3\xE6\xED\xFB \xEE\xE1\xE5 \xE3\xF0\xE0\xED\xE8\xF6\xFB: "
                                  "\xEF\xF3\xF1\xF2\xEE\xE5 \xEF\xEE\xEB\xE5 "
                                  "\xF1\xF7\xE8\xF2\xE0\xEB\xEE\xF1\xFC \xE1\xFB \xED\xF3\xEB\xB8\xEC";
// «%1»: в поле «%2» 0, а граница не может быть нулём
constexpr const char* kZeroLine =
    "\xAB%1\xBB: \xE2 \xEF\xEE\xEB\xE5 \xAB%2\xBB 0, \xE0 \xE3\xF0\xE0\xED\xE8\xF6\xE0 \xED\xE5 "
    "\xEC\xEE\xE6\xE5\xF2 \xE1\xFB\xF2\xFC \xED\xF3\xEB\xB8\xEC";
// Граница не может быть нулём
constexpr const char* kZeroTip =
    "\xC3\xF0\xE0\xED\xE8\xF6\xE0 \xED\xE5 \xEC\xEE\xE6\xE5\xF2 \xE1\xFB\xF2\xFC \xED\xF3\xEB\xB8\xEC";
// «%1»: «от» больше, чем «до»
constexpr const char* kOrderLine =
    "\xAB%1\xBB: \xAB\xEE\xF2\xBB \xE1\xEE\xEB\xFC\xF8\xE5, \xF7\xE5\xEC \xAB\xE4\xEE\xBB";
// «от» больше, чем «до»
constexpr const char* kOrderTip = "\xAB\xEE\xF2\xBB \xE1\xEE\xEB\xFC\xF8\xE5, \xF7\xE5\xEC \xAB\xE4\xEE\xBB";
constexpr const char* kFrom = "\xEE\xF2"; // от
constexpr const char* kTo = "\xE4\xEE";   // до

QString cp1251(const char* bytes)
{
    return run::fromCp1251(bytes);
}

// The mark: a red frame, and the tooltip saying what is wrong. The fields
// have no tooltip or style of their own.
constexpr const char* kMarkedProperty = "vxpMarked";

// Marking a marked field again just replaces the tip. The property set here is what unmark() goes
// by, so the three settings have to stay together.
void mark(QLineEdit* field, const QString& tip)
{
    // The QLineEdit selector keeps the red frame off things that inherit the field's style sheet,
    // such as its tooltip.
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid #d00000; }"));
    field->setToolTip(tip);
    field->setProperty(kMarkedProperty, true);
}

void unmark(QLineEdit* field)
{
    // A field that was never marked lacks the property; the invalid QVariant then reads as false,
    // and the style sheet is not reset for nothing on each keystroke.
    if (!field->property(kMarkedProperty).toBool())
        return;
    field->setStyleSheet(QString());
    field->setToolTip(QString());
    field->setProperty(kMarkedProperty, false);
}

} // namespace

// The member pointer given to rangeBounds() selects the rule, so it has to name the criterion the
// two edits stand for. Fault lines come out in the order of the entries, which is not that of the
// form: tab 2 lists back focus, f-number, field of view, while the page shows the field of view
// first. The entries hold plain widget pointers, so the pages must be built before the call and
// outlive the list.
std::vector<RangeGroup> rangeGroups(const DQOSConverterUi& ui, int tab)
{
    using search::rangeBounds;
    using A = search::AdvancedCriteria;
    using T = search::TelescopeCriteria;
    using P = search::PhotoCriteria;
    using M = search::MicroCriteria;
    switch (tab) {
        case 0:
            return {
                {ui.m_QFrame_Back_Focus, ui.m_QEdit_Min_Back_Focus, ui.m_QEdit_Max_Back_Focus,
                 rangeBounds(&A::backFocus)},
                {ui.m_QFrame_Size_Object, ui.m_QEdit_Min_Size_Object, ui.m_QEdit_Max_Size_Object,
                 rangeBounds(&A::objectSize)},
                {ui.m_QFrame_Front_Segment_Object, ui.m_QEdit_Min_Front_Segment_Object,
                 ui.m_QEdit_Max_Front_Segment_Object, rangeBounds(&A::frontSegment)},
                {ui.m_QFrame_Size_Image, ui.m_QEdit_Min_Size_Image, ui.m_QEdit_Max_Size_Image,
                 rangeBounds(&A::imageSize)},
                {ui.m_QFrame_Rear_Segment_Image, ui.m_QEdit_Min_Size__Rear_Segment_Image,
                 ui.m_QEdit_Max_Size__Rear_Segment_Image, rangeBounds(&A::backSegment)},
                {ui.m_QFrame_Aperture, ui.m_QEdit_Min_Aperture, ui.m_QEdit_Max_Aperture,
                 rangeBounds(&A::aperture)},
                {ui.m_QFrame_Lenght, ui.m_QEdit_Min_Lenght, ui.m_QEdit_Max_Lenght, rangeBounds(&A::length)},
                {ui.m_QFrame_Lenses, ui.m_QEdit_Min_Lenses, ui.m_QEdit_Max_Lenses, rangeBounds(&A::lenses)},
                {ui.m_QFrame_Wave, ui.m_QEdit_Min_Wave, ui.m_QEdit_Max_Wave, rangeBounds(&A::wavelengths)},
                {ui.m_QFrame_Magnification, ui.m_QEdit_Min_Magnification, ui.m_QEdit_Max_Magnification,
                 rangeBounds(&A::magnification)},
            };
        case 1:
            return {
                {ui.m_QFrame_Telescop_Visible_Magnification, ui.m_QEdit_Min_Size_Visible_Magnification,
                 ui.m_QEdit_Max_Size_Visible_Magnification, rangeBounds(&T::magnification)},
                {ui.m_QFrame_Telescop_Diam_Input_Pupil, ui.m_QEdit_Min_Size_Telescop_Diam_Input_Pupil,
                 ui.m_QEdit_Max_Size_Telescop_Diam_Input_Pupil, rangeBounds(&T::pupil)},
                {ui.m_QFrame_Telescop_Sight, ui.m_QEdit_Min_Size_Telescop_Sight,
                 ui.m_QEdit_Max_Size_Telescop_Sight, rangeBounds(&T::field)},
            };
        case 2:
            return {
                {ui.m_QFrame_Photo_Back_Focus, ui.m_QEdit_Min_Front_Photo_Back_Focus,
                 ui.m_QEdit_Max_Photo_Back_Focus, rangeBounds(&P::backFocus)},
                {ui.m_QFrame_Photo_F_Number, ui.m_QEdit_Min_Photo_F_Number, ui.m_QEdit_Max_Photo_F_Number,
                 rangeBounds(&P::fNumber)},
                {ui.m_QFrame_Photo_Sight, ui.m_QEdit_Min_Size_Photo_Sight, ui.m_QEdit_Max_Size_Photo_Sight,
                 rangeBounds(&P::field)},
            };
        case 3:
            return {
                {ui.m_QFrame_Micr_Line_Magnification, ui.m_QEdit_Min_Micr_Line_Magnification,
                 ui.m_QEdit_Max_Micr_Line_Magnification, rangeBounds(&M::magnification)},
                {ui.m_QFrame_Micr_Sight, ui.m_QEdit_Min_Micr_Sight, ui.m_QEdit_Max_Micr_Sight,
                 rangeBounds(&M::field)},
                {ui.m_QFrame_Micr_Aperture_Before, ui.m_QEdit_Min_Micr_Aperture_Before,
                 ui.m_QEdit_Max_Micr_Aperture_Before, rangeBounds(&M::aperture)},
            };
        // An unknown tab gives no groups, and checkRangeGroups() then reports no faults.
        default:
            return {};
    }
}

// The result is empty, a number, or neither; value is 0.0 in the last two cases without a number,
// so test number before using it. "4,6" becomes 4.6 and "1,000" becomes 1, not a thousand, while
// "1,234.5" keeps its comma and is no number.
FieldValue readField(const QString& text)
{
    FieldValue f;
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return f;
    f.empty = false;
    // One comma is the decimal point; more than one, or a comma beside a
    // point, stays no number.
    if (trimmed.count(QLatin1Char(',')) == 1 && !trimmed.contains(QLatin1Char('.')))
        trimmed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = trimmed.toDouble(&ok); // C locale: "." only, no group separators
    f.number = ok && std::isfinite(value);
    f.value = f.number ? value : 0.0;
    return f;
}

QStringList checkRangeGroups(const std::vector<RangeGroup>& groups)
{
    QStringList problems;
    for (const RangeGroup& g : groups) {
        // Done before the isChecked() test, so that a group switched off since the last check
        // loses its marks as well.
        unmark(g.min);
        unmark(g.max);
        if (!g.group->isChecked())
            continue;
        const QString title = g.group->title().trimmed();
        const FieldValue min = readField(g.min->text());
        const FieldValue max = readField(g.max->text());
        QStringList lines;
        const struct {
            QLineEdit* edit;
            const FieldValue& value;
            const char* name;
        } sides[] = {{g.min, min, kFrom}, {g.max, max, kTo}};
        for (const auto& side : sides) {
            // Each side gets at most one fault. A text like "abc" also has value 0.0, which is why
            // the zero test asks for number too.
            if (!side.value.empty && !side.value.number) {
                mark(side.edit, cp1251(kNotNumberTip).arg(side.edit->text().trimmed()));
                // arg() with several strings replaces all places in one pass, so a "%2" inside a
                // title would stay as it is; chained calls would fill it in.
                lines << cp1251(kNotNumberLine).arg(title, cp1251(side.name), side.edit->text().trimmed());
            } else if (side.value.empty && g.rule != search::RangeBounds::Optional) {
                // Every rule except Optional needs both bounds, so a blank field is a fault here
                // even if the other side is filled in.
                mark(side.edit, cp1251(kEmptyTip));
                lines << cp1251(kEmptyLine).arg(title, cp1251(side.name));
            } else if (side.value.number && side.value.value == 0.0 &&
                       g.rule == search::RangeBounds::BothNonZero) {
                mark(side.edit, cp1251(kZeroTip));
                lines << cp1251(kZeroLine).arg(title, cp1251(side.name));
            }
        }
        // Compared only once both sides have passed on their own; under Optional one may still be
        // blank, hence the two number tests. 5 to 5 passes, 5 to 3 does not. Either field may be
        // the wrong one, so both are marked, with a single line for the pair.
        if (lines.isEmpty() && min.number && max.number && min.value > max.value) {
            mark(g.min, cp1251(kOrderTip));
            mark(g.max, cp1251(kOrderTip));
            lines << cp1251(kOrderLine).arg(title);
        }
        problems << lines;
    }
    return problems;
}

QString notStartedLine()
{
    return cp1251(kNotStarted);
}

// The field is also the connection's context, so the lambda cannot outlive it. textChanged fires
// for setText() as well as for typing. After an order fault only the edited field is cleared; its
// partner stays marked until it is edited too or checked again. Each call adds a connection, so
// one per field is enough.
void clearMarkOnEdit(QLineEdit* field)
{
    QObject::connect(field, &QLineEdit::textChanged, field, [field] { unmark(field); });
}
