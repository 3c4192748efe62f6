// The viewer's form against its tables: the widget tree, layouts, pages,
// stacking order, connections, pictures and fonts, built once offscreen.

#include "form_test_suite.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "viewer_form_recording_host.h"

namespace {

using Form = formkit::RecordedForm<Ui_MainWindow, FormRecordingHost>;
Form *g_form = nullptr;

FORMKIT_CONFORMANCE_TESTS(ViewerForm, g_form, MainWindow)

}  // namespace

int main(int argc, char **argv) { return formkit::RunFormTests(argc, argv, VIEWER_FORM_TABLES, &g_form); }
