/*
 * Fills the standard, detail and information pages from a device record and switches the tabs of
 * the detail rows. ShowStandardState feeds one status word and topology to the status line, the
 * icons and the flow drawing, so the three agree. LayoutStandardPages decides which rows and
 * drawings the device gets, and StandardLayoutKey packs the record's facts behind that decision
 * into one number that can be compared. The tab functions keep their state in the caller's flag
 * array, one flag per tab, and rely on it to know which buttons to release.
 */
#include "standard_page.h"

#include "standard_status.h"
#include "status_colours.h"
#include "value_text.h"

#include "fluxframes.h"
#include "lang.h"
#include "shm/shm_layout.h"
#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QLabel>
#include "rotatestackedwidget.h"

#include <cstring>

namespace {

QString Text(int n) { return QString::fromUtf8(LangText(n)); }

// A C text of a fixed field, never read past the field.
template <size_t N>
QString FieldText(const char (&field)[N]) {
  return QString::fromUtf8(field, static_cast<int>(strnlen(field, N)));
}
QString FieldText(const uint8_t *bytes, size_t n) {
  const char *p = reinterpret_cast<const char *>(bytes);
  return QString::fromUtf8(p, static_cast<int>(strnlen(p, n)));
}

const DeviceData &Data(const SMDevice &d) { return d.Data; }
char IoConfiguration(const SMDevice &d) { return Data(d).GiChars[0]; }
char UpsType(const SMDevice &d) { return Data(d).GiChars[1]; }

// A kept row leaves both labels as they are. A hidden row hides the caption but only empties the
// value label, so showing the row again needs show() on the caption alone.
void ShowNominalRow(QLabel *caption, QLabel *value, const NominalRow &row) {
  if (row.caption == NominalRow::kKeep) return;
  if (row.caption == NominalRow::kHidden) {
    caption->hide();
    value->setText(QString());
    return;
  }
  value->setText(QString::asprintf("%.1f", row.value));
  caption->setText(Text(row.text));
  caption->show();
}

}  // namespace

// A widget that is not a MetroStyle, or a null pointer, fails the cast and is left alone.
void SetStyleStateFromColour(const QColor &colour, QWidget *widget) {
  if (auto *style = dynamic_cast<MetroStyle *>(widget)) style->setState(StyleStateFromColour(colour));
}

// Starts from the widget's own palette so its other colours survive; only the text colour of the
// Active group changes.
void SetWidgetTextColour(const QColor &colour, QWidget *widget) {
  QPalette palette = widget->palette();
  palette.setBrush(QPalette::Active, QPalette::WindowText, QBrush(colour));
  widget->setPalette(palette);
}

void ShowStandardStatusLine(Ui_MainWindow &ui, uint16_t statusWord, int topology) {
  ui.labelStandardAlarm->setText(QString());  // unlike clear(), no repaint when already empty
  const StatusLine line = StandardStatusLine(statusWord, topology);
  ui.labelStandardState->setText(Text(line.text));
  SetWidgetTextColour(line.colour, ui.labelStandardState);
}

// Colours the buttons of both drawings whichever is on screen, unlike ShowStandardFlux. The table
// only refers to the colours in c, so it must not outlive this call.
void ShowIconStates(Ui_MainWindow &ui, const StandardColours &c) {
  const struct {
    const QColor &colour;
    QWidget *button;
  } icons[] = {
      {c.input, ui.buttonStandardInputOnLine},     {c.input, ui.buttonStandardInputOffLine},
      {c.battery, ui.buttonStandardBatteryOnLine}, {c.battery, ui.buttonStandardBatteryOffLine},
      {c.output, ui.buttonStandardOutputOnLine},   {c.output, ui.buttonStandardOutputOffLine},
      {c.system, ui.buttonStandardSystemOnLine},   {c.system, ui.buttonStandardSystemOffLine},
      {c.bypass, ui.buttonStandardBypassOnLine},
  };
  for (const auto &icon : icons) SetStyleStateFromColour(icon.colour, icon.button);
}

// Any topology other than 0 uses the on-line drawing, which matches the stack page
// LayoutStandardPages selects for 1 and 2.
void ShowStandardFlux(Ui_MainWindow &ui, uint16_t statusWord, int topology) {
  // Only the drawing on screen is coloured; a changed colour renders it again.
  if (topology != 0)
    ui.frameStandardOnLine->setFluxColors(StandardFluxOnLineColours(statusWord));
  else
    ui.frameStandardOffLine->setFluxColors(StandardFluxOffLineColours(statusWord));
}

void ShowStandardState(Ui_MainWindow &ui, const SMDevice &device, int topology) {
  ShowStandardStatusLine(ui, device.StatusWord, topology);
  ShowIconStates(ui, StandardIconColours(device.StatusWord, topology));
  ShowStandardFlux(ui, device.StatusWord, topology);
}

void ShowInfoPage(Ui_MainWindow &ui, const SMDevice &device, const QString &remoteHost) {
  const DeviceData &d = Data(device);
  const int t = device.DeviceType;

  ui.labelUPSNameValue->setText(FieldText(device.Name));
  // The model code is shown with a '3' where the device reports a '4' in its
  // sixth place; the copy is changed, not the device's record.
  char prtk[sizeof device.PRTK];
  memcpy(prtk, device.PRTK, sizeof prtk);
  if (prtk[5] == '4') prtk[5] = '3';
  ui.labelPRTKCodeValue->setText(FieldText(prtk));
  ui.labelSerialNumberValue->setText(FieldText(device.SerialNumber));

  struct Connection {
    int kind, text;
  };
  // A kind missing from this table, such as 1, keeps the default text 201.
  static const Connection kConnections[] = {{0, 199}, {2, 376}, {3, 202}, {5, 377}};
  int connText = 201;
  for (const Connection &c : kConnections)
    if (c.kind == device.ConnectionKind) connText = c.text;
  ui.labelConnTypeValue->setText(Text(connText));
  // Only kinds 3 and 5 have something to show here, an address text and a port index; the others
  // keep the dash.
  QString address = QStringLiteral("-");
  if (device.ConnectionKind == 3) address = FieldText(device.AddressText);
  if (device.ConnectionKind == 5) address = QString::number(device.PortIndex);
  ui.labelUPSIPAddressValue->setText(address);
  ui.labelUPSDeviceNumberValue->setText(QString::number(device.RemoteDevice));
  ui.labelIPAddressValue->setText(remoteHost);
  // The whole system text (it names the kernel's full release): the label
  // draws it cut with "…" where it ends, with the whole as tool tip.
  ui.labelOSVersionValue->setText(FieldText(device.ViewerArea + 32, sizeof device.ViewerArea - 32));
  // The UPS's own firmware version, never the program title the poll
  // thread keeps in the identification text.
  ui.labelFirmVersionValue->setText(FieldText(Data(device).SoftwareVersion));

  const char io = IoConfiguration(device);
  ShowNominalRow(ui.labelNomPowerKVA, ui.labelNomPowerKVAValue, ApparentPowerRow(t, io, d.NominalPower, d.NominalCode));
  ShowNominalRow(ui.labelNomPowerKW, ui.labelNomPowerKWValue,
                 ActivePowerRow(t, io, d.NominalPower, d.NominalActivePower));
  ui.labelSoftwareVersionValue->setText(FieldText(d.SoftwareVersion));

  const bool noBattery = t == 8 || t == 30 || t == 31;
  ui.labelNomAhBatt->setVisible(!noBattery);
  ui.labelNomAhBattValue->setText(noBattery ? QString() : QString::number(d.NomAhBatt));

  int in = 0, out = 0;
  QString configuration;
  // A second text of 0 means that the first one describes input and output together. When the
  // lookup fails, the empty string clears what the previous device left in the label.
  if (IoConfigurationTexts(t, io, &in, &out)) configuration = out != 0 ? Text(in) + "//" + Text(out) : Text(in);
  ui.labelIOConfigurationValue->setText(configuration);
  const UpsTypeName type = UpsTypeOf(UpsType(device));
  ui.labelUPSTypeValue->setText(type.text ? Text(type.text) : QString::fromLatin1(type.name));

  ui.labelBattBenches->setVisible(!noBattery);
  // The count is stored as a digit character, so '4' shows 4. A zero byte means it is not
  // reported, and the label keeps its earlier text.
  if (noBattery)
    ui.labelBattBenchesValue->setText(QString());
  else if (d.GiChars[6] != 0)
    ui.labelBattBenchesValue->setText(QString::number(d.GiChars[6] - '0'));

  const bool withIdCode = t == 21 || t == 24 || t == 30 || t == 31;
  const bool withBatteries = t == 21 || t == 24;
  // Type 14 gets the model only, 30 and 31 also the identification code, 21 and 24 the battery
  // rows as well. For other types these widgets are not touched at all.
  if (t == 14 || withIdCode) {
    ui.labelModelValue->setText(FieldText(d.Model));
    ui.labelIdCode->setVisible(withIdCode);
    ui.labelIdCodeValue->setText(withIdCode ? FieldText(d.IdCode) : QString());
    ui.labelNomVBatt->setVisible(withBatteries);
    ui.labelNumBatt->setVisible(withBatteries);
    ui.labelNomVBattValue->setText(withBatteries ? QString::number(d.NominalVBatt) : QString());
    ui.labelNumBattValue->setText(
        withBatteries ? QString::number(BatteryCount(static_cast<uint8_t>(d.GiChars[7]), d.NominalVBatt)) : QString());
  }
}

namespace {

using Group = std::initializer_list<QWidget *>;

void Show(Group group, bool shown) {
  for (QWidget *w : group) w->setVisible(shown);
}

// 0xFFFF marks a value the device does not supply; 0 is a reading and keeps its row.
bool Offered(uint16_t value) { return value != 0xFFFF; }

// A heading is shown while one of its rows is.
void Heading(QWidget *heading, Group rows, QWidget *page) {
  bool any = false;
  // isVisibleTo asks whether the row would be seen if the page were shown. Plain isVisible would
  // be false for every row while another tab is in front, and the heading would vanish.
  for (QWidget *w : rows) any = any || w->isVisibleTo(page);
  heading->setVisible(any);
}

}  // namespace

// Topology 0 selects the off-line drawing, 1 and 2 the on-line one. Any other value changes only
// the temperature and autonomy groups and the headings.
void LayoutStandardPages(Ui_MainWindow &ui, const SMDevice &device, int topology) {
  const DeviceData &d = device.Data;
  const int t = device.DeviceType;
  const char io = IoConfiguration(device);

  // A Group only refers to its list of pointers, which lives as long as the variable declared
  // here. Copies in the loops below are fine, but none may be kept after the function returns.
  const Group inputDrawing = {ui.metroxbarStandardVin2OnLine,  ui.metroxbarStandardVin3OnLine,
                              ui.labelStandardVin2GraphOnLine, ui.labelStandardVin3GraphOnLine,
                              ui.labelStandardVin2OnLine,      ui.labelStandardVin2ValueOnLine,
                              ui.labelStandardVin3OnLine,      ui.labelStandardVin3ValueOnLine};
  const Group inputDetail = {ui.labelDetailVin2, ui.labelDetailVinL2, ui.labelDetailVin3,
                             ui.labelDetailVinL3, ui.lineDetailVin3,  ui.lineDetailVin4};
  const Group iin1 = {ui.labelDetailIin1, ui.labelDetailIinL1, ui.lineDetailIin1, ui.lineDetailIin2};
  const Group iin2 = {ui.labelDetailIin2, ui.labelDetailIinL2, ui.lineDetailIin3};
  const Group iin3 = {ui.labelDetailIin3, ui.labelDetailIinL3, ui.lineDetailIin4};
  const Group bypass23 = {ui.labelDetailVbypass2, ui.labelDetailVbypassL2, ui.lineDetailVbypass3,
                          ui.labelDetailVbypass3, ui.labelDetailVbypassL3, ui.lineDetailVbypass4};
  const Group loads23 = {ui.circleStandardLoad2OnLine, ui.circleStandardLoad3OnLine, ui.circleDetailLoad2,
                         ui.circleDetailLoad3};
  const Group output23 = {ui.labelDetailVout2, ui.labelDetailVoutL2, ui.labelDetailVout3,
                          ui.labelDetailVoutL3, ui.lineDetailVout3,  ui.lineDetailVout4};
  const Group iout1 = {ui.labelDetailIout1, ui.labelDetailIoutL1, ui.lineDetailIout1, ui.lineDetailIout2};
  const Group iout2 = {ui.labelDetailIout2, ui.labelDetailIoutL2, ui.lineDetailIout3};
  const Group iout3 = {ui.labelDetailIout3, ui.labelDetailIoutL3, ui.lineDetailIout4};
  const Group ipk1 = {ui.labelDetailIpkout1, ui.labelDetailIpkoutL1, ui.lineDetailIpkout1, ui.lineDetailIpkout2};
  const Group ipk2 = {ui.labelDetailIpkout2, ui.labelDetailIpkoutL2, ui.lineDetailIpkout3};
  const Group ipk3 = {ui.labelDetailIpkout3, ui.labelDetailIpkoutL3, ui.lineDetailIpkout4};
  const Group batteryCurrent = {ui.labelDetailIbat, ui.labelDetailIbat1, ui.labelDetailIbatL1, ui.lineDetailIbat1,
                                ui.lineDetailIbat2};
  const Group batteryTemp = {ui.labelDetailTbat, ui.labelDetailTbat1, ui.labelDetailTbatL1, ui.lineDetailTbat1,
                             ui.lineDetailTbat2};
  const Group temperature = {ui.labelSystemTemp, ui.circleSystemTemp, ui.labelSystemTempOffLine,
                             ui.circleSystemTempOffLine};
  const Group autonomy = {ui.frameStandardAutonomyOnLine,       ui.frameStandardAutonomyOffLine,
                          ui.frameDetailAutonomy,               ui.labelDetailAutonomybat,
                          ui.circleStandardBatteryChargeOnLine, ui.circleStandardBatteryChargeOffLine,
                          ui.circleDetailBatteryCharge,         ui.labelDetailChargebat};

  Show(temperature, d.SystemTemp <= 254);
  // Switched off first for all devices; only type 24 in topology 2 turns it on again, so nothing
  // stays behind after a change of device.
  Show(batteryTemp, false);
  Show(autonomy, device.BatteryMinutes != 0xFFFF && device.BatteryPercent != 0xFFFF);

  if (topology == 0) {
    ui.rotatestackedWidget->setCurrentIndex(1);
    ui.tabDetailBypass->hide();
    for (Group g : {inputDetail, iin1, iin2, iin3, loads23, output23, iout1, iout2, iout3, ipk1, ipk2, ipk3,
                    batteryCurrent})
      Show(g, false);
  } else if (topology == 2) {
    ui.rotatestackedWidget->setCurrentIndex(0);
    ui.tabDetailBypass->show();
    Show(iin1, Offered(d.Iin[0]));
    Show(iout1, Offered(d.Iout[0]));
    Show(ipk1, Offered(d.Ipkout[0]));
    Show(batteryCurrent, t == 24 || t == 14);
    Show(batteryTemp, t == 24);
    // An input character of '2' drops phases 2 and 3, except on type 14, which ignores it.
    const bool threeIn = t == 14 || io != '2';
    Show(inputDrawing, threeIn);
    Show(inputDetail, threeIn);
    Show(iin2, threeIn && Offered(d.Iin[1]));
    Show(iin3, threeIn && Offered(d.Iin[2]));
    // For type 14 with '3' as its character the nominal code decides: 3000 gives one output phase,
    // 3001 gives three. The second and third bypass rows follow this output test, not the input
    // one.
    const bool threeOut = (t == 14 && d.NominalCode > 3000) || io != '3';
    Show(loads23, threeOut);
    Show(output23, threeOut);
    Show(iout2, threeOut && Offered(d.Iout[1]));
    Show(iout3, threeOut && Offered(d.Iout[2]));
    Show(ipk2, threeOut && Offered(d.Ipkout[1]));
    Show(ipk3, threeOut && Offered(d.Ipkout[2]));
    Show(bypass23, threeOut);
  } else if (topology == 1) {
    ui.rotatestackedWidget->setCurrentIndex(0);
    ui.tabDetailBypass->show();
    // Phases 2 and 3 go without looking at the values, and so do the peak current rows, which
    // topology 2 shows when offered.
    Show(inputDrawing, false);
    Show(inputDetail, false);
    Show(iin1, Offered(d.Iin[0]));
    Show(iout1, Offered(d.Iout[0]));
    for (Group g : {iin2, iin3, bypass23, loads23, output23, iout2, iout3, ipk1, ipk2, ipk3, batteryCurrent})
      Show(g, false);
  }

  // Must stay after all the Show calls, since each heading is worked out from the visibility they
  // have just set.
  Heading(ui.labelDetailVbypass, {ui.labelDetailVbypass1, ui.labelDetailVbypass2, ui.labelDetailVbypass3},
          ui.pageDetailBypass);
  Heading(ui.labelDetailIin, {ui.labelDetailIin1, ui.labelDetailIin2, ui.labelDetailIin3}, ui.pageDetailInput);
  Heading(ui.labelDetailIout, {ui.labelDetailIout1, ui.labelDetailIout2, ui.labelDetailIout3}, ui.pageDetailOutput);
  Heading(ui.labelDetailIpkout, {ui.labelDetailIpkout1, ui.labelDetailIpkout2, ui.labelDetailIpkout3},
          ui.pageDetailOutput);
}

// The twelve facts and two characters take the low 28 bits and the device type lies above them. A
// new record value that LayoutStandardPages tests needs a place here, or its change leaves the key
// the same. The topology is not included, so equal keys mean an equal layout only for the same
// topology.
uint64_t StandardLayoutKey(const SMDevice &device) {
  const DeviceData &d = device.Data;
  uint64_t key = device.DeviceType;
  // char may be signed; without the cast a byte above 127 would be sign-extended and overwrite the
  // device type's bits.
  key = key << 8 | static_cast<uint8_t>(d.GiChars[0]);
  key = key << 8 | static_cast<uint8_t>(d.GiChars[1]);
  const bool facts[] = {d.NominalCode > 3000,
                        d.SystemTemp <= 254,
                        device.BatteryMinutes != 0xFFFF && device.BatteryPercent != 0xFFFF,
                        Offered(d.Iin[0]),
                        Offered(d.Iin[1]),
                        Offered(d.Iin[2]),
                        Offered(d.Iout[0]),
                        Offered(d.Iout[1]),
                        Offered(d.Iout[2]),
                        Offered(d.Ipkout[0]),
                        Offered(d.Ipkout[1]),
                        Offered(d.Ipkout[2])};
  for (bool fact : facts) key = key << 1 | (fact ? 1u : 0u);
  return key;
}

namespace {

struct TabEntry {
  QAbstractButton *tab;
  RotateStackedWidget *stack;
  int page;
  int rowFirst, rowLast;  // flags of the tab's row
};

// The page is not always the flag's place in its row: flag 4 opens page 1 and flag 5 page 0, and
// flags 11 and 12 are swapped likewise. An unknown flag gives a null tab and an empty row.
TabEntry TabOf(Ui_MainWindow &ui, int flag) {
  switch (flag) {
    case 0: return {ui.tabDetailInput, ui.rotatestackedWidgetDetail, 0, 0, 3};
    case 1: return {ui.tabDetailBypass, ui.rotatestackedWidgetDetail, 1, 0, 3};
    case 2: return {ui.tabDetailBattery, ui.rotatestackedWidgetDetail, 2, 0, 3};
    case 3: return {ui.tabDetailOutput, ui.rotatestackedWidgetDetail, 3, 0, 3};
    case 4: return {ui.tabInfoProperty, ui.rotatestackedWidgetInfo, 1, 4, 5};
    case 5: return {ui.tabInfoNominal, ui.rotatestackedWidgetInfo, 0, 4, 5};
    case 6: return {ui.tabJQWInput, ui.rotatestackedWidgetJQW, 0, 6, 9};
    case 7: return {ui.tabJQWBypass, ui.rotatestackedWidgetJQW, 1, 6, 9};
    case 8: return {ui.tabJQWBattery, ui.rotatestackedWidgetJQW, 2, 6, 9};
    case 9: return {ui.tabJQWOutput, ui.rotatestackedWidgetJQW, 3, 6, 9};
    case 10: return {ui.tabSystemSensor, ui.rotatestackedWidgetSystem, 0, 10, 12};
    case 11: return {ui.tabSystemSensorPlus, ui.rotatestackedWidgetSystem, 2, 10, 12};
    case 12: return {ui.tabSystemParallel, ui.rotatestackedWidgetSystem, 1, 10, 12};
    default: return {nullptr, nullptr, 0, 0, -1};
  }
}

// Qt ignores unchecking the checked button of an exclusive set, so the
// exclusivity is lifted around it.
void Uncheck(QAbstractButton *tab) {
  const bool exclusive = tab->autoExclusive();
  tab->setAutoExclusive(false);
  tab->setChecked(false);
  tab->setAutoExclusive(exclusive);
}

}  // namespace

void SelectTab(Ui_MainWindow &ui, unsigned char (&pageFlags)[22], int flag) {
  const TabEntry own = TabOf(ui, flag);
  // Leaves before pageFlags is indexed, so a flag outside 0-12 changes nothing.
  if (own.tab == nullptr) return;
  own.tab->setChecked(true);
  // Only the tab's own row is cleared: selecting flag 4 resets flag 5 and leaves 0-3 and 6-12
  // alone. A button is released only if its flag is set, so a tab checked without setting its flag
  // is not released by this loop.
  for (int other = own.rowFirst; other <= own.rowLast; ++other) {
    if (other == flag) continue;
    if (pageFlags[other]) Uncheck(TabOf(ui, other).tab);
    pageFlags[other] = 0;
  }
  pageFlags[flag] = 1;
  own.stack->setCurrentIndex(own.page);
  own.stack->show();
}

// Releases the tabs but leaves the stacks on their current pages. TabOf knows all of 0 to 12, so
// its tab needs no null test; flags 13 to 21 belong to no tab and are kept.
void UncheckAllTabs(Ui_MainWindow &ui, unsigned char (&pageFlags)[22]) {
  for (int flag = 0; flag <= 12; ++flag) {
    if (pageFlags[flag]) Uncheck(TabOf(ui, flag).tab);
    pageFlags[flag] = 0;
  }
}
