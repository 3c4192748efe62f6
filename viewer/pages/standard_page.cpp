#include "standard_page.h"

#include "standard_status.h"
#include "status_colours.h"
#include "value_text.h"

#include "fluxframes.h"
#include "lang.h"
#include "shm/shm_layout.h"
#include "ui_mainwindow.h"

#include <QLabel>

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

void ShowNominalRow(QLabel *caption, QLabel *value, const NominalRow &row) {
  if (row.caption == NominalRow::kKeep) return;
  if (row.caption == NominalRow::kHidden) {
    caption->hide();
    value->clear();
    return;
  }
  value->setText(QString::asprintf("%.1f", row.value));
  caption->setText(Text(row.text));
  caption->show();
}

}  // namespace

void SetStyleStateFromColour(const QColor &colour, QWidget *widget) {
  if (auto *style = dynamic_cast<MetroStyle *>(widget)) style->setState(StyleStateFromColour(colour));
}

void SetWidgetTextColour(const QColor &colour, QWidget *widget) {
  QPalette palette = widget->palette();
  palette.setBrush(QPalette::Active, QPalette::WindowText, QBrush(colour));
  widget->setPalette(palette);
}

void ShowStandardState(Ui_MainWindow &ui, const SMDevice &device, int topology) {
  const uint16_t sw = device.StatusWord;
  ui.labelStandardAlarm->clear();
  const StatusLine line = StandardStatusLine(sw, topology);
  ui.labelStandardState->setText(Text(line.text));
  SetWidgetTextColour(line.colour, ui.labelStandardState);

  const StandardColours c = StandardIconColours(sw, topology);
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

  // Only the drawing on screen is coloured; a changed colour renders it again.
  if (topology != 0)
    ui.frameStandardOnLine->setFluxColors(StandardFluxOnLineColours(sw));
  else
    ui.frameStandardOffLine->setFluxColors(StandardFluxOffLineColours(sw));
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
  static const Connection kConnections[] = {{0, 199}, {2, 376}, {3, 202}, {5, 377}};
  int connText = 201;
  for (const Connection &c : kConnections)
    if (c.kind == device.ConnectionKind) connText = c.text;
  ui.labelConnTypeValue->setText(Text(connText));
  QString address = QStringLiteral("-");
  if (device.ConnectionKind == 3) address = FieldText(device.AddressText);
  if (device.ConnectionKind == 5) address = QString::number(device.PortIndex);
  ui.labelUPSIPAddressValue->setText(address);
  ui.labelUPSDeviceNumberValue->setText(QString::number(device.RemoteDevice));
  ui.labelIPAddressValue->setText(remoteHost);
  ui.labelOSVersionValue->setText(FieldText(device.ViewerArea + 32, 32));
  ui.labelFirmVersionValue->setText(FieldText(device.ViewerArea, 32));

  const char io = IoConfiguration(device);
  ShowNominalRow(ui.labelNomPowerKVA, ui.labelNomPowerKVAValue, ApparentPowerRow(t, io, d.NominalPower, d.NominalCode));
  ShowNominalRow(ui.labelNomPowerKW, ui.labelNomPowerKWValue,
                 ActivePowerRow(t, io, d.NominalPower, d.NominalActivePower));
  ui.labelSoftwareVersionValue->setText(FieldText(d.SoftwareVersion));

  const bool noBattery = t == 8 || t == 30 || t == 31;
  ui.labelNomAhBatt->setVisible(!noBattery);
  ui.labelNomAhBattValue->setText(noBattery ? QString() : QString::number(d.NomAhBatt));

  int in = 0, out = 0;
  ui.labelIOConfigurationValue->setText(IoConfigurationTexts(io, &in, &out) ? Text(in) + "//" + Text(out) : QString());
  const UpsTypeName type = UpsTypeOf(UpsType(device));
  ui.labelUPSTypeValue->setText(type.text ? Text(type.text) : QString::fromLatin1(type.name));

  ui.labelBattBenches->setVisible(!noBattery);
  if (noBattery)
    ui.labelBattBenchesValue->clear();
  else if (d.GiChars[6] != 0)
    ui.labelBattBenchesValue->setText(QString::number(d.GiChars[6] - '0'));

  const bool withIdCode = t == 21 || t == 24 || t == 30 || t == 31;
  const bool withBatteries = t == 21 || t == 24;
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
