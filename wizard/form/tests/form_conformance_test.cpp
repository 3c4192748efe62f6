// The wizard's form against its tables: the widget tree, layouts, pages,
// stacking order, connections, pictures and fonts, built once offscreen.

#include "form_test_suite.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "wizard_form_recording_host.h"

#include <QButtonGroup>
#include <QMetaMethod>

#include <iterator>

namespace {

using Form = formkit::RecordedForm<Ui_MainWindow, FormRecordingHost>;
Form *g_form = nullptr;

FORMKIT_CONFORMANCE_TESTS(WizardForm, g_form, MainWindow)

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

int main(int argc, char **argv) { return formkit::RunFormTests(argc, argv, WIZARD_FORM_TABLES, &g_form); }
