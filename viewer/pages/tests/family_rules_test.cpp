// The family pages' rules as tables of cases: the modular system's status
// lines, colours, shelters and temperature; the transfer switch's and the
// multi-module device's icons and lines; the alarm sources of every family;
// the sensors and the parallel group.
#include "alarm_sources.h"
#include "conditions.h"
#include "jqw_status.h"
#include "kzd_status.h"
#include "status_colours.h"
#include "sts_status.h"
#include "system_rules.h"

#include "page_test_support.h"

#include "ini/ini_image.h"
#include "shm/shm_layout.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

using namespace status_colour;

namespace {

uint8_t *Bytes(DeviceData &d) { return reinterpret_cast<uint8_t *>(&d); }
// Sets bits given as {offset, bit} pairs.
void Set(DeviceData &d, std::initializer_list<std::pair<int, int>> bits) {
  for (auto b : bits) Bytes(d)[b.first] |= static_cast<uint8_t>(1u << b.second);
}

TEST(JqwRules, StatusLines) {
  struct Case {
    uint8_t state;
    std::initializer_list<std::pair<int, int>> bits;
    int stateText, alarmText;
    char colour;
  } cases[] = {
      {5, {}, 585, 0, 'L'},
      {8, {{219, 2}}, 618, 547, 'G'},       // grey states evaluate no alarm
      {0, {}, 580, 547, 'G'},
      {241, {}, 619, 547, 'G'},
      {21, {}, 861, 0, 'L'},                // codes from 21 take texts from 840 on
      {4, {}, 584, 0, 'D'},
      {6, {}, 586, 0, 'O'},
      {5, {{219, 2}, {219, 6}}, 585, 552, 'R'},  // row 26 wins over row 21
      {5, {{219, 0}}, 585, 571, 'O'},
      {5, {{219, 3}, {223, 3}}, 585, 555, 'R'},  // the last matching row wins
  };
  for (const Case &c : cases) {
    DeviceData d = QuietJqwData(c.state);
    Set(d, c.bits);
    const JqwLine line = JqwSystemLine(d);
    EXPECT_EQ(line.stateText, c.stateText) << int(c.state);
    EXPECT_EQ(line.alarmText, c.alarmText) << int(c.state);
    EXPECT_EQ(Letter(line.colour), c.colour) << int(c.state);
  }
  // An inverted row whose bit is 0 sets its text but no colour.
  DeviceData d{};
  Set(d, {{221, 2}, {221, 6}, {218, 3}, {220, 6}, {220, 3}});
  d.Jqw.JqwState = 5;
  EXPECT_EQ(JqwSystemLine(d).alarmText, 570);
  EXPECT_EQ(Letter(JqwSystemLine(d).colour), 'L');
  // State 2 without 220.3: row 1 also mixes orange.
  d = QuietJqwData(2);
  Bytes(d)[220] &= static_cast<uint8_t>(~0x08);
  EXPECT_EQ(JqwSystemLine(d).alarmText, 572);
  EXPECT_EQ(Letter(JqwSystemLine(d).colour), 'O');
}

TEST(JqwRules, CabinetLinesAndPictures) {
  DeviceData d = QuietJqwData(1);
  d.Jqw.Unused226[1] = 8;  // cabinet record 1 in state 8
  Bytes(d)[96 + 14 * 2 + 1] |= 0x04;  // record 2: +1.2
  d.Jqw.Unused226[2] = 1;
  Bytes(d)[96 + 14 * 3 + 4] |= 0x80;  // record 3: +4.7
  d.Jqw.Unused226[3] = 241;
  JqwLine line{};
  ASSERT_TRUE(JqwCabinetLine(d, 1, &line));
  EXPECT_EQ(line.stateText, 618);
  EXPECT_EQ(Letter(line.colour), 'G');
  EXPECT_EQ(Letter(JqwCabinetPictureColour(d, 1)), 'L');  // state 8 does not grey the picture
  ASSERT_TRUE(JqwCabinetLine(d, 2, &line));
  EXPECT_EQ(line.alarmText, 578);  // the cabinet column's text of row 21
  EXPECT_EQ(Letter(line.colour), 'R');
  EXPECT_EQ(Letter(JqwCabinetPictureColour(d, 2)), 'R');
  EXPECT_EQ(Letter(JqwCabinetPictureColour(d, 3)), 'G');
  EXPECT_FALSE(JqwCabinetLine(d, 4, &line));
  EXPECT_FALSE(JqwCabinetLine(d, -1, &line));
}

TEST(JqwRules, DrawingAndFlowColours) {
  DeviceData d = QuietJqwData(0);
  std::array<QColor, 7> flux;
  ASSERT_TRUE(JqwFluxColours(d, &flux));
  EXPECT_EQ(Letters(flux), "TTTTTTT");
  const JqwDrawingColours grey = JqwDrawingColoursOf(d);
  EXPECT_EQ(Letters(std::initializer_list<QColor>{grey.input, grey.system, grey.battery, grey.output, grey.bypass}),
            "GGGGG");

  d.Jqw.JqwState = 8;  // no row: the diagram keeps its colours
  EXPECT_FALSE(JqwFluxColours(d, &flux));
  Set(d, {{223, 4}, {220, 2}});
  const JqwDrawingColours c = JqwDrawingColoursOf(d);
  EXPECT_EQ(Letters(std::initializer_list<QColor>{c.input, c.system, c.battery, c.output, c.bypass}), "LDRDD");

  struct Case {
    uint8_t state;
    bool inputBit3;
    const char *want;
  } cases[] = {{1, true, "LLTTTLT"}, {16, true, "LLTTTLT"}, {6, true, "TTOTTOO"}, {11, true, "LLTDDTD"},
               {4, false, "LLTDDLD"}, {12, true, "LLTTTTT"}};
  for (const Case &k : cases) {
    DeviceData e = QuietJqwData(k.state);
    if (!k.inputBit3) Bytes(e)[220] &= static_cast<uint8_t>(~0x08);
    ASSERT_TRUE(JqwFluxColours(e, &flux));
    EXPECT_EQ(Letters(flux), k.want) << int(k.state);
  }
}

TEST(JqwRules, SheltersAndTemperature) {
  struct Case {
    uint8_t lo, hi;
    bool shown;
    int alarm, elem;
  } cases[] = {
      {0x00, 0x80, false, 0, 0},
      {0x00, 0x00, true, noneAlarm, elemOn},
      {0x00, 0x08, true, noneAlarm, elemStandBy},
      {0x00, 0x0C, true, noneAlarm, elemOnBypass},
      {0x00, 0x09, true, noneAlarm, elemOn},  // stand-by needs hi.0 clear
      {0x80, 0x00, true, warAlarm, elemBatteryWorking},
      {0x20, 0x02, true, faultAlarm, elemOn},
      {0x04, 0x40, true, commLostAlarm, elemOn},
  };
  for (const Case &c : cases) {
    const ShelterState s = JqwShelterState(c.lo, c.hi);
    EXPECT_EQ(s.shown, c.shown) << int(c.lo) << "/" << int(c.hi);
    if (c.shown) {
      EXPECT_EQ(s.state, elemDesc_t::make(c.alarm, c.elem)) << int(c.lo) << "/" << int(c.hi);
    }
  }

  DeviceData d{};
  d.JqwModuleTemp[0][1] = 31;
  d.JqwModuleTemp[4][1] = 45;
  d.JqwModuleTemp[5][0] = 0x80;  // absent module
  d.JqwModuleTemp[5][1] = 90;
  d.JqwCabinet[1].BatteryTempA = 40;
  EXPECT_EQ(JqwHighestTemperature(d), 45);
  d.JqwCabinet[2].BatteryTempB = 50;
  d.JqwCabinet[3].BatteryTempA = 99;
  d.JqwCabinet[3].Flags[4] = 0x01;  // temperatures of this cabinet not valid
  EXPECT_EQ(JqwHighestTemperature(d), 50);
  EXPECT_EQ(JqwHighestTemperature(DeviceData{}), 0);
  EXPECT_STREQ(ModuleStatusPicture(4), ":/images/merilon/module_status_ok_standby.png");
  EXPECT_EQ(ModuleStatusPicture(7), nullptr);
}

DeviceData Sts(std::initializer_list<std::pair<int, int>> bits, char upsType = '3') {
  DeviceData d{};
  d.GiChars[1] = upsType;
  Set(d, bits);
  return d;
}

TEST(StsRules, IconsSwitchesAndFlow) {
  StsView v = StsViewOf(Sts({{416, 1}, {418, 3}}), true, true);
  EXPECT_TRUE(v.icons.preferredSource2);
  EXPECT_EQ(Letters(std::initializer_list<QColor>{v.icons.source1, v.icons.source2, v.icons.system1,
                                                   v.icons.system2, v.icons.output}),
            "DLDGD");
  EXPECT_EQ(Letters(v.flux), "DLDLDLTTDGDGDD");
  EXPECT_FALSE(v.setFlux67);
  EXPECT_TRUE(v.switches.source1 && v.switches.source2 && v.switches.output);

  // Type '6': the bypass symbols follow 425.1/425.0, segment 7 follows source 2.
  v = StsViewOf(Sts({{425, 0}, {416, 3}}, '6'), true, true);
  EXPECT_TRUE(v.switches.setBypass);
  EXPECT_FALSE(v.switches.bypass1);
  EXPECT_TRUE(v.switches.bypass2);
  EXPECT_TRUE(v.setFlux67);
  EXPECT_EQ(Letter(v.flux[6]), 'G');
  EXPECT_EQ(Letter(v.flux[7]), Letter(v.icons.source2));
  EXPECT_EQ(Letter(v.icons.output), 'D');  // 416.3 alone does not redden it while a bypass is closed
  EXPECT_FALSE(v.switches.output);

  v = StsViewOf(Sts({{416, 3}}), false, false);
  EXPECT_EQ(Letter(v.icons.output), 'R');
  v = StsViewOf(Sts({{422, 1}, {421, 0}, {418, 1}}), true, true);
  EXPECT_FALSE(v.switches.source1);
  EXPECT_EQ(Letter(v.icons.source1), 'G');
  EXPECT_EQ(Letter(v.icons.system1), 'R');
}

TEST(StsRules, StatusLine) {
  struct Case {
    DeviceData d;
    int state, alarm;
    char colour, alarmColour;
  } cases[] = {
      {Sts({{416, 1}, {416, 0}}), 679, 0, 'L', 'L'},
      {Sts({{416, 1}, {418, 3}}), 679, 0, 'D', 'L'},
      {Sts({{416, 0}}), 680, 0, 'D', 'L'},
      {Sts({{416, 0}, {418, 3}}), 680, 0, 'L', 'L'},
      {Sts({{416, 2}, {416, 1}}), 681, 0, 'R', 'L'},
      // The second line names the bit's condition as the alarm list does, in
      // its class; the state keeps its own class beside it.
      {Sts({{425, 0}, {416, 3}}, '6'), 0, 634, 'L', 'R'},  // 682 needs both bypasses open on type '6'
      {Sts({{416, 3}}), 682, 634, 'R', 'R'},
      {Sts({{419, 2}, {423, 0}}), 0, 659, 'L', 'R'},
      {Sts({{419, 2}}), 0, 645, 'L', 'O'},
      {Sts({{417, 3}}), 0, 638, 'L', 'R'},
      {Sts({{417, 2}, {416, 0}, {418, 3}}), 680, 637, 'L', 'R'},  // on source 2 stays information
      {Sts({{425, 2}}), 0, 669, 'L', 'L'},
      {Sts({{425, 0}}), 0, 0, 'L', 'L'},  // a type-'6' rule on another type
      {Sts({}), 0, 0, 'L', 'L'},
  };
  for (const Case &c : cases) {
    const StsLine line = StsStatusLine(c.d);
    EXPECT_EQ(line.stateText, c.state) << c.state << "/" << c.alarm;
    EXPECT_EQ(line.alarmText, c.alarm) << c.state << "/" << c.alarm;
    EXPECT_EQ(Letter(line.colour), c.colour) << c.state << "/" << c.alarm;
    EXPECT_EQ(Letter(line.alarmColour), c.alarmColour) << c.state << "/" << c.alarm;
  }
}

DeviceData Kzd(const char *modules, std::initializer_list<std::pair<int, int>> bits = {}) {
  DeviceData d{};
  for (int m = 0; m < 8; ++m) Bytes(d)[420 + m] = static_cast<uint8_t>(modules[m]);
  Set(d, bits);
  return d;
}

TEST(KzdRules, IconsAndStatusLine) {
  KzdView v = KzdViewOf(Kzd("00000000"));
  for (const KzdModule &m : v.modules) {
    EXPECT_FALSE(m.inUse);
    EXPECT_EQ(Letter(m.icon), 'G');
  }
  EXPECT_EQ(Letters(v.flux), "LLTTTTTTTTGGGGGGGG");
  EXPECT_EQ(KzdStatusLine(Kzd("00000000")).text, 682);
  EXPECT_EQ(Letter(KzdStatusLine(Kzd("00000000")).colour), 'G');

  v = KzdViewOf(Kzd("12511119"));
  EXPECT_EQ(Letter(v.modules[0].icon), 'L');
  EXPECT_EQ(Letter(v.modules[1].icon), 'O');
  EXPECT_EQ(Letter(v.modules[2].icon), 'R');
  EXPECT_FALSE(v.modules[7].recolour);  // '9' keeps the icon's colour
  EXPECT_TRUE(v.modules[7].inUse);
  EXPECT_EQ(Letters(v.flux), "LLLLLLLLLLLLLLLLLL");

  struct Case {
    DeviceData d;
    char input, system;
    int text;
    char colour;
  } cases[] = {
      {Kzd("12511111"), 'L', 'L', kKzdModuleFaultFirst + 2, 'R'},
      {Kzd("11111111", {{416, 0}}), 'R', 'L', 818, 'R'},
      {Kzd("11111111", {{416, 2}}), 'O', 'L', 820, 'O'},
      {Kzd("11111111", {{417, 1}, {417, 3}}), 'L', 'R', 825, 'R'},
      {Kzd("14111111"), 'L', 'L', 816, 'L'},  // '4' has no text of its own
      {Kzd("00000000", {{416, 1}}), 'R', 'L', 819, 'R'},
  };
  for (const Case &c : cases) {
    const KzdView k = KzdViewOf(c.d);
    EXPECT_EQ(Letter(k.input), c.input) << c.text;
    EXPECT_EQ(Letter(k.system), c.system) << c.text;
    EXPECT_EQ(KzdStatusLine(c.d).text, c.text);
    EXPECT_EQ(Letter(KzdStatusLine(c.d).colour), c.colour) << c.text;
  }
}

// A module state reads on the status line as it does in the alarm list: a
// warning names its module, a fault is the module's own text, a shut-down
// module one condition.
TEST(KzdRules, ModuleStateHasOneTextOnLineAndList) {
  for (char state : {'2', '3', '5', '6'}) {
    char modules[] = "11111111";
    modules[3] = state;
    SMDevice dev{};
    dev.DeviceType = 31;
    dev.Data = Kzd(modules);
    int listed = 0;
    unsigned module = 0;
    for (const AlarmSource &a : AlarmPassOf(dev, 0, true, 0).sources)
      if (a.active) {
        listed = a.text;
        module = a.module;
      }
    EXPECT_NE(listed, 0) << state;
    const KzdLine line = KzdStatusLine(dev.Data);
    EXPECT_EQ(line.text, listed) << state;
    EXPECT_EQ(line.module, module) << state;
  }
}

// The active sources of a pass as "text[/module]" in order.
std::string Active(const AlarmPass &p, AlarmList list = AlarmList::kSystem) {
  std::string s;
  for (const AlarmSource &a : p.sources)
    if (a.active && a.list == list)
      s += std::to_string(a.text) + (a.module ? "/" + std::to_string(a.module) : "") + Letter(a.colour) + " ";
  return s;
}
bool Evaluated(const AlarmPass &p, int text) {
  for (const AlarmSource &a : p.sources)
    if (a.text == text) return true;
  return false;
}

TEST(AlarmSources, TablesPerFamily) {
  SMDevice dev{};
  dev.DeviceType = 14;
  dev.Data.NominalCode = 3012;
  Set(dev.Data, {{416 + 8, 1}, {398, 0}, {400, 2}});  // StatusBytes bit 65
  EXPECT_EQ(Active(AlarmPassOf(dev, 2, true, 0)), "122O 107O 135R ");
  dev.Data.NominalCode = 3011;
  EXPECT_EQ(Active(AlarmPassOf(dev, 2, true, 0)), "122O 135R ");
  dev.Data.NominalCode = 15;  // variant family: other alarm texts
  EXPECT_EQ(Active(AlarmPassOf(dev, 2, true, 0)), "122O 272O 157R ");
  Set(dev.Data, {{338, 4}});
  EXPECT_EQ(Active(AlarmPassOf(dev, 2, true, 0)), "122O 194O 167R ");

  SMDevice varko{};
  varko.DeviceType = 21;
  Set(varko.Data, {{417, 3}, {419, 0}, {416, 2}, {428, 0}, {428 + 19, 7}});
  // The bypass character alone is not the confirmed bypass: listed with the
  // status byte's bit, as the status line shows it.
  EXPECT_EQ(Active(AlarmPassOf(varko, 0, true, 0)), "353R 384L 543R ");
  varko.Data.StatusByteCopy = 0x08;
  EXPECT_EQ(Active(AlarmPassOf(varko, 0, true, 0)), "353R 358D 384L 543R ");
  varko.StatusWord = 1u << 12;  // on bypass by the status word: 358 is not listed
  EXPECT_FALSE(Evaluated(AlarmPassOf(varko, 1, true, 0), 358));
  EXPECT_FALSE(Evaluated(AlarmPassOf(varko, 0, true, 0), 363));

  SMDevice sts{};
  sts.DeviceType = 30;
  Set(sts.Data, {{416, 0}, {416, 2}});
  const AlarmPass sp = AlarmPassOf(sts, 0, true, 0);
  // On source 2 while source 1 is preferred: dark blue, as on the status
  // line; the source the load is on does not colour the list.
  EXPECT_EQ(Active(sp), "631D 633R ");
  EXPECT_FALSE(sp.sources[0].mixes);
  Set(sts.Data, {{418, 3}});
  EXPECT_EQ(Active(AlarmPassOf(sts, 0, true, 0)), "631L 633R ");
  EXPECT_FALSE(Evaluated(sp, 642));

  SMDevice kzd{};
  kzd.DeviceType = 31;
  for (int m = 0; m < 8; ++m) kzd.Data.StatusBytes[4 + m] = '1';
  kzd.Data.StatusBytes[4 + 2] = '5';
  kzd.Data.StatusBytes[4 + 6] = '2';
  Set(kzd.Data, {{417, 1}});
  EXPECT_EQ(Active(AlarmPassOf(kzd, 0, true, 0)), "823O 836/7O 828R ");

  SMDevice other{};
  other.DeviceType = 255;
  EXPECT_FALSE(AlarmPassOf(other, 0, true, 0).known);
}

TEST(AlarmSources, ModularSystemLists) {
  SMDevice dev{};
  dev.DeviceType = 24;
  dev.Data = QuietJqwData(1);
  Set(dev.Data, {{219, 2}, {222, 2}, {220, 2}});
  Bytes(dev.Data)[218] &= static_cast<uint8_t>(~0x08);  // 314 is inverted: listed while its bit is 0
  AlarmPass p = AlarmPassOf(dev, 2, true, 1);
  EXPECT_EQ(Letter(p.systemStart), 'R');
  EXPECT_EQ(Active(p), "314O 321- 329D 330L 602- ");
  EXPECT_FALSE(Evaluated(p, 338));
  EXPECT_FALSE(p.cabinetLost);

  Bytes(dev.Data)[96 + 14 + 1] |= 0x01;  // record 1: +1.0
  Bytes(dev.Data)[96 + 14 + 4] |= 0x02;  // record 1: +4.1 (text 344)
  p = AlarmPassOf(dev, 2, true, 1);
  EXPECT_EQ(Letter(p.cabinetStart), 'O');
  EXPECT_EQ(Active(p, AlarmList::kCabinet), "319- 330L 344- ");

  p = AlarmPassOf(dev, 2, false, 1);
  EXPECT_TRUE(p.cabinetLost);
  EXPECT_EQ(Active(p, AlarmList::kCabinet), "");
  EXPECT_TRUE(AlarmPassOf(dev, 2, true, 7).cabinetLost);  // no such record
}

TEST(SystemRules, Sensors) {
  struct Case {
    uint8_t hi, lo;
    bool valid;
    double degrees;
  } cases[] = {{0x00, 0xFA, true, 25.0}, {0xFF, 0x9C, true, -10.0}, {0xFF, 0xFF, false, 0}, {0x80, 0x00, true, -3276.8}};
  for (const Case &c : cases) {
    SensorRecord s{};
    s.TempBE[0] = c.hi;
    s.TempBE[1] = c.lo;
    double t = 0;
    EXPECT_EQ(SensorTemperature(s, &t), c.valid);
    if (c.valid) {
      EXPECT_DOUBLE_EQ(t, c.degrees);
    }
  }

  SensorConfig records[5] = {};
  auto name = [&](int r, const char *n, int slot, int index) {
    snprintf(records[r].Name, sizeof records[r].Name, "%s", n);
    records[r].IndexUPS = static_cast<uint8_t>(slot);
    records[r].IndexSensor = static_cast<uint8_t>(index);
  };
  name(0, "Rack", 2, 3);
  name(1, "Door", 2, 3);  // a later record wins
  name(2, "Far", 1, 1);   // another device's
  name(3, "Odd", 2, 7);   // no such sensor
  name(4, "", 2, 1);      // unnamed
  const auto slots = SensorNameRecords(records, 5, 2);
  EXPECT_EQ(slots[2], 1);
  for (int n : {0, 1, 3, 4, 5}) EXPECT_EQ(slots[n], -1);
  EXPECT_EQ(SensorKindText(1), 621);
  EXPECT_EQ(SensorKindText(7), 0);
}

SMDevice Unit(const char *name, uint16_t minutes, uint16_t charge, uint16_t load) {
  SMDevice u{};
  snprintf(u.Name, sizeof u.Name, "%s", name);
  u.BatteryMinutes = minutes;
  u.BatteryPercent = charge;
  u.Data.Load[0] = u.Data.Load[1] = u.Data.Load[2] = load;
  return u;
}

TEST(SystemRules, ParallelGroup) {
  SMDevice slots[16] = {};
  slots[0] = Unit("A", 30, 90, 40);
  slots[1] = Unit("B", 12, 60, 50);
  slots[2] = Unit("C", 45, 95, 60);
  slots[3] = Unit("D", 12, 55, 70);
  slots[4] = Unit("", 1, 1, 0);      // a free slot
  slots[5] = Unit("F", 0xFFFF, 80, 0);  // no autonomy value
  GroupConfig g{};
  const uint16_t members[8] = {1, 2, 17, 3, 5, 6, 4, 0};  // 17 names no slot
  memcpy(g.Members, members, sizeof members);
  uint16_t a = 0, c = 0;
  g.RedundancyLevel = 1;
  ParallelUnitByRank(g, slots, 16, &a, &c);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(c, 55);  // the second unit of 12 minutes
  g.RedundancyLevel = 4;
  ParallelUnitByRank(g, slots, 16, &a, &c);
  EXPECT_EQ(a, 0xFFFF);
  EXPECT_EQ(c, 0xFFFF);

  const uint16_t gap[8] = {3, 0, 5};
  memcpy(g.Members, gap, sizeof gap);
  g.RedundancyLevel = 0;
  std::array<uint32_t, 3> loads{};
  ASSERT_TRUE(ParallelMeanLoad(g, slots, 16, false, &loads));
  EXPECT_EQ(loads[0], 60u);  // only the unit before the empty entry
  const uint16_t three[8] = {1, 2, 3};
  memcpy(g.Members, three, sizeof three);
  ASSERT_TRUE(ParallelMeanLoad(g, slots, 16, false, &loads));
  EXPECT_EQ(loads[1], 50u);
  g.RedundancyLevel = 1;
  ASSERT_TRUE(ParallelMeanLoad(g, slots, 16, true, &loads));
  EXPECT_EQ(loads[2], 75u);
  g.RedundancyLevel = 3;
  EXPECT_FALSE(ParallelMeanLoad(g, slots, 16, true, &loads));

  EXPECT_EQ(UnitStateCode((1u << 15) | (1u << 2), 1), 3u);
  EXPECT_EQ(UnitStateCode(1u << 12, 1), 5u);
  EXPECT_EQ(UnitStateCode(1u << 12, 0), 0u);
  EXPECT_EQ(UnitStateCode(1u << 5, 1), 4u);
  EXPECT_EQ(Letter(ParallelAutonomyColour(5)), 'R');
  EXPECT_EQ(Letter(ParallelAutonomyColour(6)), 'L');
  EXPECT_EQ(Letter(ParallelChargeColour(70)), 'O');
  EXPECT_EQ(Letter(ParallelChargeColour(71)), 'L');
  EXPECT_EQ(Letter(ParallelChargeColour(50)), 'R');
}

}  // namespace
