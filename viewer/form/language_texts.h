// The main window's texts in the user's language: captions, tool tips, the
// log tables' headers, and the top-bar title in the program's branding. The
// language texts are loaded once at start-up, before the window is built.
#pragma once

#include "branding.h"

#include <QString>
#include <QStringList>

#include <vector>

class QMainWindow;
class Ui_MainWindow;

enum LanguageTextTarget { kCaption, kToolTip, kTitle, kItemText };

// One property of one widget and the number of the text it shows.
struct LanguageTextRow {
  const char *widget;
  LanguageTextTarget target;
  int text;
};

// Text n decoded as UTF-8 (a malformed byte shows as the replacement character).
QString LanguageText(int n);

// The top-bar title: the brand word ("DRAVEL", or the maker's with a
// superscript three), a blank and text0, cut to 199 characters.
QString ComposeTitle(bool neutralBranding, const char *text0);

// Puts every language text on the form; returns the widgets it could not
// reach (none once every page is built).
QStringList ApplyLanguageTexts(QMainWindow *window, Ui_MainWindow &ui, bool neutralBranding);

const LanguageTextRow *LanguageTextRows(int *count);
// Every text number the window uses, for checks of the language files.
std::vector<int> LanguageTextNumbers();
