// Language texts of the wizard's section [Quorvell] that the program shows.
// Every number the wizard uses is named here and listed in kWizardTexts, so a
// test can hold the English section against it.
#pragma once

enum WizardText : int {
  kTextTitle = 0,
  kTextWelcome1 = 1,
  kTextWelcome2 = 2,
  kTextIntro1 = 3,
  kTextIntro2 = 4,
  kTextFeatures = 5,
  kTextFeature1 = 6,
  kTextFeature2 = 7,
  kTextLanguageBox = 9,
  kTextConfirm = 11,
  kTextAbort = 12,
  kTextOk = 13,
  kTextUpsHeading = 14,
  kTextUpsBox = 15,
  kTextUpsName = 16,
  kTextUpsModel = 17,
  kTextConnectionBox = 18,
  kTextLocal = 19,
  kTextRemote = 20,
  kTextShutdownHeading = 21,
  kTextSystemShutdownBox = 22,
  kTextAfterAcFail = 23,
  kTextAutonomy = 24,
  kTextUpsShutdownBox = 25,
  kTextUpsShutdownEnabled = 26,
  kTextUpsShutdownDelay = 27,
  kTextDoneHeading = 28,
  kTextCongratulations = 29,
  kTextClosing1 = 30,
  kTextClosing2 = 31,
  kTextAccessDenied = 34,
  kTextNoName = 36,
  kTextNoModel = 37,
  kTextNoPort = 38,
  kTextNoAddress = 39,
  kTextBadAcFailDelay = 40,
  kTextBadAutonomy = 41,
  kTextBadUpsDelay = 69,  // from 1: a delay of 0 sends no UPS-off
  kTextUsbNeedsVarko = 43,
  kTextUpsDelayOverAutonomy = 44,
  kTextSaveQuestion = 45,
  kTextSaveFailed = 46,
  kTextSaved = 49,
  kTextDontSave = 51,
  kTextLanguageFailed = 59,
  kTextLeaveQuestion = 60,
  kTextSetupName = 61,
  kTipSave = 62,
  kTipCancel = 63,
  kTipPrevious = 64,
  kTipNext = 65,
  kTipSetup = 66,
  kTextNoConfigurator = 67,
  kTextBackToPage = 68,  // a question's button that returns to the page
  kTextSaveBeforeConfigurator = 70,
  kTextPortOther = 75,   // the port list's last entry: a port typed in
  kTextTypedPort = 76,   // the label of the typed port
  kTextNewUpsName = 77,  // the name offered for a new UPS
  kTextWithError = 78,   // "%s [Error: %u]"
  // The last page's line on the shutdown script: ready, missing, cannot be
  // started (with the reason), and the reasons.
  kTextScriptReady = 79,
  kTextScriptMissing = 80,
  kTextScriptCannotStart = 81,
  kTextScriptEmpty = 82,
  kTextScriptCrLine = 83,
  kTextScriptInterpreter = 84,
  kTextScriptFormat = 85,
  kTextVersion = 129,    // "Version %s"
  kTextNameLimit = 94,   // what the name keeps: "... at most %s bytes ..."
  kTextNameBytes = 95,   // the name's counter: "%s/%s bytes"
  kTextFileChangedOnDisk = 114,  // "%s was changed by another program ...": the save question's warning
};

constexpr WizardText kWizardTexts[] = {
    kTextTitle, kTextWelcome1, kTextWelcome2, kTextIntro1, kTextIntro2, kTextFeatures, kTextFeature1,
    kTextFeature2, kTextLanguageBox, kTextConfirm, kTextAbort, kTextOk, kTextUpsHeading, kTextUpsBox,
    kTextUpsName, kTextUpsModel, kTextConnectionBox, kTextLocal, kTextRemote, kTextShutdownHeading,
    kTextSystemShutdownBox, kTextAfterAcFail, kTextAutonomy, kTextUpsShutdownBox, kTextUpsShutdownEnabled,
    kTextUpsShutdownDelay, kTextDoneHeading, kTextCongratulations, kTextClosing1, kTextClosing2,
    kTextAccessDenied, kTextNoName, kTextNoModel, kTextNoPort, kTextNoAddress, kTextBadAcFailDelay,
    kTextBadAutonomy, kTextBadUpsDelay, kTextUsbNeedsVarko, kTextUpsDelayOverAutonomy, kTextSaveQuestion,
    kTextSaveFailed, kTextSaved, kTextDontSave, kTextLanguageFailed, kTextLeaveQuestion, kTextSetupName,
    kTipSave, kTipCancel, kTipPrevious, kTipNext, kTipSetup, kTextNoConfigurator, kTextBackToPage,
    kTextSaveBeforeConfigurator,
    kTextPortOther, kTextTypedPort, kTextNewUpsName, kTextWithError,
    kTextScriptReady, kTextScriptMissing, kTextScriptCannotStart, kTextScriptEmpty, kTextScriptCrLine,
    kTextScriptInterpreter, kTextScriptFormat, kTextVersion, kTextNameLimit, kTextNameBytes, kTextFileChangedOnDisk,
};
