/*
 * Builds message panels from language text numbers; Caption turns kHiddenButton into an empty
 * string before LangText could be asked for text -1.
 */
#include "panel_texts.h"

#include "lang.h"
#include "text_numbers.h"

namespace {

std::string Caption(int text) { return text == kHiddenButton ? std::string() : std::string(LangText(text)); }

}  // namespace

PanelTexts PanelOfTexts(int message, int abortCaption, int confirmCaption, int closeCaption) {
  return PanelTexts{LangText(message), Caption(abortCaption), Caption(confirmCaption), Caption(closeCaption)};
}

PanelTexts NoticePanel(int message) { return PanelOfTexts(message, kHiddenButton, kTextOk, kHiddenButton); }
