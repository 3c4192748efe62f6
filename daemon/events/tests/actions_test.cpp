// The actions of a job: messages through the user scripts and ups.msg, the
// Execute program with its expanded parameter, e-mail and SMS.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bounded_text.h"
#include "events/delivery_report.h"
#include "events/event_seams.h"
#include "events/job_state.h"
#include "events/job_timers.h"
#include "events/user_scripts.h"
#include "events_fixture.h"
#include "logs/event_log.h"
#include "prog_dir.h"

namespace {

using Texts = std::vector<std::string>;
constexpr uint16_t kOnBattery = 0x0004;

// Each script copies its argument and the message file it names.
constexpr const char* kCopyScript = "d=$(dirname \"$0\"); echo \"$1\" >> \"$d/$(basename \"$0\").args\"; "
                                    "cat \"$1\" >> \"$d/$(basename \"$0\").text\"";

class Actions : public EventsFixture {
 protected:
  JobRecord& Job(int e) { return INI.Jobs[e]; }
  void OnBattery() {
    Start();
    SetWord(0, kOnBattery);
    Turns(1);
  }
};

TEST_F(Actions, MessagesThroughTheScripts) {
  Device(0, "UPS-A", "PLOXA 10kVA-01");
  Job(2).LocalMessage = 1;
  Job(2).NetMessage = 1;
  Job(2).Email = 1;  // [EmailConfig] Allowed 0: through ups_eml.scr
  StoreField(Job(3).Message, sizeof Job(3).Message, "Back on mains: $NAME");
  Job(3).LocalMessage = 1;
  Script("ups_loc.scr", kCopyScript);
  Script("ups_eml.scr", kCopyScript);
  dir.Write("ups_mess.scr", "");  // empty: not run
  OnBattery();
  SetWord(0, 0);
  Turns(1);
  const std::string msg = dir.file("ups.msg");
  EXPECT_EQ(Lines("ups_loc.scr.args"), (Texts{msg, msg}));
  EXPECT_EQ(Lines("ups_loc.scr.text"),
            (Texts{"UPS-A: Mains failure - operation on battery", "UPS-A: Back on mains: UPS-A"}));
  EXPECT_EQ(Lines("ups_eml.scr.text"), (Texts{"UPS-A: Mains failure - operation on battery"}));
  EXPECT_FALSE(dir.Exists("ups_mess.scr.args"));
  EXPECT_EQ(dir.Read("ups.msg"), "UPS-A: Back on mains: UPS-A\n");
}

TEST_F(Actions, MessageFileAndScriptRules) {
  // No script: the message file is still written.
  EXPECT_EQ(RunScriptLocal("first"), 0);
  EXPECT_EQ(dir.Read("ups.msg"), "first\n");
  // An empty text keeps the message file, and the script gets it as it is.
  Script("ups_mess.scr", std::string(kCopyScript) + "; exit 3");
  EXPECT_EQ(RunScriptNet(""), 3);
  EXPECT_EQ(Lines("ups_mess.scr.text"), (Texts{"first"}));
  EXPECT_EQ(GetFileLength(dir.file("nothing-here").c_str()), 0);
  EXPECT_EQ(GetFileLength(dir.file("ups.msg").c_str()), 6);

  // A program directory with blanks and quotes still runs its scripts.
  std::string odd = dir.path() + "it's a dir/";
  ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
  ASSERT_EQ(SetProgramDirectoryFromArgv0((odd + "Korvanix").c_str()), 0);
  Script("it's a dir/ups_sms.scr", "cat \"$1\" > \"$(dirname \"$0\")/sms.out\"");
  EXPECT_EQ(RunScriptSms("text for sms"), 0);
  EXPECT_EQ(Lines("it's a dir/sms.out"), (Texts{"text for sms"}));
}

// A message that cannot be written whole (full disk) leaves the old ups.msg as
// it was; the script is not run with it, and the failure is in the event log.
TEST_F(Actions, MessageFileIsWholeOrTheFailureLogged) {
  Device(0, "UPS-A", "PLOXA 10kVA-01");
  INI.System.EventLog = 2;  // the file, no system-log copies
  Start();
  Script("ups_loc.scr", kCopyScript);
  ASSERT_EQ(RunScriptLocal("old message"), 0);
  {
    FileSizeLimit full(120);  // room for the notice, not for the message
    EXPECT_EQ(RunScriptLocal(std::string(300, 'm').c_str()), -1);
  }
  EXPECT_EQ(dir.Read("ups.msg"), "old message\n");
  EXPECT_EQ(Lines("ups_loc.scr.text"), (Texts{"old message"}));
  EXPECT_NE(dir.Read("event.log").find("Message file ups.msg not written: File too large"), std::string::npos);
}

TEST_F(Actions, ExecuteExpandsAndQuotesItsParameter) {
  Device(0, "A'B $(touch x)", "PLOXA 10kVA-01").SystemShutdown = 1;
  INI.Ups[0].SystemShutDelayAllow = 1;
  INI.Ups[0].SystemShutdownDelay = 5;
  Job(2).Execute = 1;
  Job(2).ExecuteInterval = 5;
  StoreField(Job(2).File, sizeof Job(2).File, dir.file("prog.sh").c_str());
  StoreField(Job(2).FileParameter, sizeof Job(2).FileParameter, "--ups $NAME --left $SHUTTIME_s $STH_h $BOGUS");
  Script("prog.sh", "cd \"$(dirname \"$0\")\"; for a in \"$@\"; do echo \"$a\" >> args.out; done");
  OnBattery();
  // An unknown macro is the administrator's text: the shell sees it as written.
  EXPECT_EQ(Lines("args.out"), (Texts{"--ups", "A_B __touch x_", "--left", "300s", "0h"}));
  EXPECT_FALSE(dir.Exists("x"));

  // A program that is missing or empty runs nothing, and the daemon goes on.
  StoreField(Job(2).File, sizeof Job(2).File, dir.file("missing.sh").c_str());
  actual_ctrl_dev = 0;
  EXPECT_EQ(ExecuteFile(2, "A", 0), 99);
  dir.Write("empty.sh", "");
  StoreField(Job(2).File, sizeof Job(2).File, dir.file("empty.sh").c_str());
  EXPECT_EQ(ExecuteFile(2, "A", 0), 99);
  StoreField(Job(2).File, sizeof Job(2).File, "");
  EXPECT_EQ(ExecuteFile(2, "A", 0), 99);
  actual_ctrl_dev = 0xFFFF;
  Turns(10);
  EXPECT_EQ(Lines("args.out").size(), 5u);
}

// Whatever quotes the administrator wrote around a macro, a name that came
// from outside stays text inside the program's arguments: no second command
// runs, and the value arrives whole (control characters as blanks).
TEST_F(Actions, HostileNamesRunNoSecondCommandWhateverTheQuoting) {
  Device(0, "UPS", "PLOXA 10kVA-01");
  Start();
  Job(2).Execute = 1;
  StoreField(Job(2).File, sizeof Job(2).File, dir.file("prog.sh").c_str());
  Script("prog.sh", "cd \"$(dirname \"$0\")\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> args.out; done");
  struct Template { const char* parameter; const char* before; const char* after; } templates[] = {
      {"$NAME", "", ""},     {"'$NAME'", "", ""},   {"x$NAME", "x", ""},    {"$NAME_y", "", "y"},
      {"\"$NAME\"", "", ""}, {"\\$NAME", "\\", ""}, {"$(echo $NAME)", "", ""},
  };
  struct Name { const char* name; const char* arrives; } names[] = {
      {"a\ntouch pwn", "a_touch pwn"},   {"';touch pwn;'", "__touch pwn__"},     {"$(touch pwn)", "__touch pwn_"},
      {"`touch pwn`", "_touch pwn_"},     {"\";touch pwn;\"", "__touch pwn__"}, {"a\r\n; touch pwn", "a___ touch pwn"},
      {"Caf\xC3\xA9 1.2,a:b@c+d/e-f", "Caf\xC3\xA9 1.2,a:b@c+d/e-f"},
  };
  for (const Template& t : templates) {
    for (const Name& n : names) {
      const char* name = n.name;
      SCOPED_TRACE(std::string(t.parameter) + " with " + name);
      StoreField(Job(2).FileParameter, sizeof Job(2).FileParameter, t.parameter);
      unlink(dir.file("args.out").c_str());
      actual_ctrl_dev = 0;
      EXPECT_EQ(ExecuteFile(2, name, 0), 0);
      actual_ctrl_dev = 0xFFFF;
      EXPECT_FALSE(dir.Exists("pwn"));
      // A command substitution's output is split at blanks: only its words arrive.
      if (std::string(t.parameter).find('(') != std::string::npos) continue;
      std::vector<std::string> args = Lines("args.out");
      ASSERT_EQ(args.size(), 1u) << dir.Read("args.out");
      EXPECT_EQ(args[0], "[" + std::string(t.before) + n.arrives + t.after + "]");
    }
  }
}

// Templates that hand the line to a shell again (sh -c, eval): whatever name
// the configuration or the segment holds, no marker file appears. The name
// comes from the configuration; what an operator wrote into the segment is
// not used.
TEST_F(Actions, ReparsedTemplatesRunNothingFromAName) {
  const char* names[] = {"$(touch m1)", "`touch m2`", "x;touch m3", "x|touch m4", "q'\"$(touch m5)\"'",
                         "x;id>m6;#", "\\`touch m7\\`"};
  const std::string cd = "cd '" + dir.path() + "' && ";
  const std::string templates[] = {
      "-c '" + cd + "echo $NAME >> args.out'",
      "-c '" + cd + "eval echo $NAME >> args.out'",
      "-c \"" + cd + "eval \\\"echo $NAME\\\" >> args.out\"",
      "-c '" + cd + "sh -c \"echo $NAME\" >> args.out'",
  };
  Device(0, "UPS", "PLOXA 10kVA-01");
  Start();
  StoreField(Job(2).File, sizeof Job(2).File, "/bin/sh");
  const size_t count = sizeof names / sizeof names[0];
  for (size_t i = 0; i < count; ++i) {
    const char* configured = names[i];
    const char* inSegment = names[(i + 3) % count];
    for (const std::string& parameter : templates) {
      SCOPED_TRACE(std::string(configured) + " / " + inSegment + " in " + parameter);
      StoreField(INI.Ups[0].Name, sizeof INI.Ups[0].Name, configured);
      StoreField(SM_DEV[0]->Name, sizeof SM_DEV[0]->Name, inSegment);
      StoreField(Job(2).FileParameter, sizeof Job(2).FileParameter, parameter.c_str());
      actual_ctrl_dev = 0;
      ExecuteAction(2, kActExecute, 0);
      actual_ctrl_dev = 0xFFFF;
      for (const char* marker : {"m1", "m2", "m3", "m4", "m5", "m6", "m7"}) EXPECT_FALSE(dir.Exists(marker)) << marker;
    }
  }
  // The configured name arrived, cut down to harmless characters.
  std::vector<std::string> lines = Lines("args.out");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "__touch m7__");
}

TEST_F(Actions, GroupEventExecuteUsesTheGroupsJob) {
  Device(0, "UPS-A", "PLOXA 10kVA-01");
  Start();
  GroupEventRecord& ev = INI.Groups[1].Events[50];
  StoreField(INI.Groups[1].Name, sizeof INI.Groups[1].Name, "Pair");
  StoreField(ev.Job.File, sizeof ev.Job.File, dir.file("prog.sh").c_str());
  StoreField(ev.Job.FileParameter, sizeof ev.Job.FileParameter, "$NAME $REMTIME");
  Script("prog.sh", "echo \"$1|$2\" > \"$(dirname \"$0\")/group.out\"");
  actual_ctrl_dev = 0xFFFF;
  CurrentGroup = 1;
  ExecuteAction(50, kActExecute, 0);
  CurrentGroup = 9;  // a group without this job: nothing
  EXPECT_EQ(ExecuteFile(40, "G", 0), 99);
  CurrentGroup = 0xFFFF;
  EXPECT_EQ(Lines("group.out"), (Texts{"Pair|_"}));  // "?" would be a pattern to a shell
}

TEST_F(Actions, EmailAndSmsSenders) {
  static std::vector<std::string> mails, sms;
  static int starts, inits, busyPolls;
  mails.clear();
  sms.clear();
  starts = inits = busyPolls = 0;
  Device(0, "UPS-A", "PLOXA 10kVA-01");
  Job(2).Email = 1;
  Job(2).SMS = 1;
  INI.EmailConfig.Allowed = 1;
  Script("ups_eml.scr", kCopyScript);
  // Without built-in senders the actions are traced and skipped.
  OnBattery();
  SetWord(0, 0);
  Turns(1);

  Senders.emailRunning = [] { return starts > 0 ? 1 : 0; };
  Senders.emailStart = [] { return ++starts, 0; };
  Senders.emailQueue = [](const char* text, int priority) { return mails.emplace_back(text), priority == 10 ? 0 : 1; };
  Senders.smsInit = [] { return ++inits, 0; };
  Senders.smsBusy = [] { return ++busyPolls, 1; };  // never free: sent after 20 polls anyway
  Senders.smsSend = [](const char* text) { return sms.emplace_back(text), 0; };
  SetWord(0, kOnBattery);
  Turns(1);
  SetWord(0, 0);
  Turns(1);
  SetWord(0, kOnBattery);
  Turns(1);
  EXPECT_FALSE(dir.Exists("ups_eml.scr.args"));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(busyPolls, 40);
  EXPECT_EQ(mails, (Texts{"UPS-A: Mains failure - operation on battery", "UPS-A: Mains failure - operation on battery"}));
  EXPECT_EQ(sms, mails);
}

// Mail through ups_eml.scr and SMS through the modem: a failure is one line
// naming the script or the modem's port and the reason, nothing more while it
// goes on failing, one line when delivery works again, and a new failure a
// new line.
TEST_F(Actions, FailedDeliveryIsToldOncePerEpisode) {
  static int initResult, sendResult;
  initResult = 1;  // the modem's port cannot be opened
  sendResult = 0;
  Device(0, "UPS-A", "PLOXA 10kVA-01");
  Job(2).Email = 1;
  Job(2).SMS = 1;
  StoreField(INI.SMSConfig.Port, sizeof INI.SMSConfig.Port, "/dev/ttyGSM9");
  // E-mail on in the build without the built-in client: only ups_eml.scr
  // carries it.
  INI.EmailConfig.Allowed = 1;
  Senders.emailRunning = [] { return 1; };
  Senders.emailQueue = [](const char* text, int) { return RunScriptEmail(text); };
  Senders.smsInit = [] { return initResult; };
  Senders.smsBusy = [] { return 0; };
  Senders.smsSend = [](const char*) { return sendResult; };
  ResetSmsSender();
  const std::string script = dir.file("ups_eml.scr");
  const Texts failing = {"E-mail cannot be delivered through " + script + ": the script is missing or empty",
                         "SMS cannot be sent through the modem on /dev/ttyGSM9: the modem's port cannot be opened"};
  auto deliveryLines = [&] {
    Texts found;
    for (const std::string& line : LogTexts())
      if (line.find("E-mail") != std::string::npos || line.find("SMS") != std::string::npos) found.push_back(line);
    return found;
  };
  auto anotherFailure = [&] {
    SetWord(0, 0);
    Turns(1);
    SetWord(0, kOnBattery);
    Turns(1);
  };
  OnBattery();
  EXPECT_EQ(deliveryLines(), failing);
  anotherFailure();
  Script("ups_eml.scr", "exit 3");
  anotherFailure();
  EXPECT_EQ(deliveryLines(), failing);

  Script("ups_eml.scr", "exit 0");
  initResult = 0;
  anotherFailure();
  Texts expected = failing;
  expected.push_back("E-mail delivered again through " + script);
  expected.push_back("SMS sent again through the modem on /dev/ttyGSM9");
  EXPECT_EQ(deliveryLines(), expected);

  Script("ups_eml.scr", "exit 3");
  sendResult = 3;  // a recipient did not get it
  anotherFailure();
  anotherFailure();
  expected.push_back("E-mail cannot be delivered through " + script + ": the script ended with exit status 3");
  expected.push_back("SMS cannot be sent through the modem on /dev/ttyGSM9: not every recipient got the message");
  EXPECT_EQ(deliveryLines(), expected);

  // With e-mail off the script is optional: none is no failure.
  ResetDeliveryReports();
  INI.EmailConfig.Allowed = 0;
  ASSERT_EQ(unlink(script.c_str()), 0);
  anotherFailure();
  expected.push_back("SMS cannot be sent through the modem on /dev/ttyGSM9: not every recipient got the message");
  EXPECT_EQ(deliveryLines(), expected);
}

}  // namespace
