// The device pages' rules as tables of cases: the colour language, the status
// word of a single UPS turned into icon colours, status line and flow
// colours, the drawing chosen, and the display strings.
#include "standard_status.h"
#include "status_colours.h"
#include "value_text.h"

#include "page_test_support.h"

#include "shm/device_data.h"

#include <gtest/gtest.h>

#include "lang.h"
#include "testing/test_support.h"

#include <string>

using namespace status_colour;

namespace {

TEST(StatusColours, MixFoldsByRankAndLightBlueResets) {
  const QColor other(1, 2, 3);
  struct Case {
    QColor a, b;
    char want;
  } cases[] = {
      {kLightBlue, kRed, 'L'},    {kRed, kLightBlue, 'R'},    {kOrange, kGrey, 'G'},
      {kGrey, kRed, 'G'},         {kGrey, kLightBlue, 'G'},   {kDarkBlue, kLightBlue, 'D'},
      {kDarkBlue, kOrange, 'O'},  {kOrange, kDarkBlue, 'O'},  {kOrange, kRed, 'R'},
      {kRed, kOrange, 'R'},       {kRed, kDarkBlue, 'R'},     {kRed, kGrey, 'G'},
      {kTransparent, kRed, 'L'},  {other, kOrange, 'L'},
      // alpha counts: a nearly-red colour is not red
      {QColor(238, 28, 37, 254), kOrange, 'L'},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Letter(MixStatusColours(c.a, c.b)), c.want) << Letter(c.a) << " into " << Letter(c.b);
}

TEST(StatusColours, ElementStatesAndColoursRoundTrip) {
  struct Case {
    int alarm, elem;
    char want;
  } cases[] = {
      {commLostAlarm, elemOn, 'G'}, {warAlarm, elemOn, 'O'},      {anomAlarm, elemOnBypass, 'O'},
      {faultAlarm, elemOn, 'R'},    {lockAlarm, elemOn, 'R'},     {noneAlarm, elemOnBypass, 'D'},
      {noneAlarm, elemBatteryWorking, 'O'}, {noneAlarm, elemOn, 'L'}, {6, elemOnBypass, 'D'},
      {7, elemOnBypass, 'D'},       {7, elemStandBy, 'L'},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Letter(ColourFromStatusCode(elemDesc_t::make(c.alarm, c.elem))), c.want) << c.alarm << "/" << c.elem;

  // Each status colour gives a state that shows the same colour again.
  for (const QColor &c : {kGrey, kOrange, kRed, kDarkBlue, kLightBlue})
    EXPECT_EQ(Letter(ColourFromStatusCode(StyleStateFromColour(c))), Letter(c));
  EXPECT_EQ(StyleStateFromColour(kTransparent), elemDesc_t::make(noneAlarm, elemOn));
  EXPECT_EQ(StyleStateFromColour(QColor(10, 20, 30)), elemDesc_t::make(noneAlarm, elemOn));
  EXPECT_EQ(StyleStateFromColour(kDarkBlue), elemDesc_t::make(noneAlarm, elemOnBypass));
}

// Status word of a single UPS -> icons (input, system, battery, output,
// bypass), status line text and colour, on-line and off-line flows.
TEST(StandardStatus, BitsDriveIconsLineAndFlows) {
  struct Case {
    const char *what;
    uint16_t sw;
    int topology;
    const char *icons;
    int text;
    char line;
    const char *onLine;
    const char *offLine;
  } cases[] = {
      {"normal", 0, 2, "LLLLL", 585, 'L', "LLLTTLL", "LLLTLL"},
      {"comm lost beats all", 0xFFFF, 2, "GGGGG", 547, 'G', "TTTTTTT", "TTTTTT"},
      {"on battery", kSwOnBattery, 2, "ROLLL", 586, 'O', "TTOTTOO", "LTTOOO"},
      {"battery low on battery", kSwOnBattery | kSwBit1, 2, "ROOLL", 586, 'O', "TTOTTOO", "LTTOOO"},
      {"on bypass", kSwBit3, 2, "LLLDD", 584, 'D', "LLTDDLD", "LLLTLL"},
      // bit 12 turns the dark blue of bit 3 back to light blue on the line,
      // while the output and bypass icons stay dark blue
      {"bypass and bit 12", kSwBit3 | kSwBit12, 1, "LLLDD", 588, 'L', "LLTDDLD", "LLLTLL"},
      {"bit 12 off-line", kSwBit12, 0, "LLLLD", 585, 'L', "LLTDDLD", "LLLTLL"},
      {"bit 12 with bit 5", kSwBit12 | kSwBit5, 2, "LLLLL", 582, 'L', "LLTTTTT", "LTLTLL"},
      {"battery and bit 5 off-line", kSwOnBattery | kSwBit5, 0, "ROLLL", 586, 'O', "TTOTTOO", "LLTTLL"},
      {"output fault", kSwBit0, 2, "LLLRL", 369, 'R', "LLLTTLL", "LLLTLL"},
      {"bit 7 over bypass", kSwBit7 | kSwBit3, 2, "LLLRD", 742, 'R', "LLTDDLD", "LLLTLL"},
      {"battery fault", kSwBit8, 2, "LLRLL", 359, 'R', "LLLTTLL", "LLLTLL"},
      {"bypass fault", kSwBit9, 2, "LLLLR", 362, 'R', "LLLTTLL", "LLLTLL"},
      {"system fault", kSwBit4, 2, "LRLLL", 741, 'R', "LLLTTLL", "LLLTLL"},
      {"system warning", kSwBit6, 2, "LOLLL", 368, 'R', "LLLTTLL", "LLLTLL"},
      // a fault bit names itself on the line, whatever else the word says
      {"UPS fault on battery", kSwBit0 | kSwOnBattery, 2, "ROLRL", 369, 'R', "TTOTTOO", "LTTOOO"},
  };
  for (const Case &c : cases) {
    const StandardColours ic = StandardIconColours(c.sw, c.topology);
    EXPECT_EQ(Letters(std::initializer_list<QColor>{ic.input, ic.system, ic.battery, ic.output, ic.bypass}), c.icons)
        << c.what;
    const StatusLine line = StandardStatusLine(c.sw, c.topology);
    EXPECT_EQ(line.text, c.text) << c.what;
    EXPECT_EQ(Letter(line.colour), c.line) << c.what;
    EXPECT_EQ(Letters(StandardFluxOnLineColours(c.sw)), c.onLine) << c.what;
    EXPECT_EQ(Letters(StandardFluxOffLineColours(c.sw)), c.offLine) << c.what;
  }
}

TEST(StandardStatus, TopologyFromTypeAndConfiguration) {
  struct Case {
    int type;
    char upsType, io;
    int current, want;
  } cases[] = {
      {8, '3', '3', 2, 0},  {14, '1', '1', 0, 2}, {24, 0, 0, 0, 2},    {21, '1', '3', 2, 0},
      {21, '2', '3', 2, 0}, {21, '3', '1', 0, 1}, {21, 'C', '3', 0, 2}, {21, 'P', '1', 0, 1},
      {21, '4', '4', 0, 2}, {21, 'Z', '3', 0, 1}, {30, '1', '1', 2, 2}, {31, '1', '1', 1, 1},
  };
  for (const Case &c : cases) EXPECT_EQ(StandardTopology(c.type, c.upsType, c.io, c.current), c.want) << c.type << c.upsType;
}

TEST(StandardStatus, ChargeAndAutonomyThresholds) {
  EXPECT_EQ(Letter(ChargeColour(50, 50)), 'R');
  EXPECT_EQ(Letter(ChargeColour(51, 51)), 'O');
  EXPECT_EQ(Letter(ChargeColour(70, 70)), 'O');
  EXPECT_EQ(Letter(ChargeColour(71, 10)), 'L');
  EXPECT_EQ(Letter(AutonomyColour(4)), 'R');
  EXPECT_EQ(Letter(AutonomyColour(5)), 'L');
}

TEST(ValueText, MeasurementStrings) {
  TempProgramDir texts;
  ASSERT_TRUE(LoadShippedTexts(texts, kLangViewer, 0));
  EXPECT_EQ(AutonomyText(125), "2h 5m");
  EXPECT_EQ(AutonomyText(0xFFFF), "1092h 15m");
  EXPECT_EQ(InputVoltsCaption(0), "Vin(V)");
  EXPECT_EQ(InputVoltsCaption(2), "Vin2(V)");
  // A number and its unit are one text of the language.
  ASSERT_TRUE(LoadShippedTexts(texts, kLangViewer, 8));
  EXPECT_EQ(AutonomyText(40), QString::fromUtf8("0 ч 40 мин"));
  EXPECT_EQ(InputVoltsCaption(1), QString::fromUtf8("Вх1(В)"));
  ASSERT_TRUE(LoadShippedTexts(texts, kLangViewer, 0));
  EXPECT_EQ(TenthsText(123), "12.3");
  EXPECT_EQ(TenthsText(0xFFFF), "6553.5");
  EXPECT_EQ(WholeText(0xFFFF), "65535");
  EXPECT_EQ(BatteryVoltageText(21, 2165), "216.5");
  EXPECT_EQ(BatteryVoltageText(14, 2165), "2165");
  QString text;
  ASSERT_TRUE(BatteryCurrentText(14, 45, 0, &text));
  EXPECT_EQ(text, "-4.5");
  ASSERT_TRUE(BatteryCurrentText(14, 45, 1, &text));
  EXPECT_EQ(text, "4.5");
  ASSERT_TRUE(BatteryCurrentText(24, 45, 0, &text));
  EXPECT_EQ(text, "4.5");
  EXPECT_FALSE(BatteryCurrentText(21, 45, 0, &text));
}

TEST(ValueText, NominalPowerRows) {
  struct Case {
    int type;
    char io;
    uint16_t p, code, a;
    NominalRow::Caption caption;
    int kvaText;
    double kva;
    int kwText;
    double kw;
  } cases[] = {
      {21, '1', 3000, 0, 2700, NominalRow::kText, 116, 3.0, 114, 2.7},
      {21, '1', 2999, 0, 2700, NominalRow::kText, 115, 2999.0, 113, 2700.0},
      {21, '3', 30, 0, 27, NominalRow::kText, 116, 3.0, 114, 2.7},
      {24, '3', 29, 0, 27, NominalRow::kText, 115, 2900.0, 113, 2700.0},
      {14, '1', 0, 3105, 9, NominalRow::kText, 116, 10.0, 114, 9.0},
      {14, '1', 0, 2999, 9, NominalRow::kText, 116, 299.0, 114, 9.0},
      {30, '1', 3000, 0, 1, NominalRow::kHidden, 0, 0, 0, 0},
      {8, '1', 3000, 0, 1, NominalRow::kHidden, 0, 0, 0, 0},
      {12, '1', 3000, 0, 1, NominalRow::kKeep, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    const NominalRow kva = ApparentPowerRow(c.type, c.io, c.p, c.code);
    const NominalRow kw = ActivePowerRow(c.type, c.io, c.p, c.a);
    EXPECT_EQ(kva.caption, c.caption) << c.type << " " << c.p;
    EXPECT_EQ(kw.caption, c.caption) << c.type << " " << c.p;
    if (c.caption != NominalRow::kText) continue;
    EXPECT_EQ(kva.text, c.kvaText) << c.type << " " << c.p;
    EXPECT_DOUBLE_EQ(kva.value, c.kva) << c.type << " " << c.p;
    EXPECT_EQ(kw.text, c.kwText) << c.type << " " << c.p;
    EXPECT_DOUBLE_EQ(kw.value, c.kw) << c.type << " " << c.p;
  }
}

TEST(ValueText, InformationTexts) {
  int in = 0, out = 0;
  const struct {
    int type;
    char io;
    int in, out;
  } io[] = {{21, '1', 195, 195}, {21, '2', 195, 196}, {21, '3', 196, 195}, {21, '4', 196, 196},
            {8, '3', 196, 195},
            // A PLOXA device tells single- from three-phase only: one text.
            {14, '3', 195, 0}, {14, '4', 196, 0}};
  for (const auto &c : io) {
    ASSERT_TRUE(IoConfigurationTexts(c.type, c.io, &in, &out)) << c.type << c.io;
    EXPECT_EQ(in, c.in) << c.type << c.io;
    EXPECT_EQ(out, c.out) << c.type << c.io;
  }
  EXPECT_FALSE(IoConfigurationTexts(21, '0', &in, &out));
  EXPECT_FALSE(IoConfigurationTexts(21, '5', &in, &out));
  EXPECT_FALSE(IoConfigurationTexts(14, '1', &in, &out));

  EXPECT_EQ(UpsTypeOf('1').text, 303);
  EXPECT_EQ(UpsTypeOf('4').text, 306);
  EXPECT_STREQ(UpsTypeOf('6').name, "STS");
  EXPECT_STREQ(UpsTypeOf('P').name, "Power Cabinet");
  EXPECT_EQ(UpsTypeOf('x').text, 0);
  EXPECT_STREQ(UpsTypeOf('x').name, "");

  EXPECT_EQ(BatteryCount('0', 240), 20);
  EXPECT_EQ(BatteryCount('4', 240), 4);

  JqwCabinetRecord records[4] = {};
  records[0].Letter = 'B';
  records[2].Letter = 'A';
  EXPECT_EQ(CabinetRecordIndex(records, 'A'), 2);
  EXPECT_EQ(CabinetRecordIndex(records, 'B'), 0);
  EXPECT_EQ(CabinetRecordIndex(records, 'D'), -1);
}

}  // namespace

#include "page_machine.h"
#include "shm/shm_layout.h"

namespace {

TEST(PageMachine, CommLostPageAfterMoreThanTenSeconds) {
  EXPECT_FALSE(CommLostPageDue(1000, 0));  // no wait running
  EXPECT_FALSE(CommLostPageDue(1010, 1000));
  EXPECT_TRUE(CommLostPageDue(1011, 1000));
  EXPECT_FALSE(CommLostPageDue(900, 1000));  // clock set back
}

TEST(PageMachine, CommLostPageSaysWhy) {
  const struct {
    bool local, alive;
    uint8_t cs;
    bool statusText;
    int text;
  } cases[] = {
      {true, false, 0, true, 378},     // local, no daemon, whatever its slot said
      {true, false, 253, true, 378},
      {true, true, 254, true, 379},    // local, the UPS silent: the time-out
      {false, false, 251, true, 380},  // remote, password refused
      {false, false, 254, true, 379},
      // A refused status answer (or bad answers beyond the retries): the
      // daemon's own status text, for a local or a remote device.
      {true, true, 253, true, kCommLostDaemonText},
      {false, false, 253, true, kCommLostDaemonText},
      {true, true, 255, true, kCommLostDaemonText},
      {true, true, 253, false, 379},  // no text to show
      {true, true, 0, true, 379},     // not lost by its status: no text of the daemon's taken
  };
  for (const auto &c : cases)
    EXPECT_EQ(CommLostText(c.local, c.alive, c.cs, c.statusText), c.text) << int(c.cs) << c.local << c.alive;
}

TEST(PageMachine, FirstLiveCabinetInReferenceOrder) {
  static SMDevice slots[16];
  for (SMDevice &s : slots) {
    s = SMDevice{};
    s.CS = 254;
    s.Data.CommStatusCopy = 254;
  }
  slots[3].CS = 0;                   // cabinet B (slot 3) live by its status
  slots[7].Data.CommStatusCopy = 0;  // cabinet D (slot 7) live by the copy
  struct Case {
    uint16_t refs[4];
    int want;
  } cases[] = {
      {{1, 4, 0, 8}, 3},      // A silent, B live first
      {{1, 0, 0, 8}, 7},
      {{8, 4, 0, 0}, 7},      // order of the references, not of the slots
      {{1, 2, 3, 0}, -1},
      {{0, 0, 0, 0}, -1},
      {{17, 65535, 0, 4}, 3},  // references beyond the slots are skipped
  };
  for (const Case &c : cases) EXPECT_EQ(FirstLiveCabinet(c.refs, slots, 16), c.want) << c.refs[0];
  const uint16_t refs[4] = {4, 0, 0, 0};
  EXPECT_EQ(FirstLiveCabinet(refs, slots, 3), -1);
  EXPECT_EQ(FirstLiveCabinet(refs, nullptr, 16), -1);

  EXPECT_EQ(CabinetTabOfLetter('A'), 0);
  EXPECT_EQ(CabinetTabOfLetter('D'), 3);
  EXPECT_EQ(CabinetTabOfLetter('E'), -1);
  EXPECT_EQ(CabinetTabOfLetter(0), -1);
}

}  // namespace
