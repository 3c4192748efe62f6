// The viewer started in a configured language other than English, with the
// shipped language file: captions, tool tips, the title and a message reach
// the window in Chinese characters, while the device rows' labels keep to
// Latin-1 and show '?' for them.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBox>

#include "item_list_custom.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "window_fixture.h"

namespace {

constexpr int kChinese = 6;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST_F(WindowTest, ChineseTextsReachTheWindowWhileRowLabelsStayLatin1) {
  port = TestPort(62);
  WriteLabFiles(vdir, port);
  std::string ini = vdir.Read("dravel.ini");
  ini.replace(ini.find("Language=0"), 10, "Language=" + std::to_string(kChinese));
  vdir.Write("dravel.ini", ini);
  vdir.CopyLanguage(kChinese);
  ASSERT_EQ(StartViewer(vdir, {}, false), 0);  // no daemon: the viewer makes the segment
  MainWindow& w = OpenWindow();

  const struct {
    const char* what;
    QString shown, expected;
  } texts[] = {
      {"title", w.ui->labelTitle->text(), U("DRAVEL UPS 监控")},
      {"local list", w.ui->toolBoxLocal->itemText(0), U("本地")},
      {"remote list", w.ui->toolBoxRemote->itemText(0), U("远程")},
      {"browse tool tip", w.ui->buttonBrowse->toolTip(), U("搜索网络")},
      {"UDP password caption", w.ui->labelInsertUDPPassword->text(), U("UDP 密码")},
      {"battery caption", w.ui->labelDetailStatebat->text(), U("电池")},
  };
  for (const auto& t : texts) EXPECT_EQ(t.shown, t.expected) << t.what;

  // Row labels pass through Latin-1: the entry keeps the Chinese texts, the
  // label shows one '?' for each of their characters.
  itemListCustom* system = Row(w.ui->listWidgetLocal, 0);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->entry.property, U("网络 - 本地"));
  EXPECT_EQ(system->labelPropertyDevice->text(), "?? - ??");
  EXPECT_EQ(system->labelNameDevice->text(), "Modular-1");

  // The daemon does not run: a click on a row tells so in Chinese.
  ClickRow(w.ui->listWidgetLocal, 1);
  ASSERT_TRUE(w.ui->widgetMessageError->isVisible());
  EXPECT_EQ(w.ui->labelMessageError->text(), U("此计算机上未运行 UPS 监控守护进程：无法显示本地设备。"));
  EXPECT_EQ(w.ui->buttonConfirm->text(), U("关闭"));
  SaveShot("viewer_chinese.png");
}

}  // namespace
