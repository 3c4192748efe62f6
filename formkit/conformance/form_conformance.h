// Checks of a built form against its tables. Each check returns the list of
// mismatches (empty when the form conforms), one line per fault naming the
// widget and the table row, so a program's test can report all of them at
// once:
//
//   EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
#pragma once

#include "form_tables.h"

#include <QStringList>

#include <functional>

class QMainWindow;
class QMetaObject;
class QWidget;

namespace formkit {

// Builds a form once on a host window while recording every warning Qt
// prints (a failed string-based connect is only a warning).
struct BuiltForm {
  QMainWindow *host = nullptr;
  QStringList warnings;
};
BuiltForm BuildRecorded(QMainWindow *host, const std::function<void(QMainWindow *)> &setupUi);

// Name, class, parent, geometry, sizes, fonts, palettes, frames, cursors,
// pictures, icons, texts and every other setting of each widget row; also
// that no named widget exists that the tables do not list.
QStringList CheckWidgets(const FormTables &t, QWidget *root);

// Each layout on its owner with its spacing, margins, stretch and items in order.
QStringList CheckLayouts(const FormTables &t, QWidget *root);

// Each page at its index of its stack or tool box (with the tool box's item
// label and icon).
QStringList CheckPages(const FormTables &t, QWidget *root);

// The stacking order of every parent's named children: creation order, then
// the raises of the tables.
QStringList CheckChildrenOrder(const FormTables &t, QWidget *root);

// Every connection: emitting the sender's signal calls exactly the table's
// slot on the host (whose slots record their signatures in `calls`); a
// button's clicked() is sent by clicking it. Pass the host's call list.
QStringList CheckConnections(const FormTables &t, QWidget *root, QStringList *calls);

// The receiving class declares every slot the tables connect to it.
QStringList CheckSlotsDeclared(const FormTables &t, const QMetaObject &receiver);

// No object of the tree carries a dynamic property (a by-name property the
// class does not declare becomes one silently).
QStringList CheckNoDynamicProperties(QWidget *root);

// Every picture row loads at its size; every file under the given resource
// folders has a picture row.
QStringList CheckPictures(const FormTables &t, const QStringList &resourceFolders);

// Every widget's font resolves to its family: the one its row names, else
// `family` (the window's).
QStringList CheckFontFamilies(const FormTables &t, QWidget *root, const QString &family);

// Warnings recorded while building (e.g. QObject::connect: No such slot).
QStringList CheckNoWarnings(const BuiltForm &built);

}  // namespace formkit
