/*
 * Runs the configurator's start-up in temporary program directories and checks the returned state,
 * the configuration in memory, the trace file and the texts. The first test walks a table: a row's
 * prepare fills a new directory, start-up runs there with the row's arguments, and the outcome is
 * compared with the row. The second starts without a configuration and goes on to the message
 * panel and the exit status. Both work on the core's globals, so a start is followed by
 * TalquistFinish before the next one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config_trace.h"
#include "lang.h"
#include "pending_action.h"
#include "talquist_core.h"
#include "testing/test_support.h"

namespace {

struct StartCase {
  const char* name;
  std::function<void(const TempProgramDir&)> prepare;
  // Without the program name, which the loop puts in front.
  std::vector<std::string> args;
  uint8_t state;
  bool traceFile;
};

void SampleAndTexts(const TempProgramDir& d) {
  d.CopySample();
  d.CopyLanguage();
}

// Start-up states and the "-d" switch: only exactly "-d" as the first argument
// turns the trace on; a configuration that does not load leaves the language
// file unread, a language without its file leaves the placeholders.
TEST(TalquistStartup, StatesAndTraceSwitch) {
  const StartCase cases[] = {
      {"all loaded", SampleAndTexts, {}, kStartupOk, false},
      {"trace on", SampleAndTexts, {"-d"}, kStartupOk, true},
      {"only begins with -d", SampleAndTexts, {"-dx"}, kStartupOk, false},
      {"-d second", SampleAndTexts, {"-x", "-d"}, kStartupOk, false},
      {"no dravel.ini", [](const TempProgramDir& d) { d.CopyLanguage(); }, {"-d"}, kStartupNoConfig, true},
      {"no language file", [](const TempProgramDir& d) { d.CopySample(); }, {}, kStartupNoLanguage, false},
      {"no section",
       [](const TempProgramDir& d) {
         d.CopySample();
         // The file is there but holds only another section, and the expected state is the same as
         // with no file at all.
         d.Write("langnew_00.ini", "English\nVersion: 1\n[KORVanix]\nString001=\"x\"\n");
       },
       {}, kStartupNoLanguage, false},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramDir dir;
    c.prepare(dir);
    std::vector<char*> argv;
    std::string prog = "Talquist";
    argv.push_back(&prog[0]);
    // A copy that can be written to, since c.args is const; argv points into these strings, so
    // they must stay unchanged until start-up has returned.
    std::vector<std::string> args = c.args;
    for (std::string& a : args) argv.push_back(&a[0]);
    // The closing null is not counted: {"-x", "-d"} gives four entries and an argc of 3.
    argv.push_back(nullptr);

    EXPECT_EQ(TalquistStartup(static_cast<int>(argv.size() - 1), argv.data()), c.state);
    EXPECT_EQ(startupState, c.state);
    EXPECT_FALSE(ConfigChanged());
    // Byte for byte, after failed starts too: the edited copy must not begin with a difference.
    EXPECT_EQ(memcmp(&INI1, &INI, sizeof INI), 0);
    EXPECT_EQ(dir.Exists("debugs.log"), c.traceFile);
    if (c.traceFile) {
      EXPECT_NE(dir.Read("debugs.log").find("\nLoad INI ..."), std::string::npos);
    }
    if (c.state == kStartupOk) {
      EXPECT_STREQ(LangText(316), "Yes");
    }
    if (c.state == kStartupNoLanguage) {
      EXPECT_STREQ(LangText(316), "Text 316");
    }
    // Compares two truth values, so a missing error text is accepted for kStartupOk and for no
    // other state.
    EXPECT_EQ(StartupErrorText(c.state) == nullptr, c.state == kStartupOk);
    TalquistFinish();
    ConfigTraceStart(0, 0);
  }
}

// A failed start shows its fixed English text; the panel's one button closes
// the window, whatever code was pending, and the program ends with status 0.
TEST(TalquistStartup, FailedStartOnlyCloses) {
  TempProgramDir dir;
  char prog[] = "Talquist";
  char* argv[] = {prog, nullptr};
  ASSERT_EQ(TalquistStartup(1, argv), kStartupNoConfig);
  EXPECT_STREQ(StartupErrorText(startupState), "Cannot load initialization file !");
  EXPECT_STREQ(StartupErrorText(kStartupNoMemory), "Low memory for strings !");
  EXPECT_STREQ(StartupErrorText(kStartupNoLanguage), "Cannot load language strings file !");

  for (int code : {kPendingSave, kPendingDeleteDevice, kPendingNone}) {
    int pendingAction = code;
    ConfirmResult r = ConfirmPendingAction(pendingAction, ActionContext{});
    EXPECT_EQ(r.followUp, unsigned{kFollowCloseWindow});
    EXPECT_EQ(pendingAction, kPendingNone);
  }
  // Confirming kPendingSave after the failed start must not have written a configuration.
  EXPECT_FALSE(dir.Exists("dravel.ini"));
  EXPECT_EQ(TalquistExitStatus(), 0);
  TalquistFinish();
}

}  // namespace
