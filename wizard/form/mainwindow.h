// The wizard's only window: four pages in a turning stack, each left through
// its checks, a message panel for every notice and question.
#pragma once
#include <QMainWindow>

#include <memory>
#include <string>

#include "wizard_core.h"

class NameFit;
class QAbstractButton;
class QCloseEvent;
class QFrame;
class Ui_MainWindow;
class TranspButton;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget *parent = nullptr);
  ~MainWindow() override;

  void showMessage(const QString &text, const QString &abortCaption, const QString &confirmCaption,
                   const QString &closeCaption);
  void setTexts();
  void loadSettings();
  Ui_MainWindow *form() const { return ui; }

 private slots:
  void buttonAbortClicked();
  void buttonCloseClicked();
  void buttonConfirmClicked();
  void buttonItalyClicked();
  void buttonGreatBritainClicked();
  void buttonGermanyClicked();
  void buttonFranceClicked();
  void buttonRussiaClicked();
  void buttonChinaClicked();
  void buttonSpainClicked();
  void buttonPortugalClicked();
  void buttonCoreaClicked();
  void buttonCatalunyaClicked();
  void buttonBrazilClicked();
  void buttonPolandClicked();
  void buttonCancel_1Clicked();
  void buttonNext_1Clicked();
  void buttonSetup_1Clicked();
  void comboboxSerialPortChanged(int);
  void radioButtonLocalClicked();
  void radioButtonRemoteClicked();
  void buttonCancel_2Clicked();
  void buttonNext_2Clicked();
  void buttonPrevious_2Clicked();
  void switchShutdownAfterAcFailToggle(bool);
  void switchShutdownAutonomyToggle(bool);
  void switchShutdownUPSToggle(bool);
  void buttonCancel_3Clicked();
  void buttonNext_3Clicked();
  void buttonPrevious_3Clicked();
  void buttonCancel_4Clicked();
  void buttonPrevious_4Clicked();
  void buttonSetup_4Clicked();
  void buttonSaveClicked();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // A close from the window manager with unsaved entries asks the save question.
  void closeEvent(QCloseEvent *event) override;

 private:
  void languageClicked(int language);
  void setUpLanguageKeys();
  QAbstractButton *languageFlag(int language) const;
  void placeHighlight(int language);
  void askLeave();
  void startConfigurator();
  void askSave(int question, bool thenConfigurator);
  void setupClicked();
  void finish();
  void notice(int text);
  void updateConnectionWidgets();
  void updateShutdownWidgets(int which);
  // Check and store a page into INI1, then go to page (go) or stay silent
  // (!go: no notice); false when a check refused it.
  bool storeUpsPage(int page, bool go = true);
  bool storeShutdownPage(int page, bool go = true);
  bool takePageOnShow();
  // The text the page on show refuses its entries with: 0 when it takes them
  // or holds none of the user's (a page left as it was filled).
  int pageOnShowRefusal();
  bool upsPageAsFilled() const;
  bool shutdownPageAsFilled() const;
  UpsPage upsEntries() const;
  ShutdownPage shutdownEntries() const;
  void showScriptNote();

  Ui_MainWindow *ui;
  int confirmStep;
  bool configuratorAfterSave = false;  // the save question came from the configurator button
  bool leaving = false;                // the wizard ends: the close goes through
  ShutdownPage shutdownShown;  // the shutdown page as filled or last stored: checks judge changes
  UpsPage upsShown;            // the UPS page as filled or last stored
  std::string storedModel;  // the stored Type offered after the five models, or ""
  QFrame *focusMarker = nullptr;  // drawn around the language flag that has the focus
  std::unique_ptr<NameFit> nameFit;  // the UPS name kept to what the suite keeps, and its counter

};
