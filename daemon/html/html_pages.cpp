#include "html/html_pages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "atomic_file.h"
#include "bounded_text.h"
#include "clock.h"
#include "html/html_text.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "lang_format.h"
#include "logs/event_log.h"
#include "path_report.h"
#include "prog_dir.h"
#include "shm/device_lock.h"
#include "shm/shm.h"
#include "startup_report.h"
#include "status_word.h"
#include "trace.h"
#include "trusted_file.h"

namespace {

constexpr int kTextHtmlFolder = 63;  // "Cannot use the HTML folder %s: %s"
constexpr int kTextProcedureStarted = 12;  // "System shutdown procedure started"

constexpr const char* kGreen = "00FF00";
constexpr const char* kYellow = "FFFF00";
constexpr const char* kGrey = "808080";
constexpr const char* kRed = "FF000F";
// The shipped templates' style sheet travels with the pictures.
constexpr const char* kStaticFiles[] = {"log2_02.png", "pointg.gif", "undef.htm", "style.css"};

DeviceData gKept[kDeviceSlots];
bool gFirstUpdate = true;
int64_t gLastUpdate = 0;
bool gProcedureShown = false;  // the pages were last written during a shutdown procedure
bool gFolderReported = false;  // a missing folder is reported once, until it is back
// The templates and static files last refused (a link, or others may change
// them): each refusal is one event-log line, until the file is fine again.
constexpr const char* kSourceFiles[] = {"upsdef.htm", "undef.htm",  "maindef.htm", "paramdef.htm", "dravdef.htm",
                                        "log2_02.png", "pointg.gif", "style.css"};
constexpr size_t kSourceCount = sizeof kSourceFiles / sizeof kSourceFiles[0];
bool gSourceRefused[kSourceCount];

std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return buf;
}

template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, FieldLength(field, N));
}

// A system shutdown under way: the procedure runs (the running flag is down)
// or is due (the countdown is 0). The pages then say so beside every status.
bool ProcedureUnderWay() {
  return SMHeader != nullptr && (SMHeader->Running == 0 || LoadShutdownCountdown() == 0);
}

// A device's status text as the pages show it, escaped.
std::string StatusShown(const SMDevice& s) {
  std::string text = Text(s.StatusText);
  if (ProcedureUnderWay()) text += std::string(" - ") + LangText(kTextProcedureStarted);
  return HtmlEscape(text);
}

bool Configured(int d) {
  return d >= 0 && d < kDeviceSlots && SM_DEV[d] != nullptr && SM_DEV[d]->Name[0] != '\0';
}

std::string NameOrUndefined(int d) { return Configured(d) ? HtmlEscape(Text(SM_DEV[d]->Name)) : "Undefined"; }

std::string Connection(int d) {
  if (!Configured(d)) return "";
  const SMDevice& s = *SM_DEV[d];
  switch (s.ConnectionKind) {
    case 0: return HtmlEscape("L," + Text(INI.Ups[d].Port));
    case 1: return "?";
    case 2: return HtmlEscape(Fmt("S,%s,%u", Text(s.AddressText).c_str(), s.RemoteDevice));
    case 3: case 4: case 5: return HtmlEscape(Fmt("T,%s,%u", Text(s.AddressText).c_str(), s.RemoteDevice));
    default: return "";
  }
}

std::string OverviewValue(int n) {
  if (n == 0 || n == 36) return "<!--";
  if (n == 1 || n == 37) return "";
  if (n == 2) return "log2_02.png";
  if (n == 3 || n == 38) return "-->";
  if (n >= 4 && n < 36) {
    int d = (n - 4) / 2;
    if ((n - 4) % 2 == 0) return Configured(d) ? Fmt("ups_%02i.htm", d + 1) : "undef.htm";
    return NameOrUndefined(d);
  }
  return "?";
}

std::string ParameterValue(int n) {
  if (n == 0) return HtmlEscape(ProgramTitle);
  if (n == 1) return HtmlEscape(SystemText);
  if (n >= 2 && n < 50) {
    int d = (n - 2) / 3;
    switch ((n - 2) % 3) {
      case 0: return NameOrUndefined(d);
      case 1: return Connection(d);
      default: {
        SMDevice s;
        return Configured(d) && CopyDeviceRecord(d, &s) ? StatusShown(s) : "";
      }
    }
  }
  return "?";
}

// The monitor page's per-device values, five for each slot d from value 5 on:
// page link, name, state ("none", "lost", "battery" or "normal", for a style
// sheet to show at a glance), status text, battery charge in per cent.
std::string MonitorDeviceValue(int d, int k) {
  SMDevice s;  // the request step updates the record meanwhile: a copy
  if (!Configured(d) || !CopyDeviceRecord(d, &s)) return k == 0 ? "undef.htm" : (k == 2 ? "none" : "");
  switch (k) {
    case 0: return Fmt("ups_%02i.htm", d + 1);
    case 1: return HtmlEscape(Text(s.Name));
    case 2:
      // Lost first: the bits of a silent device are old.
      if (s.StatusWord & kStatusCommLost) return "lost";
      return (s.StatusWord & kStatusOnBattery) ? "battery" : "normal";
    case 3: return StatusShown(s);
    default: return s.BatteryPercent <= 254 ? Fmt("%u", s.BatteryPercent) : "?";
  }
}

std::string MonitorValue(int n) {
  if (n >= 5 && n < 5 + 5 * kDeviceSlots) return MonitorDeviceValue((n - 5) / 5, (n - 5) % 5);
  char when[32] = "";
  time_t t = static_cast<time_t>(Now);
  struct tm lt {};
  localtime_r(&t, &lt);
  strftime(when, sizeof when, "%d.%m.%Y %H:%M:%S", &lt);
  switch (n) {
    case 0: return HtmlEscape(Text(INI.System.Name));
    case 1: return HtmlEscape(Text(INI.System.Location));
    case 2: return HtmlEscape(Text(INI.System.Contact));
    case 3: return HtmlEscape(ProgramTitle);
    case 4: return when;
    default: return "?";
  }
}

const char* BitColour(uint16_t word, int bit) {
  if (!((word >> bit) & 1)) return kGrey;
  return (bit == 12 || bit == 13) ? kGreen : kRed;
}

bool ThreePhase(const SMDevice& s) {
  if (s.DeviceType == 14) return true;
  const char* gi = s.Data.GiChars;
  return s.DeviceType == 21 && (gi[1] == '3' || gi[1] == '4') && gi[0] != '1';
}

std::string DeviceValue(int i, int n) {
  SMDevice s;  // the request step updates the record meanwhile: a copy
  if (!Configured(i) || !CopyDeviceRecord(i, &s)) return "?";
  const DeviceData& d = s.Data;
  bool three = ThreePhase(s);
  unsigned capacity = s.BatteryPercent;
  switch (n) {
    case 0: return HtmlEscape(Text(s.Name));
    case 1: return HtmlEscape(Text(s.SerialNumber));
    case 2: return HtmlEscape(Text(s.PRTK));
    case 3: return Connection(i);
    case 4: return StatusShown(s);
    case 20: return Fmt("%u", d.Vin[0]);
    case 21: case 25: case 28: case 32: case 36: case 39: case 43: return "pointg.gif";
    case 22: return Fmt("%d", Percent(d.Vin[0], 150, 150));
    case 23: case 34: case 51: return three ? "" : "<!--";
    case 24: return Fmt("%u", d.Vin[1]);
    case 26: return Fmt("%d", Percent(d.Vin[1], 150, 150));
    case 27: return Fmt("%u", d.Vin[2]);
    case 29: return Fmt("%d", Percent(d.Vin[2], 150, 150));
    case 30: case 41: case 56: return three ? "" : "-->";
    case 31: return Fmt("%u", d.Load[0]);
    case 33: return Fmt("%d", Percent(d.Load[0], 0, 110));
    case 35: return Fmt("%u", d.Load[1]);
    case 37: return Fmt("%d", Percent(d.Load[1], 0, 110));
    case 38: return Fmt("%u", d.Load[2]);
    case 40: return Fmt("%d", Percent(d.Load[2], 0, 110));
    case 42: return capacity <= 254 ? Fmt("%u", capacity) : "?";
    case 44: return capacity <= 254 ? Fmt("%d", Percent(static_cast<int>(capacity), 0, 100)) : "0";
    case 45: return s.BatteryMinutes >= 121 ? kGreen : (s.BatteryMinutes < 31 ? kRed : kYellow);
    case 46: return s.BatteryMinutes != 0xFFFF ? Fmt("%u", s.BatteryMinutes) : "?";
    case 47: return Fmt("%.1f", d.Fout / 10.0);
    case 48: return Fmt("%.1f", d.Fbypass / 10.0);
    case 49: return Fmt("%u", d.Vout[0]);
    case 50: return Fmt("%u", d.Vbypass[0]);
    case 52: return Fmt("%u", d.Vout[1]);
    case 53: return Fmt("%u", d.Vbypass[1]);
    case 54: return Fmt("%u", d.Vout[2]);
    case 55: return Fmt("%u", d.Vbypass[2]);
    case 57:
      return HtmlEscape(Fmt("[%X] %s [%s]", s.CS, Text(s.CommText).c_str(), Text(s.LastAnswerText).c_str()));
    default: break;
  }
  if (n >= 5 && n <= 15) return BitColour(s.StatusWord, n - 5);
  if (n >= 16 && n <= 19) return BitColour(s.StatusWord, n - 4);
  return "?";
}

// Output folder: HTTPPath with a trailing '/' (a relative one in the program
// directory), or the program directory.
std::string OutputDir() {
  std::string path = Text(INI.Network.HTTPPath);
  if (path.empty()) return ProgramDirectory;
  if (path.front() != '/') path = ProgramDirectory + path;
  if (path.back() != '/') path += '/';
  return path;
}

std::string TemplateDir() { return std::string(ProgramDirectory) + "html/"; }

// The event-log text for a file that was refused, by its reason.
int RefusalText(int err) {
  if (err == kTrustedLink) return 247;
  return err == kTrustedNotOwn ? 248 : 249;
}

// Opens a template or static file of the template folder for reading, as root
// may: once, without links, only when no one else can change it. A refusal
// is one event-log line per file until it is fine again; a missing file only
// a trace line.
FILE* OpenSource(const char* name) {
  const std::string path = TemplateDir() + name;
  size_t slot = 0;
  while (slot < kSourceCount && strcmp(kSourceFiles[slot], name) != 0) ++slot;
  const int fd = OpenTrustedFile(path.c_str());
  FILE* in = fd >= 0 ? fdopen(fd, "r") : nullptr;
  if (fd >= 0 && in == nullptr) close(fd);
  const int err = fd < 0 ? -fd : 0;
  const bool refused = err == kTrustedLink || err == kTrustedNotOwn || err == kTrustedNotRegular;
  if (refused && slot < kSourceCount && !gSourceRefused[slot]) {
    const std::string line = std::string(LangText(RefusalText(err))) + " " + path;
    WriteEventLog(line.c_str(), 99, 0);
  }
  if (slot < kSourceCount) gSourceRefused[slot] = refused;
  if (in == nullptr && TraceLevel > 3)
    DebugPrintf(" HtmlData - Error during open: %s: %s ! ", path.c_str(), TrustedFileProblem(err != 0 ? err : EIO));
  return in;
}

bool WriteFromTemplate(int page, const char* templ, const std::string& out) {
  FILE* in = OpenSource(templ);
  if (in == nullptr) return false;
  // Written beside the page and renamed over it: whoever owns the folder may
  // have put a link where the page goes, and it must not lead our writes.
  AtomicFile af{};
  int err = AtomicFileOpen(&af, out.c_str(), kModeOrdinary);
  if (err != 0) {
    if (TraceLevel > 3) DebugPrintf(" HtmlData - Error during open: %s: %X ! ", out.c_str(), static_cast<unsigned>(err));
    fclose(in);
    return true;
  }
  int n = 0;
  int c;
  while ((c = fgetc(in)) != EOF) {
    if (c == '$')
      fputs(HtmlPageValue(page, n++).c_str(), af.f);
    else
      fputc(c, af.f);
  }
  fclose(in);
  if (AtomicFileCommit(&af) != 0 && TraceLevel > 3) DebugPrintf(" HtmlData - Error during write: %s ", out.c_str());
  return true;
}

// The template folder must be readable and the output folder writable; one
// that is not is an event-log line (once), and no page is claimed as written.
bool FoldersReady() {
  const std::string templates = TemplateDir();
  const std::string output = OutputDir();
  const struct {
    const std::string& dir;
    int mode;
  } folders[] = {{templates, R_OK | X_OK}, {output, W_OK | X_OK}};
  for (const auto& f : folders) {
    if (access(f.dir.c_str(), f.mode) == 0) continue;
    const int err = errno;
    if (!gFolderReported) {
      gFolderReported = true;
      char line[kLanguageTextSize + 4096 + 256];
      LangFormat(line, sizeof line, kTextHtmlFolder, f.dir.c_str(), strerror(err));
      WriteEventLog(line, 99, 0);
      ReportText(line);
    }
    return false;
  }
  gFolderReported = false;
  return true;
}

}  // namespace

int Percent(int a, int b, int c) {
  if (c == 0) return 1;
  int p = (a - b) * 100 / c;
  return p < 1 ? 1 : (p > 100 ? 100 : p);
}

std::string HtmlPageValue(int page, int n) {
  if (page >= 0 && page < kDeviceSlots) return DeviceValue(page, n);
  if (page == kPageOverview) return OverviewValue(n);
  if (page == kPageParameters) return ParameterValue(n);
  if (page == kPageMonitor) return MonitorValue(n);
  return "?";
}

void CopyFileIfMissing(const char* name, const char* dst) {
  // Only a regular file counts as present: a link there is replaced, never
  // written through.
  struct stat st {};
  if (lstat(dst, &st) == 0 && S_ISREG(st.st_mode)) return;
  FILE* in = OpenSource(name);
  if (in == nullptr) return;  // nothing to copy: leave no empty file behind
  AtomicFile out{};
  if (AtomicFileOpen(&out, dst, kModeOrdinary) != 0) {
    fclose(in);
    return;
  }
  char buf[8192];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) AtomicWrite(&out, buf, n);
  bool readError = ferror(in) != 0;
  fclose(in);
  if (readError)
    AtomicFileAbort(&out);  // a half copy would never be replaced
  else
    AtomicFileCommit(&out);
}

int HtmlData(int page) {
  std::string outDir = OutputDir();
  // The static files come from the daemon's own program directory only.
  for (const char* f : kStaticFiles) CopyFileIfMissing(f, (outDir + f).c_str());
  std::string out;
  const char* templ = nullptr;
  if (page >= 0 && page < kDeviceSlots) {
    char name[16];
    snprintf(name, sizeof name, "ups_%02i.htm", page + 1);
    out = outDir + name;
    templ = Configured(page) ? "upsdef.htm" : "undef.htm";
  } else if (page == kPageOverview) {
    out = outDir + "main.htm";
    templ = "maindef.htm";
  } else if (page == kPageParameters) {
    out = outDir + "param.htm";
    templ = "paramdef.htm";
  } else if (page == kPageMonitor) {
    out = outDir + "dravel.htm";
    templ = "dravdef.htm";
  } else {
    return -1;
  }
  DebugMessage("\nUpdate HTML file:");
  DebugMessage(out.c_str());
  return WriteFromTemplate(page, templ, out) ? 0 : -1;
}

int UpdateHtmlPages() {
  if (INI.Network.HTTP == 0) return 1;
  if (!gFirstUpdate && Now - gLastUpdate <= 4) return 0;
  if (TraceLevel > 3) DebugMessage(":H");
  if (!FoldersReady()) {
    gLastUpdate = Now;  // tried again in 5 s; every page is written once it is back
    return 0;
  }
  bool anyPage = false;
  // The start and the end of a shutdown procedure change every page.
  const bool procedure = ProcedureUnderWay();
  const bool all = gFirstUpdate || procedure != gProcedureShown;
  gProcedureShown = procedure;
  for (int d = 0; d < kDeviceSlots; ++d) {
    SMDevice s;
    if (!Configured(d) || !CopyDeviceRecord(d, &s)) continue;
    if (!all && memcmp(&gKept[d], &s.Data, sizeof(DeviceData)) == 0) continue;
    HtmlData(d);
    memcpy(&gKept[d], &s.Data, sizeof(DeviceData));
    anyPage = true;
  }
  if (all || anyPage) {
    HtmlData(kPageOverview);
    HtmlData(kPageParameters);
    HtmlData(kPageMonitor);
  }
  gFirstUpdate = false;
  gLastUpdate = Now;
  return 0;
}

void ResetHtmlPages() {
  memset(gKept, 0, sizeof gKept);
  gFirstUpdate = true;
  gLastUpdate = 0;
  gProcedureShown = false;
  gFolderReported = false;
  memset(gSourceRefused, 0, sizeof gSourceRefused);
}
