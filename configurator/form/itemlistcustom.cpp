#include "itemlistcustom.h"

#include "mainwindow.h"
#include "ui_itemlistcustom.h"

#include <QLabel>
#include <QPixmap>

itemListCustom::itemListCustom(QWidget *parent) : QWidget(parent), ui(new Ui_itemListCustom), rowIndex(0) {
  ui->setupUi(this);
}

itemListCustom::~itemListCustom() { delete ui; }

void itemListCustom::setText(QLabel *label) {
  if (label) ui->labelItemList->setText(label->text());
}

void itemListCustom::setIcon(const char *path) {
  ui->iconItemList->setPixmap(path ? QPixmap(QString::fromUtf8(path)) : QPixmap());
}

void itemListCustom::setToolTips(QString &cancelTip, QString &editTip, QString &jobsTip) {
  ui->buttonCancelItemList->setToolTip(cancelTip);
  ui->buttonEditItemList->setToolTip(editTip);
  ui->buttonJobsItemList->setToolTip(jobsTip);
}

TranspButton *itemListCustom::editButton() { return ui->buttonEditItemList; }
TranspButton *itemListCustom::cancelButton() { return ui->buttonCancelItemList; }
TranspButton *itemListCustom::jobsButton() { return ui->buttonJobsItemList; }

// A row can outlive no window, but it can exist before one (a test, a list
// filled early): without a main window a press does nothing.
void itemListCustom::editItemClicked() {
  if (mainWindow) mainWindow->editListItem(rowIndex);
}

void itemListCustom::cancelItemClicked() {
  if (mainWindow) mainWindow->confirmDeleteItem(rowIndex);
}

void itemListCustom::jobsItemClicked() {
  if (mainWindow) mainWindow->openGroupEvents(rowIndex);
}
