#pragma once

// Accepts Qt's own folder dialog with a folder, the way a user who types the
// folder's path would: the answer comes from the typed path, so that the
// dialog's background listing of the parent folder (slow on a busy machine)
// cannot select another entry or leave the parent as the answer.

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>

inline void acceptFolderDialog(QFileDialog* dialog, const QString& folder)
{
    const QString path = QDir(folder).absolutePath();
    dialog->setDirectory(path);
    for (auto* view : dialog->findChildren<QAbstractItemView*>())
        if (view->selectionModel())
            view->selectionModel()->clear();
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(path);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, reached through the public base
}
