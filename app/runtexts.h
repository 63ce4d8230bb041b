#pragma once
// The texts the dialog shows about a search run: the caption over the
// result box, the line that ends a stopped run, and the search button's
// text while a run goes on. How a run that ends by itself closes is shared
// with the command line (run/runending.h).

#include <QString>

#include <exception>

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
// The last line of a run that could not go on, for what it threw:
// "Поиск остановлен: слишком много открытых файлов" and the like.
QString failureLine(const std::exception& e);
// The search button of the running tab.
QString stopButton();

} // namespace runtexts
