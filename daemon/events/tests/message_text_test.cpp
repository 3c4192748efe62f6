// Action texts: default texts, the $ macros, their limits, and macro values
// handed to the shell.
#include <cstring>
#include <string>
#include <vector>

#include "bounded_text.h"
#include "events/event_seams.h"
#include "events/message_text.h"
#include "events/user_scripts.h"
#include "events_fixture.h"
#include "lang.h"

namespace {

class MessageText : public EventsFixture {
 protected:
  void SetUp() override {
    EventsFixture::SetUp();
    StoreField(INI.System.Name, sizeof INI.System.Name, "Server room A");
    StoreField(INI.System.Location, sizeof INI.System.Location, "Basement");
    Device(0, "UPS1", "PLOXA 10kVA-01");
    Start();
  }
  std::string Event(const char* message, int event = 2, int prefix = 0) {
    StoreField(INI.Jobs[event].Message, sizeof INI.Jobs[event].Message, message);
    char out[kMessageTextSize];
    BuildMessageText(out, sizeof out, "UPS1", event, prefix, 0, 0xFFFF, 0);
    return out;
  }
  std::string Expanded(const char* source, uint16_t device = 0, int quote = 0) {
    char out[kMessageTextSize];
    ExpandMacros(out, sizeof out, source, "UPS1", device, quote);
    return out;
  }
};

TEST_F(MessageText, Macros) {
  SM_DEV[0]->BatteryMinutes = 12;
  SM_DEV[0]->BatteryPercent = 87;
  struct Case {
    uint16_t countdown;
    const char* source;
    const char* expected;
  } cases[] = {
      {3725, "$SHUTTIME|$STH", "3725"},  // only a blank or an underscore ends a token
      {3725, "$SHUTTIME1 $SHUTTIME $STH $STM $STS", "01:02:05 3725 1 2 5"},
      {59, "$SHUTTIME1", "00:00:59"},
      {0xFFFF, "$SHUTTIME $SHUTTIME1 $STH $STM $STS", "? ? ? ? ?"},
      {0x8000, "$SHUTTIME", "?"},
      {120, "Battery low on $NAME, shutdown in $SHUTTIME s", "Battery low on UPS1 shutdown in 120 s"},
      {0, "$NAME_, shutdown", "UPS1, shutdown"},
      {0, "$FOO_bar", "$FOObar"},
      {0, "Alarm on $NAME.", "Alarm on UPS1"},
      {0, "$STH_h", "0h"},
      {0, "$SYSNAME at $SYSLOC", "Server room A at Basement"},
      {0, "$REMTIME s, $REMCAP %", "720 s, 87 %"},
      {0, "cost $ 5", "cost $ 5"},
      {0, "ends with $", "ends with $"},
      {0, "ends with $NAM", "ends with $NAM"},
      {0, "$$NAME", "$$NAME"},
      {0, "$NAMEX", "UPS1"},
  };
  for (const Case& c : cases) {
    SMHeader->ShutdownCountdown = c.countdown;
    EXPECT_EQ(Expanded(c.source), c.expected) << c.source;
  }
  // Without a device, or with unknown values, the battery macros give "?".
  EXPECT_EQ(Expanded("$REMTIME $REMCAP", 0xFFFF), "? ?");
  SM_DEV[0]->BatteryMinutes = 0xFFFF;
  SM_DEV[0]->BatteryPercent = 255;
  EXPECT_EQ(Expanded("$REMTIME $REMCAP"), "? ?");
}

TEST_F(MessageText, SourcesOfTheText) {
  SMHeader->ShutdownCountdown = 120;
  EXPECT_EQ(Event("Battery low on $NAME, shutdown in $SHUTTIME s", 4, 1),
            "UPS1: Battery low on UPS1 shutdown in 120 s");
  // An empty Message takes the event's default language text.
  EXPECT_EQ(Event("", 2, 1), "UPS1: Mains failure - operation on battery");
  EXPECT_EQ(Event("", 3, 0), "Mains restored - return from battery operation");
  // A language text that is itself empty leaves only the prefix.
  LanguageStrings[17][0] = '\0';
  EXPECT_EQ(Event("", 2, 1), "UPS1: ");
  // A Message filling its whole field carries no terminator; a macro at its
  // very end is still read within the field.
  JobRecord& job = INI.Jobs[6];
  memset(job.Message, 'x', sizeof job.Message);
  memcpy(job.Message + sizeof job.Message - 5, "$NAME", 5);
  memset(job.FileParameter, 'y', sizeof job.FileParameter);
  char out[kMessageTextSize];
  BuildMessageText(out, sizeof out, "UPS1", 6, 0, 0, 0xFFFF, 0);
  EXPECT_EQ(std::string(out), std::string(sizeof job.Message - 5, 'x') + "UPS1");
  // Events and devices out of range give no text, not a crash.
  BuildMessageText(out, sizeof out, "UPS1", 99, 1, 0, 0xFFFF, 0);
  EXPECT_STREQ(out, "UPS1: ");
  BuildMessageText(out, sizeof out, "X", 2, 0, 77, 0xFFFF, 0);
  EXPECT_STREQ(out, "");
  BuildMessageText(out, 4, "UPS1", 2, 1, 0, 0xFFFF, 0);
  EXPECT_STREQ(out, "UPS");
}

TEST_F(MessageText, GroupEventTexts) {
  char out[kMessageTextSize];
  BuildMessageText(out, sizeof out, "Pair", 7, 1, 0xFFFF, 3, 0);
  EXPECT_STREQ(out, "Pair: Group event 07");
  // Events above 35 are the group's own too.
  StoreField(INI.Groups[3].Events[40].Job.Message, 120, "Both on battery: $NAME");
  BuildMessageText(out, sizeof out, "Pair", 40, 0, 0xFFFF, 3, 0);
  EXPECT_STREQ(out, "Both on battery: Pair");
  BuildMessageText(out, sizeof out, "Pair", 64, 0, 0xFFFF, 3, 0);
  EXPECT_STREQ(out, "");
}

TEST_F(MessageText, LongSensorListsAreCutAtTheLimit) {
  for (SensorConfig& s : INI.Sensors) memset(s.Name, 'n', sizeof s.Name);  // 64, unterminated
  Seams.sensorInAlarm = [](int) { return 1; };
  char out[kMessageTextSize];
  EXPECT_EQ(ExpandMacros(out, sizeof out, "Alarm:$SENSORNAME", "UPS1", 0, 0), 1);
  EXPECT_EQ(strlen(out), kMessageTextSize - 1);
  EXPECT_EQ(std::string(out, 8), "Alarm: n");
  // Quoted for the shell, a value that does not fit is left out whole.
  EXPECT_EQ(ExpandMacros(out, sizeof out, "Alarm $SENSORNAME tail", "UPS1", 0, 1), 1);
  EXPECT_STREQ(out, "Alarm ");
  Seams.sensorInAlarm = [](int s) { return s == 1 || s == 30 ? 1 : 0; };
  StoreField(INI.Sensors[1].Name, 64, "Rack 1");
  StoreField(INI.Sensors[30].Name, 64, "Door");
  EXPECT_EQ(Expanded("At:$SENSORNAME"), "At: Rack 1  Door ");
}

// Values handed to the shell reach the program as one argument each, however
// they are written.
TEST_F(MessageText, ShellQuotedValuesStayOneArgument) {
  const char* hostile = "a'b; touch pwned $(touch pwned2) `x` \"q\" *";
  StoreField(INI.System.Location, sizeof INI.System.Location, hostile);
  char args[kMessageTextSize];
  ExpandMacros(args, sizeof args, "$SYSLOC $SYSNAME_x", "UPS1", 0, 1);
  std::string command = "cd '" + dir.path() + "' && printf '%s\\n' " + std::string(args) + " > args.txt";
  EXPECT_EQ(RunCommand(command.c_str()), 0);
  // Cut down to harmless characters, then quoted: one argument each.
  EXPECT_EQ(Lines("args.txt"), (std::vector<std::string>{"a_b_ touch pwned __touch pwned2_ _x_ _q_ _", "Server room Ax"}));
  EXPECT_FALSE(dir.Exists("pwned"));
  EXPECT_FALSE(dir.Exists("pwned2"));
  char small[12];
  EXPECT_EQ(ShellQuote(small, sizeof small, "abcdefghij"), 1);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(ShellQuote(small, sizeof small, "it's"), 0);
  EXPECT_STREQ(small, "'it'\\''s'");
}

// A name from a peer or the configuration reaches the called program as text:
// never as an option (a '-' beginning it or one of its words, which a second
// parse by sh -c splits off), never with a control byte, C1 included (as a
// Latin byte or in UTF-8); UTF-8 characters stay whole.
TEST_F(MessageText, NamesReachCommandLinesAsPlainText) {
  const struct {
    const char* name;
    std::vector<std::string> direct;    // printf '%s\n' $NAME
    std::vector<std::string> reparsed;  // sh -c "printf '%s\n' $NAME"
  } cases[] = {
      {"-f /etc/shadow x", {"_f /etc/shadow x"}, {"_f", "/etc/shadow", "x"}},
      {"UPS -rf b", {"UPS _rf b"}, {"UPS", "_rf", "b"}},
      {"UPS-1 a-b", {"UPS-1 a-b"}, {"UPS-1", "a-b"}},
      {"UPS\x9B" "2J\x85x", {"UPS_2J_x"}, {"UPS_2J_x"}},
      {"UPS\xC2\x9B" "2J\xC2\x85x", {"UPS_2J_x"}, {"UPS_2J_x"}},
      {"\xC2\x9B-f", {"_-f"}, {"_-f"}},
      {"Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD", {"Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD"},
       {"Caf\xC3\xA9", "\xE2\x82\xAC", "\xE4\xB8\xAD"}},
  };
  for (const auto& c : cases) {
    for (bool reparse : {false, true}) {
      char args[kMessageTextSize];
      ExpandMacros(args, sizeof args, reparse ? "sh -c \"printf '%s\\n' $NAME\"" : "printf '%s\\n' $NAME", c.name,
                   0, 1);
      const std::string command = "cd '" + dir.path() + "' && " + std::string(args) + " > args.txt";
      EXPECT_EQ(RunCommand(command.c_str()), 0) << args;
      EXPECT_EQ(Lines("args.txt"), reparse ? c.reparsed : c.direct) << args;
    }
  }
}

}  // namespace
