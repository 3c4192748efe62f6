// The viewer started in a configured language other than English, with the
// shipped language file: captions, tool tips, the title and a message reach
// the window in Chinese characters, and device names of any script show
// whole in the rows and lists.
#include <cstring>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBox>

#include "item_list_custom.h"
#include "lang.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "window_fixture.h"

namespace {

constexpr int kChinese = 6, kGerman = 2;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

const char* const kNames[] = {"Café UPS", "ИБП-1", "机房UPS"};

class LanguageWindow : public WindowTest {
 protected:
  // The viewer in language n, its first three devices named in three scripts.
  MainWindow& OpenWithNames(unsigned salt, int n) {
    port = TestPort(salt);
    WriteLabFiles(vdir, port);
    std::string ini = vdir.Read("dravel.ini");
    ini.replace(ini.find("Language=0"), 10, "Language=" + std::to_string(n));
    for (const auto& [from, to] : {std::make_pair("Line-PLOXA", kNames[0]), std::make_pair("Line-VARKO", kNames[1]),
                                   std::make_pair("\"Switch\"", "\"机房UPS\"")})
      ini.replace(ini.find(from), strlen(from), to);
    vdir.Write("dravel.ini", ini);
    vdir.CopyLanguage(n);
    EXPECT_EQ(StartViewer(vdir, {}, false), 0);  // no daemon: the viewer makes the segment
    return OpenWindow();
  }

  // Each name whole in its row and in the data-log page's list; the row's
  // connection line in the language, cut with "…" where the row ends and
  // whole as the tool-tip.
  void ExpectNamesWhole(MainWindow& w, const std::string& shots) {
    QListWidget* local = w.ui->listWidgetLocal;
    for (const char* name : kNames) {
      SCOPED_TRACE(name);
      itemListCustom* row = nullptr;
      for (int i = 0; i < local->count(); ++i)
        if (Row(local, i) != nullptr && Row(local, i)->entry.name == U(name)) row = Row(local, i);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->labelNameDevice->text(), U(name));
      const QString property = row->entry.property;
      EXPECT_TRUE(property.startsWith(QString::fromUtf8(LangText(199)))) << property.toStdString();
      EXPECT_FALSE(property.contains('?')) << property.toStdString();
      const QString shown = row->labelPropertyDevice->text();
      if (shown != property) {
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(property.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_EQ(row->labelPropertyDevice->toolTip(), property);
      }
    }
    w.buttonDataLogNoSelectClicked();
    QStringList entries;
    for (int i = 0; i < w.ui->comboBoxDatalogSelectedDevice->count(); ++i)
      entries << w.ui->comboBoxDatalogSelectedDevice->itemText(i);
    EXPECT_TRUE(entries.contains(U("01 - Café UPS"))) << entries.join('|').toStdString();
    EXPECT_TRUE(entries.contains(U("02 - ИБП-1")));
    EXPECT_TRUE(entries.contains(U("03 - 机房UPS")));
    SaveShot((shots + "_datalog.png").c_str());
    w.buttonDatalogReturnClicked();
    SaveShot((shots + "_names.png").c_str());
  }

  // A device number that is not one: the panel's message in the language.
  void ExpectDirectIpMessage(MainWindow& w, const QString& message, const std::string& shots) {
    w.buttonDirectIpNoSelectClicked();
    w.ui->lineEditInsertIpAddress->setText("127.0.0.2");
    w.ui->lineEditInsertIpDevice->setText("12abc");
    w.buttonInsertDirectIpClicked();
    EXPECT_EQ(w.ui->labelMessageError->text(), message);
    SaveShot((shots + "_direct_ip.png").c_str());
    w.ui->buttonConfirm->click();
    w.ui->widgetInsertIpAddress->hide();
  }
};

TEST_F(LanguageWindow, ChineseTextsAndNamesOfAnyScriptReachTheWindowWhole) {
  MainWindow& w = OpenWithNames(62, kChinese);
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

  // Row labels show the language's texts and the names whole.
  itemListCustom* system = Row(w.ui->listWidgetLocal, 0);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->entry.property, U("网络 - 本地"));
  EXPECT_EQ(system->labelPropertyDevice->text(), U("网络 - 本地"));
  EXPECT_EQ(system->labelNameDevice->text(), "Modular-1");
  ExpectNamesWhole(w, "viewer_chinese");
  ExpectDirectIpMessage(w, U("请输入 1 到 65535 之间的设备编号。"), "viewer_chinese");
  // The daemon does not run: a click on a row tells so in Chinese.
  ClickRow(w.ui->listWidgetLocal, 1);
  ASSERT_TRUE(w.ui->widgetMessageError->isVisible());
  EXPECT_EQ(w.ui->labelMessageError->text(), U("此计算机上未运行 UPS 监控守护进程：无法显示本地设备。"));
  EXPECT_EQ(w.ui->buttonConfirm->text(), U("关闭"));
  SaveShot("viewer_chinese.png");
}

TEST_F(LanguageWindow, GermanRowsKeepNamesAndTheirConnectionLine) {
  MainWindow& w = OpenWithNames(65, kGerman);
  EXPECT_EQ(w.ui->toolBoxLocal->itemText(0), "Lokal");
  ExpectNamesWhole(w, "viewer_german");
  ExpectDirectIpMessage(w, U("Geben Sie eine Gerätenummer von 1 bis 65535 ein."), "viewer_german");
}

}  // namespace
