/*
 * Gathers language text numbers into one vector: first the fixed list of the core's own, then what
 * FormTextNumbers and JobFamilyTexts return.
 */
#include "text_numbers.h"

#include "form_texts.h"
#include "job_family.h"

std::vector<int> ConfiguratorTextNumbers() {
  std::vector<int> v = {
      kTextTitle,           kTextYes,          kTextCancel,          kTextAccessDenied,  kTextSaveQuestion,
      kTextSaveFailed,      kTextSaved,        kTextLanguageFailed,  kTextOk,            kTextDeviceInUse,
      kTextDeleteQuestion,  kTextMailNotStarted, kTextTestMessage,   kTextSmsHandedOver, kTextDefaultsQuestion,
      kTextPollPeriodRefused, kTextModemNotOpened, kTextGoOn,        kTextStop,          kTextOutOfRange,
      kTextLeaveQuestion,   kTextQuoteRefused,   kTextSmsNotSent,     kTextMailSenderDefault,
      kTextMailSubjectDefault, kTextOpenFile,    kTextAllFiles,        kTextNewGroupName,  kTextNewSystemName,
      kTextWithError,       kTextNewSensorName,  kTextNameLimit,       kTextNameBytes,
  };
  // Numbers are appended as they come, with no sorting and no check for duplicates, so one named
  // by two sources appears twice.
  for (int t : FormTextNumbers()) v.push_back(t);
  for (int t : JobFamilyTexts()) v.push_back(t);
  return v;
}
