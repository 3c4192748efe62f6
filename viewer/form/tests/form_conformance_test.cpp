// The viewer's form against its tables: the widget tree, layouts, pages,
// stacking order, connections, pictures and fonts, built once offscreen.

#include "form_conformance.h"
#include "form_fonts.h"
#include "form_tables.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "viewer_form_recording_host.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBox>

#include <gtest/gtest.h>

namespace {

struct Form {
  formkit::FormTables tables = formkit::ReadFormTables(VIEWER_FORM_TABLES);
  FormRecordingHost host;
  Ui_MainWindow ui;
  formkit::BuiltForm built;
  Form() {
    built = formkit::BuildRecorded(&host, [this](QMainWindow *w) { ui.setupUi(w); });
  }
};

Form *g_form = nullptr;

std::string Report(const QStringList &failures) { return failures.join('\n').toStdString(); }

#define EXPECT_CONFORMS(failures)                         \
  do {                                                    \
    const QStringList f_ = (failures);                    \
    EXPECT_TRUE(f_.isEmpty()) << Report(f_);              \
  } while (0)

TEST(ViewerForm, TablesRead) {
  EXPECT_CONFORMS(g_form->tables.errors);
  EXPECT_EQ(g_form->tables.formClass, "MainWindow");
}

TEST(ViewerForm, WidgetsAsTheTablesSay) { EXPECT_CONFORMS(formkit::CheckWidgets(g_form->tables, &g_form->host)); }

TEST(ViewerForm, Layouts) { EXPECT_CONFORMS(formkit::CheckLayouts(g_form->tables, &g_form->host)); }

TEST(ViewerForm, PagesAndIndexes) { EXPECT_CONFORMS(formkit::CheckPages(g_form->tables, &g_form->host)); }

TEST(ViewerForm, ChildrenOrder) { EXPECT_CONFORMS(formkit::CheckChildrenOrder(g_form->tables, &g_form->host)); }

TEST(ViewerForm, NoWarningWhileBuilding) { EXPECT_CONFORMS(formkit::CheckNoWarnings(g_form->built)); }

TEST(ViewerForm, NoDynamicProperty) { EXPECT_CONFORMS(formkit::CheckNoDynamicProperties(&g_form->host)); }

TEST(ViewerForm, PicturesAtTheirSizes) {
  EXPECT_CONFORMS(formkit::CheckPictures(g_form->tables, {":/images"}));
}

TEST(ViewerForm, FontsResolveToUbuntu) {
  EXPECT_CONFORMS(formkit::CheckFontFamilies(g_form->tables, &g_form->host, "Ubuntu"));
}

TEST(ViewerForm, EveryConnectionReachesItsSlot) {
  EXPECT_CONFORMS(formkit::CheckConnections(g_form->tables, &g_form->host, &g_form->host.calls));
}

TEST(ViewerForm, MainWindowDeclaresEverySlot) {
  EXPECT_CONFORMS(formkit::CheckSlotsDeclared(g_form->tables, MainWindow::staticMetaObject));
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  if (!formkit::RegisterFormFonts()) {
    std::fprintf(stderr, "the Ubuntu font is not in the resources\n");
    return 1;
  }
  Form form;
  g_form = &form;
  return RUN_ALL_TESTS();
}
