// The form's starting state, set right after setupUi by the main window (and
// by the preview tool): overlays raised and hidden, the selection page, the
// banner pictures of the branding, display-only switches.
#pragma once

class QAbstractButton;
class QWidget;
class Ui_MainWindow;

void ApplyFormStartState(Ui_MainWindow &ui, bool neutralBranding);

// Switches and symbols that only show a state (the transfer switch's switch
// symbols, the sensor switches) ignore the mouse and the keyboard: a click
// would otherwise flip what they show with nothing behind it. Widgets of the
// list that the form does not have are skipped.
void MakeDisplayOnly(QWidget *root);

// Unchecks a tab of an auto-exclusive set: Qt ignores unchecking the checked
// button of such a set, so auto-exclusive is off around the uncheck.
void UncheckTab(QAbstractButton *tab);
