// The list row: its form against its table, its icon and tool tips, and that
// each of its buttons hands the row's record to the right operation of the
// main window.

#include "form_conformance.h"
#include "form_tables.h"
#include "itemlistcustom.h"
#include "mainwindow.h"
#include "transpbutton.h"
#include "ui_itemlistcustom.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::string Report(const QStringList &failures) { return failures.join('\n').toStdString(); }

QImage Argb(const QPixmap &p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); }

// Makes a temporary folder the working directory for one test; with
// `withIcon`, the form's icon file lies in it.
class WorkingDir {
 public:
  explicit WorkingDir(bool withIcon) : old_(QDir::currentPath()) {
    ok_ = dir_.isValid() && QDir::setCurrent(dir_.path());
    if (ok_ && withIcon) {
      ok_ = QDir().mkpath("images/talquist") &&
            QImage(":/images/talquist/jqw.png").save("images/talquist/ups grande.png");
    }
  }
  ~WorkingDir() { QDir::setCurrent(old_); }
  bool ok() const { return ok_; }

 private:
  QTemporaryDir dir_;
  QString old_;
  bool ok_ = false;
};

TEST(ListRow, FormAsTheTableSays) {
  const formkit::FormTables tables = formkit::ReadFormTables(TALQUIST_ROW_TABLES);
  EXPECT_TRUE(tables.errors.isEmpty()) << Report(tables.errors);
  WorkingDir cwd(true);
  ASSERT_TRUE(cwd.ok());
  itemListCustom row;
  for (const QStringList &failures :
       {formkit::CheckWidgets(tables, &row), formkit::CheckLayouts(tables, &row),
        formkit::CheckChildrenOrder(tables, &row), formkit::CheckNoDynamicProperties(&row)}) {
    EXPECT_TRUE(failures.isEmpty()) << Report(failures);
  }
  EXPECT_EQ(row.objectName(), "itemListCustom");
  EXPECT_EQ(row.rowIndex, 0);
  EXPECT_EQ(row.editButton(), row.ui->buttonEditItemList);
  EXPECT_EQ(row.cancelButton(), row.ui->buttonCancelItemList);
  EXPECT_EQ(row.jobsButton(), row.ui->buttonJobsItemList);
}

// The form's icon comes from the working directory: missing there, the row
// shows none until setIcon; setIcon takes a resource and leaves the icon
// empty for a path that names no picture.
TEST(ListRow, Icon) {
  {
    WorkingDir cwd(false);
    ASSERT_TRUE(cwd.ok());
    itemListCustom row;
    EXPECT_TRUE(row.ui->iconItemList->pixmap(Qt::ReturnByValue).isNull());
  }
  WorkingDir cwd(true);
  ASSERT_TRUE(cwd.ok());
  itemListCustom row;
  EXPECT_EQ(Argb(row.ui->iconItemList->pixmap(Qt::ReturnByValue)), QImage("images/talquist/ups grande.png").convertToFormat(QImage::Format_ARGB32));
  row.setIcon(":/images/talquist/sensori.png");
  EXPECT_EQ(Argb(row.ui->iconItemList->pixmap(Qt::ReturnByValue)),
            QImage(":/images/talquist/sensori.png").convertToFormat(QImage::Format_ARGB32));
  row.setIcon(":/images/talquist/no such picture.png");
  EXPECT_TRUE(row.ui->iconItemList->pixmap(Qt::ReturnByValue).isNull());
  row.setIcon(nullptr);
  EXPECT_TRUE(row.ui->iconItemList->pixmap(Qt::ReturnByValue).isNull());
}

TEST(ListRow, TextAndToolTips) {
  itemListCustom row;
  QLabel source("UPS 1<br>-<br>Server room");
  row.setText(&source);
  EXPECT_EQ(row.ui->labelItemList->text(), "UPS 1<br>-<br>Server room");
  EXPECT_EQ(source.text(), "UPS 1<br>-<br>Server room");
  QString cancel = "delete", edit = "edit", jobs = "events";
  row.setToolTips(cancel, edit, jobs);
  EXPECT_EQ(row.cancelButton()->toolTip(), "delete");
  EXPECT_EQ(row.editButton()->toolTip(), "edit");
  EXPECT_EQ(row.jobsButton()->toolTip(), "events");
}

// Only the delete button asks for a delete, for the row's own record and the
// delete of the list on show; without a main window a press does nothing.
TEST(ListRow, ButtonsReachTheMainWindowWithTheRow) {
  QListWidget list;
  auto *row = new itemListCustom;
  row->rowIndex = 3;
  auto *item = new QListWidgetItem(&list);
  list.setItemWidget(item, row);
  row->cancelButton()->click();  // no main window yet

  MainWindow window;
  mainWindow = &window;
  window.tabSensorActive = true;
  row->editButton()->click();
  row->jobsButton()->click();
  EXPECT_EQ(window.pendingAction, 19);
  row->cancelButton()->click();
  EXPECT_EQ(window.pendingAction, 3);
  EXPECT_EQ(window.deleteIndex, 3);

  window.tabSensorActive = false;
  window.viewFlags[7] = 1;  // the SMS recipients
  row->rowIndex = 5;
  row->cancelButton()->click();
  EXPECT_EQ(window.pendingAction, 10);
  EXPECT_EQ(window.deleteIndex, 5);
  mainWindow = nullptr;
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
