#include "runtexts.h"

#include "run/cp1251.h"
#include "run/runfailure.h"

namespace runtexts {
namespace {

// Windows-1251 literals, as every run-time text of the dialog; the comment
// beside each shows its text.

// Найденные файлы: %1 из %2, не прочитано %3
constexpr const char* kCaption = "\xCD\xE0\xE9\xE4\xE5\xED\xED\xFB\xE5 \xF4\xE0\xE9\xEB\xFB: %1 \xE8\xE7 %2, "
                                 "\xED\xE5 \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xED\xEE %3";
// Поиск остановлен
constexpr const char* kStopped = "\xCF\xEE\xE8\xF1\xEA \xEE\xF1\xF2\xE0\xED\xEE\xE2\xEB\xE5\xED";
// слишком много открытых файлов
constexpr const char* kTooManyOpenFiles = "\xF1\xEB\xE8\xF8\xEA\xEE\xEC \xEC\xED\xEE\xE3\xEE "
                                          "\xEE\xF2\xEA\xF0\xFB\xF2\xFB\xF5 \xF4\xE0\xE9\xEB\xEE\xE2";
// недостаточно памяти
constexpr const char* kOutOfMemory = "\xED\xE5\xE4\xEE\xF1\xF2\xE0\xF2\xEE\xF7\xED\xEE "
                                     "\xEF\xE0\xEC\xFF\xF2\xE8";
// Остановить поиск
constexpr const char* kStopButton = "\xCE\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xFC \xEF\xEE\xE8\xF1\xEA";

} // namespace

QString count(int n)
{
    const QString digits = QString::number(n);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QChar(0x00A0);
        grouped += digits[i];
    }
    return grouped;
}

QString caption(int matched, int searched, int unreadable)
{
    return run::fromCp1251(kCaption).arg(count(matched), count(searched), count(unreadable));
}

QString plainCaption()
{
    const QString full = run::fromCp1251(kCaption);
    return full.left(full.indexOf(QLatin1Char(':')) + 1);
}

QString stoppedLine()
{
    return run::fromCp1251(kStopped) + QLatin1Char('\n');
}

QString failureLine(const std::exception& e)
{
    QString why;
    switch (run::failureOf(e)) {
        case run::RunFailure::TooManyOpenFiles:
            why = run::fromCp1251(kTooManyOpenFiles);
            break;
        case run::RunFailure::OutOfMemory:
            why = run::fromCp1251(kOutOfMemory);
            break;
        case run::RunFailure::Other:
            why = QString::fromLocal8Bit(e.what());
            break;
    }
    return run::fromCp1251(kStopped) + QStringLiteral(": ") + why + QLatin1Char('\n');
}

QString stopButton()
{
    return run::fromCp1251(kStopButton);
}

} // namespace runtexts
