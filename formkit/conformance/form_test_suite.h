// What every program's form test shares: the form built once on its
// recording host, the checks against the tables as GoogleTest cases under the
// program's own suite name, and the test program's main. A program's test:
//
//   using Form = formkit::RecordedForm<Ui_MainWindow, FormRecordingHost>;
//   Form *g_form = nullptr;
//   FORMKIT_CONFORMANCE_TESTS(ViewerForm, g_form, MainWindow)
//   ... its own TESTs ...
//   int main(int argc, char **argv) { return formkit::RunFormTests(argc, argv, VIEWER_FORM_TABLES, &g_form); }
//
// Include it only from a test that links GoogleTest.
#pragma once

#include "form_conformance.h"
#include "form_fonts.h"
#include "form_tables.h"

#include <QApplication>
#include <QMainWindow>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace formkit {

inline std::string Report(const QStringList &failures) { return failures.join('\n').toStdString(); }

// The form, built once; `host.calls` records the slots its connections reach.
template <class Ui, class Host>
struct RecordedForm {
  FormTables tables;
  Host host;
  Ui ui;
  BuiltForm built;
  explicit RecordedForm(const QString &tablesFile) : tables(ReadFormTables(tablesFile)) {
    built = BuildRecorded(&host, [this](QMainWindow *w) { ui.setupUi(w); });
  }
};

// The test program's main: the application and its fonts first, then the form
// (shared by every test through *form), then the tests.
template <class Form>
int RunFormTests(int argc, char **argv, const char *tablesFile, Form **form) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  if (!RegisterFormFonts()) {
    std::fprintf(stderr, "the Ubuntu font is not in the resources\n");
    return 1;
  }
  Form built(QString::fromUtf8(tablesFile));
  *form = &built;
  return RUN_ALL_TESTS();
}

}  // namespace formkit

#define FORMKIT_EXPECT_CONFORMS(failures)            \
  do {                                               \
    const QStringList f_ = (failures);               \
    EXPECT_TRUE(f_.isEmpty()) << formkit::Report(f_); \
  } while (0)

// The checks of the form `form` (a pointer to a RecordedForm) against its
// tables, whose form class and slot owner is `SlotOwner`.
#define FORMKIT_CONFORMANCE_TESTS(Suite, form, SlotOwner)                                                  \
  TEST(Suite, TablesRead) {                                                                               \
    FORMKIT_EXPECT_CONFORMS((form)->tables.errors);                                                       \
    EXPECT_EQ((form)->tables.formClass, #SlotOwner);                                                      \
  }                                                                                                       \
  TEST(Suite, WidgetsAsTheTablesSay) {                                                                    \
    FORMKIT_EXPECT_CONFORMS(formkit::CheckWidgets((form)->tables, &(form)->host));                        \
  }                                                                                                       \
  TEST(Suite, Layouts) { FORMKIT_EXPECT_CONFORMS(formkit::CheckLayouts((form)->tables, &(form)->host)); } \
  TEST(Suite, PagesAndIndexes) {                                                                          \
    FORMKIT_EXPECT_CONFORMS(formkit::CheckPages((form)->tables, &(form)->host));                          \
  }                                                                                                       \
  TEST(Suite, ChildrenOrder) {                                                                            \
    FORMKIT_EXPECT_CONFORMS(formkit::CheckChildrenOrder((form)->tables, &(form)->host));                  \
  }                                                                                                       \
  TEST(Suite, NoWarningWhileBuilding) { FORMKIT_EXPECT_CONFORMS(formkit::CheckNoWarnings((form)->built)); } \
  TEST(Suite, NoDynamicProperty) { FORMKIT_EXPECT_CONFORMS(formkit::CheckNoDynamicProperties(&(form)->host)); } \
  TEST(Suite, PicturesAtTheirSizes) {                                                                     \
    FORMKIT_EXPECT_CONFORMS(formkit::CheckPictures((form)->tables, {":/images"}));                        \
  }                                                                                                       \
  TEST(Suite, FontsResolveToUbuntu) {                                                                     \
    FORMKIT_EXPECT_CONFORMS(formkit::CheckFontFamilies((form)->tables, &(form)->host, "Ubuntu"));         \
  }                                                                                                       \
  TEST(Suite, EveryConnectionReachesItsSlot) {                                                            \
    FORMKIT_EXPECT_CONFORMS(formkit::CheckConnections((form)->tables, &(form)->host, &(form)->host.calls)); \
  }                                                                                                       \
  TEST(Suite, SlotOwner##DeclaresEverySlot) {                                                             \
    FORMKIT_EXPECT_CONFORMS(formkit::CheckSlotsDeclared((form)->tables, SlotOwner::staticMetaObject));    \
  }
