/*
 * Copies device records into the widgets of the JQW, STS and KZD pages. Decoding helpers such as
 * JqwSystemLine, StsViewOf and KzdViewOf pick texts and colours from the record, and the functions
 * here carry the result to labels, bars, buttons and flux drawings. No state is held here: what
 * has to outlast a refresh stays in the widgets or in the DeviceEntry, and ShowStsPage reads some
 * of it back. LayoutStsPage settles which STS widgets a device has, and ShowStsPage then fills
 * them without revisiting phases 2 and 3. MakeStateIndicators stands apart and turns switch
 * buttons into pure displays.
 */
#include "family_pages.h"

#include "conditions.h"

#include "cabinet_wording.h"

#include "jqw_status.h"
#include "kzd_status.h"
#include "standard_page.h"
#include "status_colours.h"
#include "sts_status.h"
#include "value_text.h"

#include "device_entry.h"
#include "fluxframes.h"
#include "lang.h"
#include "shm/shm_layout.h"
#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPixmap>

#include <cstring>
#include <initializer_list>

using namespace status_colour;

namespace {

QString Text(int n) { return n > 0 ? QString::fromUtf8(LangText(n)) : QString(); }

// The text parameter turns a number into words, so the cabinet line can use other wording than the
// system line. It is a plain function pointer, so a lambda passed here must not capture anything.
// With Text, a number of 0 or less gives an empty string and so empties its label.
void ShowLine(QLabel *state, QLabel *alarm, const JqwLine &line, QString (*text)(int) = Text) {
  state->setText(text(line.stateText));
  alarm->setText(text(line.alarmText));
  SetWidgetTextColour(line.colour, state);
  SetWidgetTextColour(line.colour, alarm);
}

// The widget of cabinet letter 'A'-'D', nullptr for any other letter.
QWidget *OfLetter(QWidget *const (&widgets)[4], uint8_t letter) {
  // The range test comes before the subtraction is used as an index: 'C' gives widget 2, while a
  // zero byte gives nullptr instead of an index outside the four.
  return letter >= 'A' && letter <= 'D' ? widgets[letter - 'A'] : nullptr;
}

}  // namespace

// The system line goes to the two standard labels, which ShowStsState and ShowKzdState write as
// well, so the last of them to run decides what is read there.
void ShowJqwState(Ui_MainWindow &ui, const SMDevice &device, int cabinetRecord) {
  const DeviceData &d = device.Data;
  ShowLine(ui.labelStandardState, ui.labelStandardAlarm, JqwSystemLine(d));
  QWidget *const pictures[4] = {ui.imageJQWCabinetA, ui.imageJQWCabinetB, ui.imageJQWCabinetC, ui.imageJQWCabinetD};
  // The colour follows the record index and the picture follows the letter in that record. If
  // record 0 carries 'C', picture C takes the colour of record 0.
  for (int c = 0; c < 4; ++c)
    if (QWidget *picture = OfLetter(pictures, d.JqwCabinet[c].Letter))
      SetWidgetTextColour(JqwCabinetPictureColour(d, c), picture);
  JqwLine cabinet{};
  // When JqwCabinetLine returns false, the cabinet labels keep their previous words and colour.
  if (JqwCabinetLine(d, cabinetRecord, &cabinet))
    ShowLine(ui.labelJQWState, ui.labelJQWAlarm, cabinet, [](int n) { return n > 0 ? CabinetWording(n) : QString(); });
}

namespace {

// Selects WholeText or TenthsText for a measure in ShowJqwValues.
enum class Format { kWhole, kTenths };
struct MeasureField {
  // Byte offset handed to DataWord; neighbouring words are 2 apart.
  uint16_t offset;
  Format format;
  // A pointer to member, so one constant table serves whichever entry is being filled.
  QString DeviceEntry::*field;
};
// Each row fills a different field, so the order of rows is free. Words 596 and 604 have no row
// because ShowJqwValues handles them on their own.
const MeasureField kJqwMeasures[] = {
    {556, Format::kWhole, &DeviceEntry::vin1},      {558, Format::kWhole, &DeviceEntry::vin2},
    {560, Format::kWhole, &DeviceEntry::vin3},      {562, Format::kTenths, &DeviceEntry::iin1},
    {564, Format::kTenths, &DeviceEntry::iin2},     {566, Format::kTenths, &DeviceEntry::iin3},
    {568, Format::kTenths, &DeviceEntry::fin},      {570, Format::kWhole, &DeviceEntry::vout1},
    {572, Format::kWhole, &DeviceEntry::vout2},     {574, Format::kWhole, &DeviceEntry::vout3},
    {576, Format::kTenths, &DeviceEntry::iout1},    {578, Format::kTenths, &DeviceEntry::iout2},
    {580, Format::kTenths, &DeviceEntry::iout3},    {588, Format::kTenths, &DeviceEntry::ipkout1},
    {590, Format::kTenths, &DeviceEntry::ipkout2},  {592, Format::kTenths, &DeviceEntry::ipkout3},
    {582, Format::kWhole, &DeviceEntry::load1},     {584, Format::kWhole, &DeviceEntry::load2},
    {586, Format::kWhole, &DeviceEntry::load3},     {594, Format::kTenths, &DeviceEntry::fout},
    {606, Format::kWhole, &DeviceEntry::vbypass1},  {608, Format::kWhole, &DeviceEntry::vbypass2},
    {610, Format::kWhole, &DeviceEntry::vbypass3},  {612, Format::kTenths, &DeviceEntry::fbypass},
    {600, Format::kTenths, &DeviceEntry::vbat},     {602, Format::kTenths, &DeviceEntry::ibat},
    {598, Format::kWhole, &DeviceEntry::batteryCharge}, {548, Format::kWhole, &DeviceEntry::nomPowerKVA},
    {550, Format::kWhole, &DeviceEntry::nomPowerKW},    {552, Format::kWhole, &DeviceEntry::nomVBatt},
    {622, Format::kWhole, &DeviceEntry::auxValue},
};
constexpr uint16_t kJqwSystemTemp = 604;
constexpr uint16_t kJqwAutonomy = 596;
// This word and the first load word, 582, are also in kJqwMeasures: the table yields their text,
// these constants the plain numbers. An offset changed in one place must change in the other too.
constexpr uint16_t kJqwCharge = 598;
constexpr uint16_t kJqwLoads = 582;

}  // namespace

// The temperatures go straight to widgets, while the other values are stored in the entry.
// Autonomy, battery charge and loads are stored twice, as text and as a number.
void ShowJqwValues(Ui_MainWindow &ui, const SMDevice &device, DeviceEntry &entry) {
  const DeviceData &d = device.Data;
  ui.circleSystemTemp->setValue(DataWord(d, kJqwSystemTemp));
  ui.labelDetailTbat1->setText(QString::number(JqwHighestTemperature(d)));
  for (const MeasureField &m : kJqwMeasures) {
    const uint16_t v = DataWord(d, m.offset);
    entry.*m.field = m.format == Format::kWhole ? WholeText(v) : TenthsText(v);
  }
  entry.autonomy = AutonomyText(DataWord(d, kJqwAutonomy));
  entry.autonomyMinutes = DataWord(d, kJqwAutonomy);
  entry.batteryChargeValue = DataWord(d, kJqwCharge);
  // The load gauges of the system drawing show the system's output loads.
  int32_t DeviceEntry::*const loads[3] = {&DeviceEntry::load1Value, &DeviceEntry::load2Value, &DeviceEntry::load3Value};
  // Reads 582, 584 and 586 for p = 0, 1 and 2.
  for (int p = 0; p < 3; ++p) entry.*loads[p] = DataWord(d, kJqwLoads + 2 * p);
  const JqwDrawingColours c = JqwDrawingColoursOf(d);
  entry.inputColor = c.input;
  entry.systemColor = c.system;
  entry.batteryColor = c.battery;
  entry.outputColor = c.output;
  entry.bypassColor = c.bypass;
}

// Works in two ways. With cabinetRefs, which must point to four entries, each square shows the
// communication state of the segment slot it refers to. Without them, only the device's own letter
// is known, so its square turns light blue and the others grey.
void ShowJqwNetworkFrames(Ui_MainWindow &ui, const SMDevice &device, const uint16_t *cabinetRefs,
                          const SMDevice *segment, int segmentCount) {
  QWidget *const frames[4] = {ui.imageJQWNetworkA, ui.imageJQWNetworkB, ui.imageJQWNetworkC, ui.imageJQWNetworkD};
  if (cabinetRefs != nullptr) {
    for (int c = 0; c < 4; ++c) {
      // References count from 1, so 3 means slot 2. A reference of 0 gives slot -1, which the next
      // test rejects before it can be used as an index.
      const int slot = cabinetRefs[c] - 1;
      // A key naming no slot of the segment leaves its square as it is.
      if (cabinetRefs[c] == 0 || segment == nullptr || slot >= segmentCount) continue;
      // A status of 200 still gives light blue, 201 gives red.
      SetWidgetTextColour(segment[slot].Data.CommStatusCopy <= 200 ? kLightBlue : kRed, frames[c]);
    }
    return;
  }
  QWidget *const own = OfLetter(frames, device.Data.Jqw.JqwCabinetLetter);
  // With a letter outside 'A' to 'D' the squares keep their colours instead of all turning grey.
  if (own == nullptr) return;
  for (QWidget *f : frames) SetWidgetTextColour(f == own ? kLightBlue : kGrey, f);
}

// A module that is not shown is hidden without a new state. One that is shown gets its state
// before it appears, so it does not come up with the state of an earlier record.
void ShowJqwShelters(Ui_MainWindow &ui, const SMDevice &device, bool cabinetLive) {
  MetroShelter *const shelters[7] = {ui.metroShelterJQW1, ui.metroShelterJQW2, ui.metroShelterJQW3,
                                     ui.metroShelterJQW4, ui.metroShelterJQW5, ui.metroShelterJQW6,
                                     ui.metroShelterJQW7};
  for (int m = 0; m < 7; ++m) {
    const ShelterState s = JqwShelterState(device.Data.JqwModuleStatus[m][0], device.Data.JqwModuleStatus[m][1]);
    if (!s.shown) {
      shelters[m]->hide();
      continue;
    }
    shelters[m]->setState(s.state);
    shelters[m]->show();
  }
  // This only ever shows the group box; with cabinetLive false its visibility is left alone.
  if (cabinetLive) ui.aeroGroupboxJQWCabinet->show();
}

void ShowJqwFlux(Ui_MainWindow &ui, const SMDevice &device) {
  std::array<QColor, 7> colours;
  // When JqwFluxColours returns false, the drawing keeps its present colours and the local array
  // is not used.
  if (JqwFluxColours(device.Data, &colours)) ui.frameStandardOnLine->setFluxColors(colours);
}

// All tabs are hidden first because a cabinet gone from the record leaves no letter by which to
// find its tab. A tab then comes back if a record carries its letter and bit 0 of Flags[4] is
// clear.
void ShowCabinetTabs(Ui_MainWindow &ui, const SMDevice &device) {
  QWidget *const tabs[4] = {ui.tabJQWCabinetA, ui.tabJQWCabinetB, ui.tabJQWCabinetC, ui.tabJQWCabinetD};
  for (QWidget *t : tabs) t->hide();
  for (const JqwCabinetRecord &r : device.Data.JqwCabinet)
    if ((r.Flags[4] & 0x01) == 0)
      if (QWidget *t = OfLetter(tabs, r.Letter)) t->show();
}

void SetModuleStatusPixmap(QLabel *label, unsigned code) {
  const char *path = ModuleStatusPicture(code);
  // Without a path the empty pixmap removes the picture of the previous code.
  label->setPixmap(path != nullptr ? QPixmap(QString::fromLatin1(path)) : QPixmap());
}

namespace {

// A bar's value and colour; the bar repaints only what changed.
void SetBar(MetroXbar *bar, uint16_t value) {
  bar->setValue(value);
  bar->setProperty("foregroundcolor", kLightBlue);  // written by name, repainted on a change
}

// Compares with the character '1', not the number 1. Any other character, a zero byte included, is
// treated as three phases.
bool SinglePhase(const SMDevice &device) { return device.Data.GiChars[0] == '1'; }
char UpsType(const SMDevice &device) { return device.Data.GiChars[1]; }

// The search for the terminator stops at N - 1, so a field filled to the end without one is cut by
// its last character and never read past its end. N comes from the array type, so a plain pointer
// cannot be passed.
template <size_t N>
QString VersionText(const char (&field)[N]) {
  return QString::fromUtf8(field, static_cast<int>(strnlen(field, N - 1)));
}

}  // namespace

// Has to run again when a device with other phase or type characters comes on the page, since
// ShowStsPage relies on this layout. Both preferred source marks stay hidden until ShowStsPage
// shows one of them.
void LayoutStsPage(Ui_MainWindow &ui, const SMDevice &device) {
  ui.imageSTSPreferredSource1->hide();
  ui.imageSTSPreferredSource2->hide();
  const bool three = !SinglePhase(device);
  const std::initializer_list<QWidget *> phases23 = {
      ui.labelSTSSource1Vin2Graph, ui.labelSTSSource1Vin3Graph, ui.labelSTSSource2Vin2Graph,
      ui.labelSTSSource2Vin3Graph, ui.metroxbarSTSSource1Vin2, ui.metroxbarSTSSource1Vin3,
      ui.metroxbarSTSSource2Vin2, ui.metroxbarSTSSource2Vin3, ui.labelSTSSource1Vin2, ui.labelSTSSource1Vin3,
      ui.labelSTSSource1Vin2Value, ui.labelSTSSource1Vin3Value, ui.labelSTSSource2Vin2, ui.labelSTSSource2Vin3,
      ui.labelSTSSource2Vin2Value, ui.labelSTSSource2Vin3Value, ui.circleSTSLoad2, ui.labelSTSCurrentLoad2,
      ui.labelSTSCurrentLoad2Value, ui.circleSTSLoad3, ui.labelSTSCurrentLoad3, ui.labelSTSCurrentLoad3Value};
  for (QWidget *w : phases23)
    w->setVisible(three);
  // Type '5' hides the bypass buttons, but ShowStsPage goes on reading and setting their checked
  // state.
  const bool bypass = UpsType(device) != '5';
  ui.buttonSTSSwitchBypassSource1->setVisible(bypass);
  ui.buttonSTSSwitchBypassSource2->setVisible(bypass);
  ui.tabSystemParallel->hide();
  ui.tabSystemParallel->setEnabled(false);
  ui.listWidgetStandardAlarm->clear();
}

namespace {

// One source's bars, captions and figures.
struct SourceWidgets {
  // ShowStsPage fills this struct by position, so a change in the order of fields must be made in
  // both of its calls as well.
  MetroXbar *bars[3];
  QLabel *graphCaptions[3];
  // Belongs to the first phase, the only figure caption whose wording depends on the number of
  // phases.
  QLabel *figureCaption;
  QLabel *figures[3];
  QLabel *frequency;
  uint16_t voltages[3];
  uint16_t frequencyOffset;
};

// Caption 0 is the single-phase wording, captions 1 to 3 name the phases. With a single phase,
// bars 2 and 3 are not updated.
void ShowSource(const SourceWidgets &s, const SMDevice &device) {
  const DeviceData &d = device.Data;
  if (SinglePhase(device)) {
    SetBar(s.bars[0], DataWord(d, s.voltages[0]));
    s.graphCaptions[0]->setText(InputVoltsCaption(0));
    s.figureCaption->setText(InputVoltsCaption(0));
  } else {
    for (int p = 0; p < 3; ++p) {
      SetBar(s.bars[p], DataWord(d, s.voltages[p]));
      s.graphCaptions[p]->setText(InputVoltsCaption(p + 1));
    }
    s.figureCaption->setText(InputVoltsCaption(1));
  }
  // All three figures are written even for a single phase; LayoutStsPage has hidden the second and
  // third by then.
  for (int p = 0; p < 3; ++p) s.figures[p]->setText(WholeText(DataWord(d, s.voltages[p])));
  s.frequency->setText(TenthsText(DataWord(d, s.frequencyOffset)));
}

}  // namespace

void ShowStsPage(Ui_MainWindow &ui, const SMDevice &device) {
  const DeviceData &d = device.Data;
  // The bypass buttons serve as memory: their present state is an input to the view, and it is
  // overwritten below only when setBypass is set.
  const StsView v = StsViewOf(d, ui.buttonSTSSwitchBypassSource1->isChecked(),
                              ui.buttonSTSSwitchBypassSource2->isChecked());
  ui.imageSTSPreferredSource1->setVisible(!v.icons.preferredSource2);
  ui.imageSTSPreferredSource2->setVisible(v.icons.preferredSource2);
  SetStyleStateFromColour(v.icons.source1, ui.buttonSTSSource1);
  SetStyleStateFromColour(v.icons.source2, ui.buttonSTSSource2);
  SetStyleStateFromColour(v.icons.system1, ui.buttonSTSSystem1);
  SetStyleStateFromColour(v.icons.system2, ui.buttonSTSSystem2);
  SetStyleStateFromColour(v.icons.output, ui.buttonSTSOutput);
  if (v.switches.setBypass) {
    ui.buttonSTSSwitchBypassSource1->setChecked(v.switches.bypass1);
    ui.buttonSTSSwitchBypassSource2->setChecked(v.switches.bypass2);
  }
  ui.buttonSTSSwitchSource1->setChecked(v.switches.source1);
  ui.buttonSTSSwitchSource2->setChecked(v.switches.source2);
  ui.buttonSTSSwitchOutput->setChecked(v.switches.output);

  std::array<QColor, 14> flux = v.flux;
  // setFluxColors takes all 14 colours at once, so segments 6 and 7 can only stay unchanged if
  // their present colours are copied back from the frame first.
  if (!v.setFlux67) {
    flux[6] = ui.frameSTS->segments.colour[6];
    flux[7] = ui.frameSTS->segments.colour[7];
  }
  ui.frameSTS->setFluxColors(flux);

  ShowSource({{ui.metroxbarSTSSource1Vin1, ui.metroxbarSTSSource1Vin2, ui.metroxbarSTSSource1Vin3},
              {ui.labelSTSSource1Vin1Graph, ui.labelSTSSource1Vin2Graph, ui.labelSTSSource1Vin3Graph},
              ui.labelSTSSource1Vin1,
              {ui.labelSTSSource1Vin1Value, ui.labelSTSSource1Vin2Value, ui.labelSTSSource1Vin3Value},
              ui.labelSTSSource1Fin1Value,
              {250, 252, 254},
              262},
             device);
  // The offsets of source 2 cannot be derived from source 1: the frequency lies 12 bytes after the
  // first voltage there (250 to 262), but 24 bytes here (264 to 288).
  ShowSource({{ui.metroxbarSTSSource2Vin1, ui.metroxbarSTSSource2Vin2, ui.metroxbarSTSSource2Vin3},
              {ui.labelSTSSource2Vin1Graph, ui.labelSTSSource2Vin2Graph, ui.labelSTSSource2Vin3Graph},
              ui.labelSTSSource2Vin1,
              {ui.labelSTSSource2Vin1Value, ui.labelSTSSource2Vin2Value, ui.labelSTSSource2Vin3Value},
              ui.labelSTSSource2Fin1Value,
              {264, 266, static_cast<uint16_t>(kStsSource2Vin3)},
              288},
             device);

  ui.circleSTSLoad1->setValue(d.Load[0]);
  ui.circleSTSLoad2->setValue(d.Load[1]);
  ui.circleSTSLoad3->setValue(d.Load[2]);
  // Type '5' has its load currents written in tenths, the other types in whole units.
  const bool tenths = UpsType(device) == '5';
  // Offsets are listed one by one because they do not rise with the phase: load 1 is at 396 and
  // load 3 at 394.
  const struct {
    QLabel *label;
    size_t offset;
  } currents[] = {{ui.labelSTSCurrentLoad1Value, 396},
                  {ui.labelSTSCurrentLoad2Value, kStsLoad2Current},
                  {ui.labelSTSCurrentLoad3Value, 394}};
  for (const auto &c : currents) {
    const uint16_t v16 = DataWord(d, c.offset);
    c.label->setText(tenths ? TenthsText(v16) : WholeText(v16));
  }
  ui.labelSTSSynchAngleValue->setText(WholeText(DataWord(d, 390)));
  ui.labelSTSTempValue->setText(WholeText(d.SystemTemp));
  ui.labelSTSVersionValue->setText(VersionText(d.SoftwareVersion));
}

// Unlike ShowLine, this gives the state and the alarm label separate colours.
void ShowStsState(Ui_MainWindow &ui, const SMDevice &device) {
  const StsLine line = StsStatusLine(device.Data);
  ui.labelStandardState->setText(Text(line.stateText));
  ui.labelStandardAlarm->setText(Text(line.alarmText));
  SetWidgetTextColour(line.colour, ui.labelStandardState);
  SetWidgetTextColour(line.alarmColour, ui.labelStandardAlarm);
}

void ShowKzdPage(Ui_MainWindow &ui, const SMDevice &device) {
  const DeviceData &d = device.Data;
  const KzdView v = KzdViewOf(d);
  SetStyleStateFromColour(v.input, ui.buttonKZDInput);
  SetStyleStateFromColour(v.system, ui.buttonKZDSystem);
  QWidget *const icons[kKzdModules] = {ui.buttonKZDOutput1, ui.buttonKZDOutput2, ui.buttonKZDOutput3,
                                       ui.buttonKZDOutput4, ui.buttonKZDOutput5, ui.buttonKZDOutput6,
                                       ui.buttonKZDOutput7, ui.buttonKZDOutput8};
  QLabel *const currents[kKzdModules] = {ui.labelKZDCurrentOut1, ui.labelKZDCurrentOut2, ui.labelKZDCurrentOut3,
                                         ui.labelKZDCurrentOut4, ui.labelKZDCurrentOut5, ui.labelKZDCurrentOut6,
                                         ui.labelKZDCurrentOut7, ui.labelKZDCurrentOut8};
  for (int m = 0; m < kKzdModules; ++m) {
    // Without recolour the icon keeps the colour of an earlier refresh.
    if (v.modules[m].recolour) SetStyleStateFromColour(v.modules[m].icon, icons[m]);
    currents[m]->setVisible(v.modules[m].inUse);
    // The text is written for hidden labels too, so it is current when a module comes into use.
    currents[m]->setText(TenthsText(DataWord(d, kKzdCurrentOffsets[m])));
  }
  ui.frameKZD->setFluxColors(v.flux);
  SetBar(ui.metroxbarKZDVin, d.Vin[0]);
  ui.labelKZDVinValue->setText(WholeText(d.Vin[0]));
  ui.labelKZDFinValue->setText(TenthsText(d.Fin));
  ui.labelKZDIinValue->setText(TenthsText(d.Iin[0]));
  ui.circleKZDSystemTemp->setValue(d.SystemTemp);
}

void ShowKzdState(Ui_MainWindow &ui, const SMDevice &device) {
  ui.labelStandardAlarm->setText(QString());  // unlike clear(), no repaint when already empty
  const KzdLine line = KzdStatusLine(device.Data);
  // ConditionWords appends the module number unless it is 0, so module 3 reads as the words
  // followed by " 3".
  ui.labelStandardState->setText(ConditionWords(line.text, line.module));
  SetWidgetTextColour(line.colour, ui.labelStandardState);
}

namespace {

// Swallows the mouse and key events of a button that only shows a state.
class StateOnly : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning true ends the event before the button sees it, so the user cannot toggle it.
  // setChecked from code is no event and still works, and painting passes through the default
  // branch.
  bool eventFilter(QObject *, QEvent *e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::KeyPress:
      case QEvent::KeyRelease: return true;
      default: return false;
    }
  }
};

}  // namespace

// May be called repeatedly: the filter's object name marks a button already treated, which is then
// skipped instead of collecting a second filter.
void MakeStateIndicators(Ui_MainWindow &ui) {
  QAbstractButton *const indicators[] = {
      ui.buttonSTSSwitchSource1, ui.buttonSTSSwitchSource2, ui.buttonSTSSwitchOutput,
      ui.buttonSTSSwitchBypassSource1, ui.buttonSTSSwitchBypassSource2,
      ui.switchSensor1Input, ui.switchSensor1Output, ui.switchSensor2Input, ui.switchSensor2Output,
      ui.switchSensor3Input, ui.switchSensor3Output, ui.switchSensor4Input, ui.switchSensor4Output,
      ui.switchSensor5Input, ui.switchSensor5Output, ui.switchSensor6Input, ui.switchSensor6Output};
  for (QAbstractButton *b : indicators) {
    if (b->findChild<QObject *>(QStringLiteral("stateOnly"), Qt::FindDirectChildrenOnly) != nullptr) continue;
    // The button is the filter's parent, so it deletes the filter with itself, and the search
    // above finds it as a direct child.
    auto *filter = new StateOnly(b);
    filter->setObjectName(QStringLiteral("stateOnly"));
    b->installEventFilter(filter);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::ArrowCursor);
  }
}
