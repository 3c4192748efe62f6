#include "kzd_status.h"

#include "bit_rules.h"
#include "conditions.h"
#include "status_colours.h"

#include "shm/device_data.h"

using namespace status_colour;

const uint16_t kKzdCurrentOffsets[kKzdModules] = {270, 272, 274, 282, 284, 286, 294, 296};

namespace {

constexpr uint16_t kModuleStates = 420;  // module m (1-8) at 419 + m

ByteView View(const DeviceData &d) { return {reinterpret_cast<const uint8_t *>(&d), sizeof d}; }

// The colour of a module's state character; nullptr keeps the icon's colour.
const QColor *ModuleColour(uint8_t s) {
  switch (s) {
    case '0': return &kGrey;
    case '1': return &kLightBlue;
    case '2':
    case '3':
    case '4': return &kOrange;
    case '5':
    case '6': return &kRed;
    default: return nullptr;
  }
}

}  // namespace

KzdView KzdViewOf(const DeviceData &d) {
  const ByteView v = View(d);
  KzdView out{};
  out.input = AnyOf(On(416, 0), On(416, 1)).Holds(v)   ? kRed
              : AnyOf(On(416, 2), On(416, 3)).Holds(v) ? kOrange
                                                       : kLightBlue;
  out.system = AnyOf(On(417, 3), On(417, 2)).Holds(v) ? kRed : v.Bit(417, 1) ? kOrange : kLightBlue;
  out.flux.fill(kLightBlue);
  for (int m = 0; m < kKzdModules; ++m) {
    const uint8_t s = v.Byte(kModuleStates + m);
    const QColor *c = ModuleColour(s);
    KzdModule &mod = out.modules[m];
    mod.inUse = s != '0';
    mod.recolour = c != nullptr;
    mod.icon = c != nullptr ? *c : kLightBlue;
    if (!mod.inUse) {
      out.flux[m + 2] = kTransparent;
      out.flux[m + 10] = kGrey;
    }
  }
  return out;
}

namespace {

struct LineRule {
  BitCondition bits;
  uint8_t module;  // a module character that also matches (0: none)
  int text;        // the condition as the alarm list words and classes it
};
// In order; the last matching rule gives text and colour.
const LineRule kKzdLine[] = {
    {kNever, '2', 836},
    {kNever, '3', 837},
    {AnyOf(On(416, 3)), 0, 821},
    {AnyOf(On(416, 2)), 0, 820},
    {AnyOf(On(417, 1)), 0, 823},
    {AnyOf(On(416, 1)), 0, 819},
    {AnyOf(On(416, 0)), 0, 818},
    {kNever, '5', kKzdModuleFaultFirst},
    {kNever, '6', 835},
    {AnyOf(On(417, 2)), 0, 824},
    {AnyOf(On(417, 3)), 0, 825},
};

// The first module (1-8) in state s, 0 for none.
unsigned ModuleIn(const ByteView &v, uint8_t s) {
  for (int m = 0; m < kKzdModules; ++m)
    if (v.Byte(kModuleStates + m) == s) return static_cast<unsigned>(m + 1);
  return 0;
}

}  // namespace

KzdLine KzdStatusLine(const DeviceData &d) {
  const ByteView v = View(d);
  bool allIdle = true;
  for (int m = 0; m < kKzdModules; ++m) allIdle = allIdle && v.Byte(kModuleStates + m) == '0';
  KzdLine line = allIdle ? KzdLine{682, 0, kGrey} : KzdLine{816, 0, kLightBlue};
  for (const LineRule &rule : kKzdLine) {
    const unsigned module = rule.module != 0 ? ModuleIn(v, rule.module) : 0;
    if (!rule.bits.Holds(v) && module == 0) continue;
    if (rule.text == kKzdModuleFaultFirst)
      line = {static_cast<int>(kKzdModuleFaultFirst + module - 1), 0, kRed};
    else
      // A warning names its module, as the alarm list does.
      line = {rule.text, rule.module == '2' || rule.module == '3' ? module : 0u, kRed};
    line.colour = ConditionColour(line.text, kRed);
  }
  return line;
}
