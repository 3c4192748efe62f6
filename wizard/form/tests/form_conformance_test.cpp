// The wizard's form against its tables: the widget tree, layouts, pages,
// stacking order, connections, pictures and fonts, built once offscreen.

#include "form_conformance.h"
#include "form_fonts.h"
#include "form_tables.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "wizard_form_recording_host.h"

#include <QApplication>
#include <QButtonGroup>
#include <QMetaMethod>

#include <iterator>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBox>

#include <gtest/gtest.h>

namespace {

struct Form {
  formkit::FormTables tables = formkit::ReadFormTables(WIZARD_FORM_TABLES);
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

TEST(WizardForm, TablesRead) {
  EXPECT_CONFORMS(g_form->tables.errors);
  EXPECT_EQ(g_form->tables.formClass, "MainWindow");
}

TEST(WizardForm, WidgetsAsTheTablesSay) { EXPECT_CONFORMS(formkit::CheckWidgets(g_form->tables, &g_form->host)); }

TEST(WizardForm, Layouts) { EXPECT_CONFORMS(formkit::CheckLayouts(g_form->tables, &g_form->host)); }

TEST(WizardForm, PagesAndIndexes) { EXPECT_CONFORMS(formkit::CheckPages(g_form->tables, &g_form->host)); }

TEST(WizardForm, ChildrenOrder) { EXPECT_CONFORMS(formkit::CheckChildrenOrder(g_form->tables, &g_form->host)); }

TEST(WizardForm, NoWarningWhileBuilding) { EXPECT_CONFORMS(formkit::CheckNoWarnings(g_form->built)); }

TEST(WizardForm, NoDynamicProperty) { EXPECT_CONFORMS(formkit::CheckNoDynamicProperties(&g_form->host)); }

TEST(WizardForm, PicturesAtTheirSizes) {
  EXPECT_CONFORMS(formkit::CheckPictures(g_form->tables, {":/images"}));
}

TEST(WizardForm, FontsResolveToUbuntu) {
  EXPECT_CONFORMS(formkit::CheckFontFamilies(g_form->tables, &g_form->host, "Ubuntu"));
}

TEST(WizardForm, EveryConnectionReachesItsSlot) {
  EXPECT_CONFORMS(formkit::CheckConnections(g_form->tables, &g_form->host, &g_form->host.calls));
}

TEST(WizardForm, MainWindowDeclaresEverySlot) {
  EXPECT_CONFORMS(formkit::CheckSlotsDeclared(g_form->tables, MainWindow::staticMetaObject));
}

// The window's own slots, in the order its meta-object lists them.
TEST(WizardForm, SlotsInTheirOrder) {
  const char *const want[] = {
      "buttonAbortClicked()", "buttonCloseClicked()", "buttonConfirmClicked()", "buttonItalyClicked()",
      "buttonGreatBritainClicked()", "buttonGermanyClicked()", "buttonFranceClicked()", "buttonRussiaClicked()",
      "buttonChinaClicked()", "buttonSpainClicked()", "buttonPortugalClicked()", "buttonCoreaClicked()",
      "buttonCatalunyaClicked()", "buttonBrazilClicked()", "buttonPolandClicked()", "buttonCancel_1Clicked()",
      "buttonNext_1Clicked()", "buttonSetup_1Clicked()", "comboboxSerialPortChanged(int)",
      "radioButtonLocalClicked()", "radioButtonRemoteClicked()", "buttonCancel_2Clicked()",
      "buttonNext_2Clicked()", "buttonPrevious_2Clicked()", "switchShutdownAfterAcFailToggle(bool)",
      "switchShutdownAutonomyToggle(bool)", "switchShutdownUPSToggle(bool)", "buttonCancel_3Clicked()",
      "buttonNext_3Clicked()", "buttonPrevious_3Clicked()", "buttonCancel_4Clicked()",
      "buttonPrevious_4Clicked()", "buttonSetup_4Clicked()", "buttonSaveClicked()"};
  const QMetaObject &mo = MainWindow::staticMetaObject;
  ASSERT_EQ(mo.methodCount() - mo.methodOffset(), int(std::size(want)));
  for (int i = 0; i < int(std::size(want)); ++i)
    EXPECT_EQ(mo.method(mo.methodOffset() + i).methodSignature().toStdString(), want[i]) << i;
}

// uic adds the radio buttons to the window's button group, local first.
TEST(WizardForm, ConnectionButtonsShareOneExclusiveGroup) {
  QButtonGroup *g = g_form->ui.buttonGroupUPSConnection;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->parent(), &g_form->host);
  EXPECT_TRUE(g->exclusive());
  ASSERT_EQ(g->buttons().size(), 2);
  EXPECT_EQ(g->buttons()[0], g_form->ui.radioButtonLocal);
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
