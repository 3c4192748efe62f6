/*
 * Checks the HTML pages by writing them into a temporary program directory and reading them back.
 * Some tests call HtmlData for a single page, which writes it at once; others go through
 * UpdateHtmlPages, which also decides whether a page is due. The inputs are globals: the INI
 * settings, the shared memory slots and header, and Now, which the tests move by hand.
 * UpdateHtmlPages keeps device data and its last update time between calls, so tests that use it
 * call ResetHtmlPages first.
 */
#include <unistd.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "html/html_pages.h"
#include "lang.h"
#include "html_fixture.h"

namespace {

// Returns the text from the tag with this id up to the next '<'. The id must be the last attribute
// of its tag, as the pattern expects "> right after it. An unescaped '<' in a value would cut the
// result short, so a comparison with the escaped text fails then. A missing id yields a text
// naming it, which shows up in the failure message.
std::string Between(const std::string& page, const std::string& id) {
  std::smatch m;
  std::regex re("id=\"" + id + "\">([^<]*)<");
  return std::regex_search(page, m, re) ? m[1].str() : "<missing " + id + ">";
}

class HtmlPages : public HtmlFixture {};

TEST_F(HtmlPages, PercentAndBatteryColour) {
  // (20 - 150) * 100 / 150 is negative and is raised to 1; the next line gives exactly 100, and 55
  // * 100 / 110 gives 50.
  EXPECT_EQ(Percent(20, 150, 150), 1);
  EXPECT_EQ(Percent(300, 150, 150), 100);
  EXPECT_EQ(Percent(55, 0, 110), 50);
  EXPECT_EQ(Percent(5, 0, 0), 1);
  SMDevice& s = Slot(0, "A", 14);
  // Pairs on both sides of each limit: up to 30 minutes is red, 31 to 120 yellow, and 121 or more
  // green.
  struct { uint16_t minutes; const char* colour; } cases[] = {{120, "FFFF00"}, {121, "00FF00"}, {30, "FF000F"}, {31, "FFFF00"}};
  for (auto c : cases) {
    s.BatteryMinutes = c.minutes;
    EXPECT_EQ(HtmlPageValue(0, 45), c.colour) << c.minutes;
  }
}

TEST_F(HtmlPages, DevicePagesByFamily) {
  SMDevice& ups = Slot(0, "UPS <b>A</b>", 14);
  ups.Data.Vin[0] = 231;
  ups.Data.Vin[1] = 229;
  ups.Data.Load[2] = 55;
  ups.Data.Fout = 500;
  ups.BatteryPercent = 97;
  // 0xFFFF means the time is not known; the page shows "? min" for it.
  ups.BatteryMinutes = 0xFFFF;
  ups.StatusWord = 0x1004;  // on battery and bit 12
  ups.CS = 0;
  StoreField(ups.CommText, sizeof ups.CommText, "OK");
  StoreField(ups.StatusText, sizeof ups.StatusText, "On battery & <low>");
  StoreField(INI.Ups[0].Port, sizeof INI.Ups[0].Port, "/dev/ttyS0");
  SMDevice& single = Slot(1, "Single", 21);
  // Only the two characters are copied, without a terminating zero.
  memcpy(single.Data.GiChars, "13", 2);  // single-phase input
  Slot(2, "Modular", 24, 3);
  StoreField(SM_DEV[2]->AddressText, sizeof SM_DEV[2]->AddressText, "10.0.0.9");
  SM_DEV[2]->RemoteDevice = 4;
  Slot(3, "Switch", 30);
  Slot(4, "Multi", 31);

  // Page 5 belongs to an empty slot. It still succeeds and writes ups_06.htm, which says that no
  // device is configured.
  for (int p = 0; p <= 5; ++p) EXPECT_EQ(HtmlData(p), 0) << p;
  std::string a = dir.Read("ups_01.htm");
  EXPECT_EQ(Between(a, "name"), "UPS &lt;b&gt;A&lt;/b&gt;");
  EXPECT_EQ(Between(a, "status"), "On battery &amp; &lt;low&gt;");
  EXPECT_EQ(Between(a, "connection"), "L,/dev/ttyS0");
  EXPECT_EQ(Between(a, "vin1"), "231 V");
  EXPECT_EQ(Between(a, "vin2"), "229 V");  // three-phase: shown
  EXPECT_EQ(Between(a, "load3"), "55 %");
  EXPECT_EQ(Between(a, "capacity"), "97 %");
  EXPECT_EQ(Between(a, "battime"), "? min");
  // Frequencies are held in tenths of a hertz, so 500 reads 50.0.
  EXPECT_EQ(Between(a, "fout"), "50.0 Hz");
  EXPECT_EQ(Between(a, "comm"), "[0] OK []");
  // Both bits are set in 0x1004, yet their colours differ: the colour depends on which bit it is,
  // not just on its being set.
  EXPECT_NE(a.find("bgcolor=\"#FF000F\">On battery"), std::string::npos);
  EXPECT_NE(a.find("bgcolor=\"#00FF00\">Bit 12"), std::string::npos);
  // A '$' left over would mean a placeholder that got no value.
  EXPECT_EQ(a.find('$'), std::string::npos);

  // Single-phase and the other families: the phase 2 and 3 rows become comments.
  for (const char* page : {"ups_02.htm", "ups_03.htm", "ups_04.htm", "ups_05.htm"}) {
    std::string p = dir.Read(page);
    EXPECT_NE(p.find("<!--\n<tr><td>Input L2"), std::string::npos) << page;
  }
  // Connection kind 3 shows the address and the remote device number, where kind 0 shows the local
  // port.
  EXPECT_EQ(Between(dir.Read("ups_03.htm"), "connection"), "T,10.0.0.9,4");
  EXPECT_NE(dir.Read("ups_06.htm").find("No device is configured"), std::string::npos);

  EXPECT_EQ(HtmlData(kPageOverview), 0);
  std::string main = dir.Read("main.htm");
  EXPECT_NE(main.find("<a href=\"ups_01.htm\">UPS &lt;b&gt;A&lt;/b&gt;</a>"), std::string::npos);
  EXPECT_NE(main.find("<a href=\"undef.htm\">Undefined</a>"), std::string::npos);
  EXPECT_NE(main.find("<img src=\"log2_02.png\""), std::string::npos);
  EXPECT_EQ(HtmlData(kPageParameters), 0);
  EXPECT_NE(dir.Read("param.htm").find("<td>On battery &amp; &lt;low&gt;</td>"), std::string::npos);
}

TEST_F(HtmlPages, ExtraPlaceholdersAndMissingTemplate) {
  Slot(0, "A", 14);
  // 60 placeholders ask for values 0 to 59. The sequence ends with value 57, whose last character
  // is the ']' expected below.
  dir.Write("html/upsdef.htm", std::string(60, '$'));
  EXPECT_EQ(HtmlData(0), 0);
  std::string p = dir.Read("ups_01.htm");
  EXPECT_EQ(p.substr(p.size() - 3), "]??");  // values 58 and 59 are past the sequence
  unlink(dir.file("html/maindef.htm").c_str());
  EXPECT_EQ(HtmlData(kPageOverview), -1);
  EXPECT_EQ(HtmlData(99), -1);
}

TEST_F(HtmlPages, OutputFolderAndStaticFiles) {
  Slot(0, "A", 14);
  mkdir(dir.file("www").c_str(), 0755);
  // The pages must still land inside www, so the missing separator has to be added when the path
  // is built.
  StoreField(INI.Network.HTTPPath, sizeof INI.Network.HTTPPath, dir.file("www").c_str());  // no trailing '/'
  unlink(dir.file("html/pointg.gif").c_str());  // a missing source
  // Writing a single device page also brings the static files into the output folder.
  EXPECT_EQ(HtmlData(0), 0);
  EXPECT_TRUE(dir.Exists("www/ups_01.htm"));
  EXPECT_TRUE(dir.Exists("www/log2_02.png"));
  EXPECT_TRUE(dir.Exists("www/undef.htm"));
  EXPECT_FALSE(dir.Exists("www/pointg.gif"));  // no empty file left behind
  EXPECT_EQ(dir.Read("www/log2_02.png"), dir.Read("html/log2_02.png"));
}

// Whoever owns the pages folder may plant links where pages and static files
// go: a page pass leaves every link target as it was and puts regular files
// in their place.
TEST_F(HtmlPages, LinksInThePagesFolderAreReplacedNotFollowed) {
  Slot(0, "A", 14);
  ResetHtmlPages();
  INI.Network.HTTP = 1;
  mkdir(dir.file("www").c_str(), 0755);
  StoreField(INI.Network.HTTPPath, sizeof INI.Network.HTTPPath, dir.file("www/").c_str());
  dir.Write("secret", "root only\n");
  for (const char* page : {"ups_01.htm", "main.htm", "pointg.gif"}) {
    // The target exists here, so a write that followed the link would change the text of secret.
    // The three names cover a device page, the overview and a copied static file.
    ASSERT_EQ(symlink(dir.file("secret").c_str(), dir.file(std::string("www/") + page).c_str()), 0);
  }
  UpdateHtmlPages();
  EXPECT_EQ(dir.Read("secret"), "root only\n");
  for (const char* page : {"ups_01.htm", "main.htm", "pointg.gif"}) {
    struct stat st {};
    // lstat looks at the entry itself; stat would follow a link and report a regular file even if
    // the link were still there.
    ASSERT_EQ(lstat(dir.file(std::string("www/") + page).c_str(), &st), 0) << page;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << page;
  }

  // Dangling links: no file appears where they point.
  for (const char* page : {"ups_01.htm", "main.htm", "pointg.gif"}) {
    const std::string at = dir.file(std::string("www/") + page);
    unlink(at.c_str());
    // Opening such a link for writing would create its target, which is why the made- names are
    // checked afterwards.
    ASSERT_EQ(symlink(dir.file(std::string("made-") + page).c_str(), at.c_str()), 0);
  }
  // Neither Now nor the device data has changed since the first pass, so without this reset the
  // second pass would write nothing.
  ResetHtmlPages();
  UpdateHtmlPages();
  for (const char* page : {"ups_01.htm", "main.htm", "pointg.gif"}) {
    EXPECT_FALSE(dir.Exists(std::string("made-") + page)) << page;
    struct stat st {};
    ASSERT_EQ(lstat(dir.file(std::string("www/") + page).c_str(), &st), 0) << page;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << page;
  }
}

TEST_F(HtmlPages, RewrittenOnlyOnChangeAtMostEveryFiveSeconds) {
  ResetHtmlPages();
  INI.Network.HTTP = 0;
  EXPECT_EQ(UpdateHtmlPages(), 1);
  INI.Network.HTTP = 1;
  SMDevice& a = Slot(0, "A", 14);
  Slot(1, "B", 14);
  EXPECT_EQ(UpdateHtmlPages(), 0);  // first update: every page
  for (const char* f : {"ups_01.htm", "ups_02.htm", "main.htm", "param.htm", "dravel.htm"}) {
    EXPECT_TRUE(dir.Exists(f)) << f;
    unlink(dir.file(f).c_str());
  }
  // 10 s is past the 5 s limit, so only the unchanged data can hold the pages back.
  Now += 10;
  UpdateHtmlPages();  // nothing changed
  EXPECT_FALSE(dir.Exists("ups_01.htm"));
  EXPECT_FALSE(dir.Exists("main.htm"));
  a.Data.Vin[0] = 230;
  // Now is 1014, already 14 s after the pages were written but only 4 s after the previous pass.
  // The limit therefore counts from the last pass that was let through, even one that wrote
  // nothing; at 1015 the next is due.
  Now += 4;
  UpdateHtmlPages();  // too soon
  EXPECT_FALSE(dir.Exists("ups_01.htm"));
  Now += 1;
  UpdateHtmlPages();
  EXPECT_TRUE(dir.Exists("ups_01.htm"));
  // Only the changed device gets its own page rewritten, while the overview, which covers all
  // devices, is written again too.
  EXPECT_FALSE(dir.Exists("ups_02.htm"));
  EXPECT_TRUE(dir.Exists("main.htm"));

  // A shutdown procedure that starts changes every page: each status says so,
  // and its end changes them back.
  dir.CopyLanguage();
  ASSERT_EQ(AllocLanguageStrings(), 0);
  ASSERT_EQ(LoadLanguageStrings(kLangDaemon, 0), 0);
  StoreField(a.StatusText, sizeof a.StatusText, "Normal operation");
  const std::string shown = "Normal operation - System shutdown procedure started";
  // The first round clears Running to start the procedure, the second sets it again. The pages are
  // deleted before each round, so finding them proves a new write.
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "after the procedure" : "during the procedure");
    for (const char* f : {"ups_01.htm", "ups_02.htm", "main.htm", "param.htm", "dravel.htm"}) unlink(dir.file(f).c_str());
    SMHeader->Running = running ? 1 : 0;
    Now += 5;
    UpdateHtmlPages();
    for (const char* f : {"ups_01.htm", "ups_02.htm", "param.htm", "dravel.htm"}) EXPECT_TRUE(dir.Exists(f)) << f;
    // Works both ways: the text must be there while the procedure runs and gone after it.
    EXPECT_EQ(dir.Read("ups_01.htm").find(shown) != std::string::npos, !running);
    EXPECT_EQ(dir.Read("param.htm").find(shown) != std::string::npos, !running);
  }
  FreeLanguageStrings();
}

// A folder the pages need that is missing is one event-log line, not one per
// pass, and no page is claimed as written; once it is there, every page is.
TEST_F(HtmlPages, MissingFolderIsLoggedOnce) {
  ASSERT_TRUE(LoadShippedTexts(dir, kLangDaemon, 0));
  ResetHtmlPages();
  INI.Network.HTTP = 1;
  SMHeader->EventLogOn = 1;
  INI.System.EventLog = 2;
  Slot(0, "A", 14);
  StoreField(INI.Network.HTTPPath, sizeof INI.Network.HTTPPath, dir.file("www/").c_str());
  // The step of 5 s makes every pass due, so the single log line is not just the effect of the
  // time limit.
  for (int pass = 0; pass < 3; ++pass, Now += 5) UpdateHtmlPages();
  const std::string log = dir.Read("event.log");
  const std::string line = "Cannot use the HTML folder " + dir.file("www/") + ": No such file or directory";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  // The first and last match are at the same place only when the line occurs once.
  EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once";
  mkdir(dir.file("www").c_str(), 0755);
  // Now was moved on after the last pass of the loop, so this pass is due without another step.
  UpdateHtmlPages();
  for (const char* f : {"ups_01.htm", "main.htm", "param.htm", "dravel.htm", "style.css"})
    EXPECT_TRUE(dir.Exists(std::string("www/") + f)) << f;
  INI.Network.HTTPPath[0] = '\0';
}

// Root copies nothing from the template folder that others could change: a
// link at a template or picture (to a file only root may read), or one that
// others may write, is neither copied nor used, and the event log says why,
// once; the proper template is used again once it is back.
TEST_F(HtmlPages, TemplatesOthersCouldChangeAreNotCopied) {
  dir.CopyLanguage();
  ASSERT_EQ(AllocLanguageStrings(), 0);
  ASSERT_EQ(LoadLanguageStrings(kLangDaemon, 0), 0);
  ResetHtmlPages();
  INI.Network.HTTP = 1;
  SMHeader->EventLogOn = 1;
  INI.System.EventLog = 2;
  SMDevice& a = Slot(0, "A", 14);
  dir.Write("shadow", "root:secret-hash:\n");
  chmod(dir.file("shadow").c_str(), 0600);
  // Kept so that the proper template can be put back at the end.
  const std::string proper = dir.Read("html/dravdef.htm");
  unlink(dir.file("html/dravdef.htm").c_str());
  ASSERT_EQ(symlink(dir.file("shadow").c_str(), dir.file("html/dravdef.htm").c_str()), 0);
  unlink(dir.file("html/log2_02.png").c_str());
  ASSERT_EQ(symlink(dir.file("shadow").c_str(), dir.file("html/log2_02.png").c_str()), 0);
  // 0664 lets the group write: this file is a regular one and is refused for its mode alone.
  chmod(dir.file("html/maindef.htm").c_str(), 0664);
  for (int pass = 0; pass < 2; ++pass, Now += 5) {
    // 200 and then 201: without a change in the data the second pass would not try the templates
    // again, and logging once would prove nothing.
    a.Data.Vin[0] = static_cast<uint16_t>(200 + pass);  // every page is due again
    UpdateHtmlPages();
  }
  EXPECT_FALSE(dir.Exists("dravel.htm"));
  EXPECT_FALSE(dir.Exists("log2_02.png"));
  EXPECT_FALSE(dir.Exists("main.htm"));
  // One refused template does not keep the other pages from being written.
  EXPECT_TRUE(dir.Exists("param.htm"));
  const std::string log = dir.Read("event.log");
  // The reason is logged with the path, but nothing of the file the link points to.
  EXPECT_EQ(log.find("secret-hash"), std::string::npos);
  // Text 247 is expected for the two links and text 248 for the file that others may write.
  for (const auto& [text, file] : std::vector<std::pair<int, std::string>>{
           {247, "html/dravdef.htm"}, {247, "html/log2_02.png"}, {248, "html/maindef.htm"}}) {
    const std::string line = std::string(LangText(text)) + " " + dir.file(file);
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once: " << line;
  }
  // The link goes first, so that the proper text becomes a regular file at this path.
  unlink(dir.file("html/dravdef.htm").c_str());
  dir.Write("html/dravdef.htm", proper);
  a.Data.Vin[0] = 230;
  UpdateHtmlPages();
  EXPECT_TRUE(dir.Exists("dravel.htm"));
  FreeLanguageStrings();
}

}  // namespace
