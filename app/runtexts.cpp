#include "runtexts.h"

#include "run/cp1251.h"

namespace runtexts {
namespace {

// Windows-1251 literals, as every run-time text of the dialog; the comment
// beside each shows its text.

// Найденные файлы: %1 из %2, не прочитано %3
constexpr const char* kCaption =
    "\xCD\xE0\xE9\xE4\xE5\xED\xED\xFB\xE5 \xF4\xE0\xE9\xEB\xFB: %1 \xE8\xE7 %2, "
    "\xED\xE5 \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xED\xEE %3";
// Поиск остановлен
constexpr const char* kStopped = "\xCF\xEE\xE8\xF1\xEA \xEE\xF1\xF2\xE0\xED\xEE\xE2\xEB\xE5\xED";
// В выбранной папке и её подпапках нет файлов проекта (*.vxp)
constexpr const char* kNoProjects =
    "\xC2 \xE2\xFB\xE1\xF0\xE0\xED\xED\xEE\xE9 \xEF\xE0\xEF\xEA\xE5 \xE8 \xE5\xB8 "
    "\xEF\xEE\xE4\xEF\xE0\xEF\xEA\xE0\xF5 \xED\xE5\xF2 \xF4\xE0\xE9\xEB\xEE\xE2 "
    "\xEF\xF0\xEE\xE5\xEA\xF2\xE0 (*.vxp)";
// Подходящих файлов не найдено
constexpr const char* kNothingFound =
    "\xCF\xEE\xE4\xF5\xEE\xE4\xFF\xF9\xE8\xF5 \xF4\xE0\xE9\xEB\xEE\xE2 \xED\xE5 "
    "\xED\xE0\xE9\xE4\xE5\xED\xEE";
// Ближайшие по параметрам:
constexpr const char* kNearest =
    "\xC1\xEB\xE8\xE6\xE0\xE9\xF8\xE8\xE5 \xEF\xEE \xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xE0\xEC:";
// Остановить поиск
constexpr const char* kStopButton = "\xCE\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xFC \xEF\xEE\xE8\xF1\xEA";

}  // namespace

QString count(int n) {
  const QString digits = QString::number(n);
  QString grouped;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += QChar(0x00A0);
    grouped += digits[i];
  }
  return grouped;
}

QString caption(int matched, int searched, int unreadable) {
  return run::fromCp1251(kCaption).arg(count(matched), count(searched), count(unreadable));
}

QString plainCaption() {
  const QString full = run::fromCp1251(kCaption);
  return full.left(full.indexOf(QLatin1Char(':')) + 1);
}

QString stoppedLine() { return run::fromCp1251(kStopped) + QLatin1Char('\n'); }

QString noProjectsLine() { return run::fromCp1251(kNoProjects) + QLatin1Char('\n'); }

QString nothingFoundLine() { return run::fromCp1251(kNothingFound) + QLatin1Char('\n'); }

QString nearestHeading() { return run::fromCp1251(kNearest) + QLatin1Char('\n'); }

QString stopButton() { return run::fromCp1251(kStopButton); }

}  // namespace runtexts
