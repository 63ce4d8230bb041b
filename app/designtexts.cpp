#include "designtexts.h"

#include "run/cp1251.h"

namespace designtexts {
namespace {

// Windows-1251 literals, as every run-time text of the dialog; the comment
// beside each shows its text.

constexpr const char* kShow = "\xCF\xEE\xEA\xE0\xE7\xE0\xF2\xFC"; // Показать
constexpr const char* kCopyPath =
    "\xCA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF3\xF2\xFC"; // Копировать путь
// Показать в папке
constexpr const char* kShowInFolder = "\xCF\xEE\xEA\xE0\xE7\xE0\xF2\xFC \xE2 \xEF\xE0\xEF\xEA\xE5";
// Система децентрирована: у неё нет общей оси, вдоль которой строится вид сбоку
constexpr const char* kDecentred =
    "\xD1\xE8\xF1\xF2\xE5\xEC\xE0 \xE4\xE5\xF6\xE5\xED\xF2\xF0\xE8\xF0\xEE\xE2\xE0\xED\xE0: \xF3 "
    "\xED\xE5\xB8 "
    "\xED\xE5\xF2 \xEE\xE1\xF9\xE5\xE9 \xEE\xF1\xE8, \xE2\xE4\xEE\xEB\xFC \xEA\xEE\xF2\xEE\xF0\xEE\xE9 "
    "\xF1\xF2\xF0\xEE\xE8\xF2\xF1\xFF \xE2\xE8\xE4 \xF1\xE1\xEE\xEA\xF3";
// Числа системы вне допустимых пределов: рисунок построить нельзя
constexpr const char* kUndrawable =
    "\xD7\xE8\xF1\xEB\xE0 \xF1\xE8\xF1\xF2\xE5\xEC\xFB \xE2\xED\xE5 \xE4\xEE\xEF\xF3\xF1\xF2\xE8\xEC\xFB\xF5 "
    "\xEF\xF0\xE5\xE4\xE5\xEB\xEE\xE2: \xF0\xE8\xF1\xF3\xED\xEE\xEA \xEF\xEE\xF1\xF2\xF0\xEE\xE8\xF2\xFC "
    "\xED\xE5\xEB\xFC\xE7\xFF";

} // namespace

QString show()
{
    return run::fromCp1251(kShow);
}
QString copyPath()
{
    return run::fromCp1251(kCopyPath);
}
QString showInFolder()
{
    return run::fromCp1251(kShowInFolder);
}
QString decentred()
{
    return run::fromCp1251(kDecentred);
}
QString undrawable()
{
    return run::fromCp1251(kUndrawable);
}

} // namespace designtexts
