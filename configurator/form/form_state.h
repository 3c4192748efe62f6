// The form's starting state, set right after setupUi by the main window (and
// by the preview tool): the main page shown before the page changes are
// animated, the main menu's captions hidden until the pointer is over their
// buttons, both overlays raised and hidden, one column per tree, the group
// event's file callout hidden and the banner of the branding.
#pragma once

class Ui_MainWindow;

void ApplyFormStartState(Ui_MainWindow &ui, bool neutralBranding);
