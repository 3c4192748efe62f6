// What the message panel shows: a message and the captions of its three
// buttons (abort, confirm, close); an empty caption hides its button.
#pragma once
#include <string>

struct PanelTexts {
  std::string message;
  std::string abortCaption;
  std::string confirmCaption;
  std::string closeCaption;
};

// Language text numbers; kHiddenButton for a button that is not shown.
constexpr int kHiddenButton = -1;
PanelTexts PanelOfTexts(int message, int abortCaption, int confirmCaption, int closeCaption);

// The common notice: the message and one button, confirm captioned text 236.
PanelTexts NoticePanel(int message);
