/*
 * One constant table pairs the object names of the window's value labels with the kind of value
 * each shows, and both functions here read it. ValueLabels hands the whole table out, so that the
 * caption test can measure each label with the widest value of its kind. PrepareValueLabels walks
 * the same rows on a built widget tree and sets up elided drawing for the text rows alone; numbers
 * are left as they are, since a shortened number would mislead.
 */
#include "value_labels.h"

#include "caption_check.h"

#include <QLabel>
#include <QWidget>

namespace {

// The kind also picks the caption test's sample: W and F are measured with 65535, S with a minus
// sign in front of the tenths text, which needs more width than F.
constexpr ValueKind T = ValueKind::kBatteryTime;
constexpr ValueKind W = ValueKind::kWhole;
constexpr ValueKind F = ValueKind::kTenths;
constexpr ValueKind S = ValueKind::kSignedTenths;
constexpr ValueKind X = ValueKind::kText;

// Each name must equal the label's object name on the form, as the lookup is by string and the
// compiler can't catch a misspelling.
const ValueLabel kValueLabels[] = {
    // Battery time: the single UPS's two drawings, the detail page, the
    // modular system, the parallel group.
    {"labelStandardAutonomy", T}, {"labelStandardAutonomyOffLine", T}, {"labelDetailAutonomy", T},
    {"labelJQWAutonomy", T}, {"labelParallelAutonomy", T},
    // The status lines.
    {"labelStandardState", X}, {"labelStandardAlarm", X}, {"labelJQWState", X}, {"labelJQWAlarm", X},
    {"labelJQWStatein", X}, {"labelJQWStatebypass", X}, {"labelJQWStatebat", X}, {"labelJQWStateout", X},
    // Input voltages of the drawings and the detail and modular pages.
    {"labelStandardVin1ValueOffLine", W}, {"labelStandardVin1ValueOnLine", W}, {"labelStandardVin2ValueOnLine", W},
    {"labelStandardVin3ValueOnLine", W}, {"labelDetailVin1", W}, {"labelDetailVin2", W}, {"labelDetailVin3", W},
    {"labelJQWVin1", W}, {"labelJQWVin2", W}, {"labelJQWVin3", W},
    // The detail and modular pages' measurements.
    {"labelDetailIin1", F}, {"labelDetailIin2", F}, {"labelDetailIin3", F}, {"labelDetailFin", F},
    {"labelDetailVout1", W}, {"labelDetailVout2", W}, {"labelDetailVout3", W},
    {"labelDetailIout1", F}, {"labelDetailIout2", F}, {"labelDetailIout3", F},
    {"labelDetailIpkout1", F}, {"labelDetailIpkout2", F}, {"labelDetailIpkout3", F}, {"labelDetailFout", F},
    {"labelDetailVbypass1", W}, {"labelDetailVbypass2", W}, {"labelDetailVbypass3", W}, {"labelDetailFbypass", F},
    {"labelDetailVbat1", F}, {"labelDetailIbat1", S},
    {"labelJQWIin1", F}, {"labelJQWIin2", F}, {"labelJQWIin3", F}, {"labelJQWFin", F},
    {"labelJQWVout1", W}, {"labelJQWVout2", W}, {"labelJQWVout3", W},
    {"labelJQWIout1", F}, {"labelJQWIout2", F}, {"labelJQWIout3", F},
    {"labelJQWIpkout1", F}, {"labelJQWIpkout2", F}, {"labelJQWIpkout3", F}, {"labelJQWFout", F},
    {"labelJQWVbypass1", W}, {"labelJQWVbypass2", W}, {"labelJQWVbypass3", W}, {"labelJQWFbypass", F},
    {"labelJQWVbat1", F}, {"labelJQWIbat1", S},
    // The transfer switch and the multi-module device.
    {"labelSTSSource1Vin1Value", W}, {"labelSTSSource1Vin2Value", W}, {"labelSTSSource1Vin3Value", W},
    {"labelSTSSource1Fin1Value", F}, {"labelSTSSource2Vin1Value", W}, {"labelSTSSource2Vin2Value", W},
    {"labelSTSSource2Vin3Value", W}, {"labelSTSSource2Fin1Value", F},
    {"labelSTSCurrentLoad1Value", F}, {"labelSTSCurrentLoad2Value", F}, {"labelSTSCurrentLoad3Value", F},
    {"labelSTSSynchAngleValue", W}, {"labelSTSTempValue", W},
    {"labelKZDVinValue", W}, {"labelKZDFinValue", F}, {"labelKZDIinValue", F},
    {"labelKZDCurrentOut1", F}, {"labelKZDCurrentOut2", F}, {"labelKZDCurrentOut3", F}, {"labelKZDCurrentOut4", F},
    {"labelKZDCurrentOut5", F}, {"labelKZDCurrentOut6", F}, {"labelKZDCurrentOut7", F}, {"labelKZDCurrentOut8", F},
    // The information page's texts.
    {"labelModelValue", X}, {"labelUPSTypeValue", X}, {"labelIOConfigurationValue", X}, {"labelConnTypeValue", X},
    {"labelOSVersionValue", X}, {"labelFirmVersionValue", X}, {"labelSoftwareVersionValue", X},
    {"labelNomPowerKVAValue", F}, {"labelNomPowerKWValue", F}, {"labelNomVBattValue", W},
};

}  // namespace

// The count is written unconditionally, so the pointer must not be null.
const ValueLabel *ValueLabels(size_t *count) {
  *count = sizeof kValueLabels / sizeof kValueLabels[0];
  // The rows have static storage: they stay valid for the whole run and the caller must not free
  // them.
  return kValueLabels;
}

// Needs the labels to exist already, so call it after the form is built under root.
void PrepareValueLabels(QWidget *root) {
  for (const ValueLabel &v : kValueLabels) {
    if (v.kind != ValueKind::kText) continue;
    // findChild searches all levels below root and gives null when no QLabel has that name; such a
    // row is skipped silently.
    if (auto *label = root->findChild<QLabel *>(QLatin1String(v.name))) formkit::ElideWhenDrawn(label);
  }
}
