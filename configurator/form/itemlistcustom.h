// The row widget of the configurator's record lists (devices, systems, groups,
// sensors, schedule entries, recipients): an icon, a text of up to three lines
// ("<br>" breaks a line) and three picture buttons. The row knows only the
// index of its record; its buttons hand that index to the main window, which
// decides by the list on show what editing, deleting or opening means.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class TranspButton;
class Ui_itemListCustom;

class itemListCustom : public QWidget {
  Q_OBJECT

 public:
  explicit itemListCustom(QWidget *parent = nullptr);
  ~itemListCustom() override;

  itemListCustom(const itemListCustom &) = delete;
  itemListCustom &operator=(const itemListCustom &) = delete;

  // Copies the label's current text; the label is neither changed nor kept.
  void setText(QLabel *label);
  // Loads the picture at `path` (a resource path); a path that names no
  // picture leaves the icon empty.
  void setIcon(const char *path);
  // In this order: the delete button's, the edit button's, the jobs button's.
  void setToolTips(QString &cancelTip, QString &editTip, QString &jobsTip);

  TranspButton *editButton();
  TranspButton *cancelButton();
  TranspButton *jobsButton();

  Ui_itemListCustom *ui;
  int rowIndex;  // the record this row shows; valid until its list is refilled

 public slots:
  void editItemClicked();
  void cancelItemClicked();
  void jobsItemClicked();
};
