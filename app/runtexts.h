#pragma once
// The texts the dialog shows about a search run: the caption over the
// result box, the lines that end a stopped or empty run, and the search
// button's text while a run goes on.

#include <QString>

namespace runtexts {

// "Найденные файлы: 12 из 20 000, не прочитано 3": files matched, of files
// searched, and files that could not be read.
QString caption(int matched, int searched, int unreadable);
// "Найденные файлы:", as the layout has it, for a run that goes on.
QString plainCaption();
// A count (not negative) with its thousands apart, "20 000", by a non-breaking space so
// that a caption never breaks inside a number.
QString count(int n);
// The last line of a stopped run.
QString stoppedLine();
// The box of a run that found no project file at all.
QString noProjectsLine();
// The line that ends a run that matched no file: "Подходящих файлов не
// найдено".
QString nothingFoundLine();
// The line over the designs that came nearest: "Ближайшие по параметрам:".
QString nearestHeading();
// The search button of the running tab.
QString stopButton();

}  // namespace runtexts
