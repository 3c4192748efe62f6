// The form's starting state, set right after setupUi by the main window (and
// by the preview tool): overlays raised and hidden, frames hidden, stack
// animations, the selection page, the banner pictures of the branding.
#pragma once

class Ui_MainWindow;

void ApplyFormStartState(Ui_MainWindow &ui, bool neutralBranding);
