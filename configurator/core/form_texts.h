// The language texts of the configurator's form: which widget takes which
// text, the fixed lists of its combo boxes, its tool tips and its title line.
// The window applies them by object name; the widget's class (label, group
// box, radio button) says whether a text becomes its text or its title.
#pragma once
#include <string>
#include <vector>

#include "branding.h"  // NeutralBranding() chooses the title line

struct CaptionText {
  const char* widget;
  int text;
  int secondText;  // joined to the first by one blank; -1 for none
};
extern const CaptionText kCaptionTexts[];
extern const int kCaptionTextCount;
// The caption of a row, in the language loaded.
std::string CaptionString(const CaptionText& caption);

struct ToolTipText {
  const char* widget;
  int text;
};
extern const ToolTipText kToolTipTexts[];
extern const int kToolTipTextCount;

// The combo boxes whose entries are a fixed list, refilled on every application.
std::vector<std::string> FixedComboNames();
// The entries of one of them, in order (the pages read and set them by index);
// empty for any other combo.
std::vector<std::string> FixedComboEntries(const char* combo);
// The group-event combos: texts 79 to 100, then 303 and 304 (24 entries).
std::vector<std::string> EventComboEntries();
// The quantifier combos: texts 171 to 174.
std::vector<std::string> PriorityComboEntries();

// The callout frames that every application hides.
extern const char* const kCalloutFrames[];
extern const int kCalloutFrameCount;

// The caption labels no wording fits in every language: drawn elided, with
// the whole text as tool tip.
extern const char* const kElidedCaptions[];
extern const int kElidedCaptionCount;

// The licence tool box shows page 0 with this title.
constexpr int kLicencePageTitle = 482;
// "Version 6.1.2" in the language shown (text 627, "Version %s").
constexpr int kVersionLineText = 627;
std::string VersionLine();

// The status bar's title line: "DRAVEL" (neutral branding) or the maker's
// family name with a superscript three, a blank, and text 0.
std::string TitleLine(bool neutralBranding);

// Every language text number the form texts above use, for checks.
std::vector<int> FormTextNumbers();
