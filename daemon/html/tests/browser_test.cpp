// The pages as a person sees them: written by the daemon's code, served on a
// loopback port and loaded by headless Chromium, which reports the values it
// shows and every picture that did not load.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "html/html_pages.h"
#include "html_fixture.h"

namespace {

// Loads the pages one after another in iframes: each onload handler adds one line to results and
// calls next(), so results keep the order of the pages array. A picture counts as broken unless it
// is complete with a natural width above 0. The state in the glance rows is read from the computed
// ::before content because the style sheet writes it, not the HTML, so it comes with its quotes.
// The summary replaces the text of the out element after the last page.
const char* kCheckPage = R"(<!DOCTYPE html><html><body><div id="out">PENDING</div><script>
const pages = ["ups_01.htm", "ups_02.htm", "main.htm", "param.htm", "dravel.htm"];
const results = [];
let i = 0;
function next() {
  if (i >= pages.length) { document.getElementById("out").textContent = "DONE " + results.join(" | "); return; }
  const f = document.createElement("iframe");
  f.onload = () => {
    const d = f.contentDocument;
    const imgs = Array.from(d.images);
    const broken = imgs.filter(im => !(im.complete && im.naturalWidth > 0)).map(im => im.getAttribute("src"));
    const v = d.getElementById("vin1");
    // The rows shown at a glance: name, the state as the style sheet writes it, charge.
    const w = d.defaultView;
    const glance = Array.from(d.querySelectorAll("#glance tr")).slice(1)
        .filter(r => w.getComputedStyle(r).display !== "none")
        .map(r => r.cells[0].textContent + "/" + w.getComputedStyle(r.cells[1], "::before").content + "/" +
                  r.cells[2].textContent);
    const sheet = Array.from(d.styleSheets).some(s => s.href && s.href.endsWith("style.css"));
    results.push(pages[i] + " title=" + d.title + " images=" + imgs.length + " broken=[" + broken.join(",") + "]" +
                 (v ? " vin1=" + v.textContent : "") + (glance.length ? " glance=" + glance.join(";") : "") +
                 " sheet=" + sheet);
    i++;
    next();
  };
  f.src = pages[i];
  document.body.appendChild(f);
}
window.onload = next;
</script></body></html>)";

// Returns what the command wrote to stdout, or an empty string when popen fails. The exit status
// is dropped, so callers can judge a run only by its text.
std::string RunCapture(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class Browser : public HtmlFixture {};

TEST_F(Browser, PagesShowTheirValuesWithEveryPicture) {
  // Without the browser the test fails here; it is not skipped.
  ASSERT_EQ(access("/usr/bin/chromium", X_OK), 0) << "Debian's chromium package is needed";
  // The name holds markup on purpose: written unescaped, the browser would parse <one> as an
  // element and it would be gone from the text the check page reads.
  SMDevice& a = Slot(0, "UPS <one>", 14);
  a.Data.Vin[0] = 231;
  a.BatteryPercent = 80;
  a.StatusWord = 0x0004;  // on battery
  SMDevice& b = Slot(1, "Second", 21);
  b.BatteryPercent = 100;
  // Slot 2 stays empty, so the expected glance list also shows that a gap between configured
  // devices gives no row.
  SMDevice& c = Slot(3, "Third", 21);
  c.StatusWord = 0x8004;  // lost: its old on-battery bit does not count
  // 255 stands for an unknown charge and is expected as "? %".
  c.BatteryPercent = 255;
  for (int p : {0, 1, 3, int(kPageOverview), int(kPageParameters), int(kPageMonitor)}) ASSERT_EQ(HtmlData(p), 0);
  // The check page lies beside the pages it loads, so they share one origin and its script may
  // read each iframe's contentDocument.
  dir.Write("check.html", kCheckPage);

  unsigned short port = TestPort(43);
  pid_t server = fork();
  // The child must end in exec or _exit: returning from here would run the rest of the test a
  // second time in a copy of the process.
  if (server == 0) {
    if (!freopen("/dev/null", "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(126);
    execl("/usr/bin/python3", "python3", "-m", "http.server", std::to_string(port).c_str(), "--bind",
          "127.0.0.1", "--directory", dir.path().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/check.html";
  std::string dom;
  // At most 20 tries, each after a pause of 200 ms.
  for (int attempt = 0; attempt < 20 && dom.find("DONE") == std::string::npos; ++attempt) {
    usleep(200000);  // the server may still be starting
    dom = RunCapture("/usr/bin/chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
                     "--disable-background-networking --disable-component-update --disable-sync "
                     "--user-data-dir=" + dir.path() + "chrome --virtual-time-budget=10000 --dump-dom " + url +
                     " 2>/dev/null");
  }
  // What a person sees of the overview, for a look by eye (KV_HTML_SHOT=<file.png>).
  if (const char* shot = getenv("KV_HTML_SHOT")) {
    // Runs before the server is stopped, because the browser fetches main.htm from it.
    RunCapture("/usr/bin/chromium --headless --no-sandbox --disable-gpu --no-first-run --hide-scrollbars "
               "--user-data-dir=" + dir.path() + "chrome --window-size=900,700 --virtual-time-budget=5000 "
               "--screenshot=" + std::string(shot) + " http://127.0.0.1:" + std::to_string(port) +
               "/main.htm 2>/dev/null");
  }
  // The server is stopped and reaped before the checks below, since a failing ASSERT returns at
  // once and would leave it running.
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);

  ASSERT_NE(dom.find("DONE"), std::string::npos) << dom;
  // The results are matched in the dumped HTML, where a '<' within text is written as &lt;.
  EXPECT_NE(dom.find("ups_01.htm title=UPS device images=7 broken=[] vin1=231 V"), std::string::npos) << dom;
  // Single-phase: the phase 2 and 3 rows are comments, their bars not loaded.
  EXPECT_NE(dom.find("ups_02.htm title=UPS device images=3 broken=[]"), std::string::npos) << dom;
  EXPECT_NE(dom.find("main.htm title=UPS overview images=1 broken=[]"), std::string::npos) << dom;
  EXPECT_NE(dom.find("param.htm title=UPS parameters"), std::string::npos) << dom;
  // At a glance: configured devices only, each state in words, the charge.
  EXPECT_NE(dom.find("dravel.htm title=UPS monitor images=0 broken=[] glance=UPS &lt;one&gt;/\"ON BATTERY\"/80 %;"
                     "Second/\"ON MAINS\"/100 %;Third/\"LOST\"/? % sheet=true"),
            std::string::npos)
      << dom;
  EXPECT_EQ(dom.find("sheet=false"), std::string::npos) << dom;
  // The lists of broken pictures start with a file name, so these two prefixes catch pointg.gif
  // and log2_02.png first in the list of any page, param.htm included.
  EXPECT_EQ(dom.find("broken=[p"), std::string::npos) << dom;
  EXPECT_EQ(dom.find("broken=[l"), std::string::npos) << dom;
}

}  // namespace
