// A single UPS's status and the information page on the real form: the
// status line with its text and colour, the icon states, the flow diagram on
// screen, and both information tabs, from a device record like the poll
// thread's copy. VIEWER_PNG_DIR=dir keeps pictures of the pages.
#include "standard_page.h"

#include "standard_status.h"

#include "fluxframes.h"
#include "form_page.h"
#include "lang.h"
#include "shm/shm_layout.h"
#include "status_colours.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace status_colour;

namespace {

// Language text n reads "Tn", so a label shows which text it got.
void LoadMarkedTexts() {
  // The string table must exist before the loop writes into it. ASSERT_EQ can stand here because
  // the helper returns void; a failure ends the helper, not the calling test.
  ASSERT_EQ(AllocLanguageStrings(), 0);
  // A number outside this list does not get its mark, so an expectation on another text needs its
  // number added here.
  for (int n : {113, 114, 115, 116, 195, 196, 199, 201, 202, 303, 304, 305, 306, 376, 377, 547, 582, 584, 585, 586, 588})
    snprintf(LanguageStrings[n], kLanguageTextSize, "T%d", n);
}

// Fills a fixed-size record field: a short text is padded with zeros, while one of N or more
// characters fills the field and leaves no terminator.
template <size_t N>
void Put(char (&field)[N], const char *text) {
  memset(field, 0, N);
  memcpy(field, text, std::min(N, strlen(text)));
}

// The base record of the tests. Each caller gets its own copy and changes only the fields its case
// is about.
SMDevice Varko() {
  SMDevice d{};
  d.DeviceType = 21;
  d.ConnectionKind = 3;
  d.RemoteDevice = 2;
  Put(d.Name, "Server room");
  Put(d.AddressText, "127.0.0.9");
  Put(d.SerialNumber, "SN0123456789ABCD");  // the whole field, no terminator
  // 17 characters and the terminator make the 18 bytes. The '4' at index 5 matters, because the
  // information page shows a '3' in that place.
  memcpy(d.PRTK, "ZRT04467890123456", 18);
  Put(d.Data.Model, "VARKO 3000");
  Put(d.Data.IdCode, "ID-77");
  Put(d.Data.SoftwareVersion, "2.14");
  d.Data.GiChars[0] = '1';  // single phase in and out
  // '3' leads to text 303 + 2 = 305, the T305 the information test expects.
  d.Data.GiChars[1] = '3';
  d.Data.GiChars[6] = '2';
  // '0' gives no battery count of its own, so the count comes from the nominal voltage: 240 / 12 =
  // 20.
  d.Data.GiChars[7] = '0';
  // Just over the single-phase limit of 2999, so both power rows take the large unit: 3000 reads
  // 3.0 with text 116, and 2700 reads 2.7 with text 114.
  d.Data.NominalPower = 3000;
  d.Data.NominalActivePower = 2700;
  d.Data.NominalVBatt = 240;
  d.Data.NomAhBatt = 9;
  return d;
}

// Names the Active group outright, so the answer does not depend on whether the window has the
// focus.
QColor TextColour(QLabel *label) { return label->palette().color(QPalette::Active, QPalette::WindowText); }

// One form runs through the states in order, so each case starts from what the one before it left.
// The last case repeats the first to show that the text, icon and lines come back after the grey
// state.
TEST(StandardPage, StatusLineIconsAndDiagramFollowTheStatusWord) {
  Page p;
  LoadMarkedTexts();
  SMDevice d = Varko();
  // 0x8004 keeps the battery bit 0x0004 set beside bit 15: lost communication has to win over the
  // battery state.
  struct Case {
    const char *what;
    uint16_t sw;
    const char *text;
    QColor colour;
    elemDesc_t input;
    // An invalid colour stands for a line that is not drawn; the pixel there must then equal the
    // background.
    QColor mainsLine, outputLine;
  } cases[] = {
      {"normal", 0, "T585", kLightBlue, elemDesc_t::make(noneAlarm, elemOn), kLightBlue, kLightBlue},
      {"on battery", 0x0004, "T586", kOrange, elemDesc_t::make(faultAlarm, elemOn), QColor(), kOrange},
      {"comm lost", 0x8004, "T547", kGrey, elemDesc_t::make(commLostAlarm, elemOn), QColor(), QColor()},
      {"back to normal", 0, "T585", kLightBlue, elemDesc_t::make(noneAlarm, elemOn), kLightBlue, kLightBlue},
  };
  // Sampled before the first ShowStandardState, as the normal state draws the mains line over this
  // very point. The one sample serves for both points compared below.
  const QRgb background = p.Draw(p.ui.pageStandardOnLine).pixel(p.ui.frameStandardOnLine->mapTo(&p.host, QPoint(60, 202)));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    d.StatusWord = c.sw;
    ShowStandardState(p.ui, d, 1);
    EXPECT_EQ(p.ui.labelStandardState->text().toStdString(), c.text);
    EXPECT_EQ(TextColour(p.ui.labelStandardState), c.colour);
    EXPECT_EQ(p.ui.buttonStandardInputOnLine->getState(), c.input);
    const QImage shown = p.Draw(p.ui.pageStandardOnLine);
    // Points are given in the frame's coordinates, but the picture is read in those of p.host,
    // hence the mapping.
    auto at = [&](int x, int y) { return shown.pixel(p.ui.frameStandardOnLine->mapTo(&p.host, QPoint(x, y))); };
    EXPECT_EQ(at(60, 202), c.mainsLine.isValid() ? c.mainsLine.rgb() : background);
    EXPECT_EQ(at(736, 202), c.outputLine.isValid() ? c.outputLine.rgb() : background);
    if (c.sw == 0x0004) p.Save(p.ui.pageStandardOnLine, "standard_online_battery.png");
  }
  p.Save(p.ui.pageStandardOnLine, "standard_online_normal.png");

  // An off-line UPS colours its own drawing.
  d.StatusWord = 0x0004;
  // The last argument 0 selects the off-line drawing, whose output line is sampled at y = 106
  // instead of 202.
  ShowStandardState(p.ui, d, 0);
  const QImage off = p.Draw(p.ui.pageStandardOffLine);
  EXPECT_EQ(off.pixel(p.ui.frameStandardOffLine->mapTo(&p.host, QPoint(736, 106))), kOrange.rgb());
  p.Save(p.ui.pageStandardOffLine, "standard_offline_battery.png");
}

TEST(StandardPage, InformationTabsShowTheRecord) {
  Page p;
  LoadMarkedTexts();
  SMDevice d = Varko();
  // The address passed here fills a label of its own, apart from the record's AddressText, so the
  // two differ to show a mix-up.
  ShowInfoPage(p.ui, d, "127.0.0.5");
  const struct {
    QLabel *label;
    const char *want;
  } shown[] = {
      {p.ui.labelUPSNameValue, "Server room"},    {p.ui.labelPRTKCodeValue, "ZRT04367890123456"},
      {p.ui.labelSerialNumberValue, "SN0123456789ABCD"}, {p.ui.labelConnTypeValue, "T202"},
      {p.ui.labelUPSIPAddressValue, "127.0.0.9"}, {p.ui.labelUPSDeviceNumberValue, "2"},
      {p.ui.labelIPAddressValue, "127.0.0.5"},    {p.ui.labelModelValue, "VARKO 3000"},
      {p.ui.labelIdCodeValue, "ID-77"},           {p.ui.labelSoftwareVersionValue, "2.14"},
      {p.ui.labelNomPowerKVAValue, "3.0"},        {p.ui.labelNomPowerKVA, "T116"},
      {p.ui.labelNomPowerKWValue, "2.7"},         {p.ui.labelNomPowerKW, "T114"},
      {p.ui.labelNomAhBattValue, "9"},            {p.ui.labelIOConfigurationValue, "T195//T195"},
      {p.ui.labelUPSTypeValue, "T305"},           {p.ui.labelBattBenchesValue, "2"},
      {p.ui.labelNomVBattValue, "240"},           {p.ui.labelNumBattValue, "20"},
  };
  for (const auto &s : shown) EXPECT_EQ(s.label->text().toStdString(), s.want) << s.label->objectName().toStdString();
  EXPECT_EQ(d.PRTK[5], '4');  // the record itself is not changed
  p.Save(p.ui.pageInfoProperty, "info_property.png");
  p.Save(p.ui.pageInfoNominal, "info_nominal.png");

  // A transfer switch hides the battery rows; a UPS afterwards shows them again.
  SMDevice sts = d;
  // Only the type differs from the record just shown, so nothing else can be the cause of the
  // hidden rows.
  sts.DeviceType = 30;
  ShowInfoPage(p.ui, sts, "");
  // isVisibleTo asks whether the caption would be seen if the page were shown, so the check also
  // works while the page itself is not on screen.
  for (QLabel *caption : {p.ui.labelNomAhBatt, p.ui.labelBattBenches, p.ui.labelNomVBatt, p.ui.labelNumBatt,
                          p.ui.labelNomPowerKVA, p.ui.labelNomPowerKW})
    EXPECT_FALSE(caption->isVisibleTo(p.ui.pageInfoNominal)) << caption->objectName().toStdString();
  EXPECT_EQ(p.ui.labelNomAhBattValue->text(), "");
  ShowInfoPage(p.ui, d, "");
  for (QLabel *caption : {p.ui.labelNomAhBatt, p.ui.labelBattBenches, p.ui.labelNomVBatt, p.ui.labelNumBatt,
                          p.ui.labelNomPowerKVA, p.ui.labelNomPowerKW})
    EXPECT_TRUE(caption->isVisibleTo(p.ui.pageInfoNominal)) << caption->objectName().toStdString();

  // Other connections: a port number, or "-".
  d.ConnectionKind = 5;
  d.PortIndex = 7;
  ShowInfoPage(p.ui, d, "");
  EXPECT_EQ(p.ui.labelUPSIPAddressValue->text(), "7");
  EXPECT_EQ(p.ui.labelConnTypeValue->text(), "T377");
  // PortIndex still holds 7, so the "-" comes from the connection kind and not from an empty port.
  d.ConnectionKind = 9;
  ShowInfoPage(p.ui, d, "");
  EXPECT_EQ(p.ui.labelUPSIPAddressValue->text(), "-");
  EXPECT_EQ(p.ui.labelConnTypeValue->text(), "T201");
}

// Lays out the same form for one configuration after another, so rows hidden by one case have to
// reappear in a later one.
TEST(StandardPage, RowsFollowTheConfiguration) {
  Page p;
  struct Case {
    const char *what;
    int type;
    char upsType, io;
    // The values sit on the limits: a temperature of 255 hides its circle while 254 still shows
    // it, and 0xFFFF as the first current hides that row.
    uint16_t nominalCode, systemTemp, iout1;
    int page;  // of the device stack
    bool bypassTab, inputPhases, outputPhases, temperature, iout1Row;
  } cases[] = {
      {"VARKO combo, 3 in 1 out", 21, 'C', '3', 0, 254, 10, 0, true, true, false, true, true},
      {"PLOXA 3000, 1 out", 14, '3', '3', 3000, 255, 10, 0, true, true, false, false, true},
      {"PLOXA 3001, 3 out", 14, '3', '3', 3001, 40, 0xFFFF, 0, true, true, true, true, false},
      {"VARKO single phase", 21, '3', '1', 0, 40, 10, 0, true, false, false, true, true},
      {"off-line", 8, '1', '1', 0, 40, 10, 1, false, false, false, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record for each case, so only the form carries anything over.
    SMDevice d = Varko();
    d.DeviceType = static_cast<uint8_t>(c.type);
    d.Data.GiChars[0] = c.io;
    d.Data.GiChars[1] = c.upsType;
    d.Data.NominalCode = c.nominalCode;
    d.Data.SystemTemp = c.systemTemp;
    d.Data.Iout[0] = c.iout1;
    // A real reading in every case, so the second current row can disappear only through the
    // configuration.
    d.Data.Iout[1] = 5;
    const int topology = StandardTopology(c.type, c.upsType, c.io, 0);
    LayoutStandardPages(p.ui, d, topology);
    EXPECT_EQ(p.ui.rotatestackedWidget->currentIndex(), c.page);
    EXPECT_EQ(p.ui.tabDetailBypass->isVisibleTo(p.ui.pageDetail), c.bypassTab);
    EXPECT_EQ(p.ui.labelDetailVin2->isVisibleTo(p.ui.pageDetailInput), c.inputPhases);
    EXPECT_EQ(p.ui.labelDetailVout3->isVisibleTo(p.ui.pageDetailOutput), c.outputPhases);
    EXPECT_EQ(p.ui.circleDetailLoad2->isVisibleTo(p.ui.pageDetailOutput), c.outputPhases);
    EXPECT_EQ(p.ui.labelDetailVbypass2->isVisibleTo(p.ui.pageDetailBypass), c.outputPhases);
    EXPECT_EQ(p.ui.labelDetailIout2->isVisibleTo(p.ui.pageDetailOutput), c.outputPhases);
    EXPECT_EQ(p.ui.circleSystemTemp->isVisibleTo(p.ui.pageStandardOnLine), c.temperature);
    // PLOXA 3001 loses this row to 0xFFFF but keeps the second one, which is why the heading below
    // depends on both conditions.
    EXPECT_EQ(p.ui.labelDetailIout1->isVisibleTo(p.ui.pageDetailOutput), c.iout1Row);
    // the heading stands over its rows only
    EXPECT_EQ(p.ui.labelDetailIout->isVisibleTo(p.ui.pageDetailOutput), c.iout1Row || c.outputPhases);
  }
  // The off-line case ran last, so the form still has its layout.
  p.Save(p.ui.pageDetailOutput, "detail_output_offline.png");
}

TEST(StandardPage, TabsOfARowExcludeEachOther) {
  Page p;
  unsigned char flags[22] = {};
  // Entries beyond the tabs, set beforehand to show that neither selecting nor unchecking touches
  // them.
  flags[19] = flags[20] = 1;
  SelectTab(p.ui, flags, 2);
  SelectTab(p.ui, flags, 11);
  EXPECT_EQ(p.ui.rotatestackedWidgetDetail->currentIndex(), 2);
  EXPECT_EQ(p.ui.rotatestackedWidgetSystem->currentIndex(), 2);
  // Tab 0 shares its row with tab 2 and so replaces it; tab 11 belongs to another row and stays
  // selected.
  SelectTab(p.ui, flags, 0);
  EXPECT_TRUE(p.ui.tabDetailInput->isChecked());
  EXPECT_FALSE(p.ui.tabDetailBattery->isChecked());
  EXPECT_EQ(p.ui.rotatestackedWidgetDetail->currentIndex(), 0);
  SelectTab(p.ui, flags, 4);
  EXPECT_EQ(p.ui.rotatestackedWidgetInfo->currentIndex(), 1);
  SelectTab(p.ui, flags, 13);  // not a tab: nothing
  // A negative number has to be turned away before it is used as an index into flags.
  SelectTab(p.ui, flags, -1);
  // What remains is the last choice of each row, 0, 4 and 11, plus the preset 19 and 20; flag 2
  // went when tab 0 was selected.
  const unsigned char want[22] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
  EXPECT_EQ(memcmp(flags, want, 22), 0);

  // Every checked tab ends unchecked, even the only checked one of its set;
  // flags above 12 stay.
  UncheckAllTabs(p.ui, flags);
  // Qt ignores setChecked(false) on the checked button of an exclusive group, so a plain uncheck
  // would not be enough for such a tab.
  for (QAbstractButton *tab : {p.ui.tabDetailInput, p.ui.tabInfoProperty, p.ui.tabSystemSensorPlus})
    EXPECT_FALSE(tab->isChecked()) << tab->objectName().toStdString();
  const unsigned char after[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
  EXPECT_EQ(memcmp(flags, after, 22), 0);
}

}  // namespace

int main(int argc, char **argv) {
  // Qt needs the application object before the first widget, and the tests create theirs inside
  // RUN_ALL_TESTS.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
