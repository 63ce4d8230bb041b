#pragma once
// The texts of what the dialog offers for a file of the result box: its
// menu's actions, the design window's buttons, and why a window shows no
// picture.

#include <QString>

namespace designtexts {

QString show();         // "Показать"
QString copyPath();     // "Копировать путь"
QString showInFolder(); // "Показать в папке"
QString decentred();    // a decentred system has no side view
QString undrawable();   // numbers too large for any picture

} // namespace designtexts
