// Language texts of the configurators' section that the core itself shows.
#pragma once
#include <vector>

enum CoreText {
  kTextTitle = 0,
  kTextYes = 1,             // confirms a delete, a reset or a test message
  kTextCancel = 2,          // abort caption of the questions
  kTextAccessDenied = 10,
  kTextSaveQuestion = 11,
  kTextSaveFailed = 12,
  kTextSaved = 15,
  kTextLanguageFailed = 75,
  kTextOk = 236,            // the one button of a notice
  kTextDeviceInUse = 246,
  kTextDeleteQuestion = 247,
  kTextMailNotStarted = 261,
  kTextTestMessage = 262,
  kTextSmsHandedOver = 270,
  kTextSmsNotSent = 533,     // the modem did not take a test SMS
  kTextDefaultsQuestion = 284,
  kTextPollPeriodRefused = 288,
  kTextModemNotOpened = 315,
  kTextGoOn = 316,          // the answer that goes on
  kTextStop = 317,          // the answer that does not
  kTextOutOfRange = 333,
  kTextQuoteRefused = 531,
  kTextLeaveQuestion = 517,
  kTextFileChangedOnDisk = 600,    // "%s was changed by another program ...": the save question's warning
  kTextMailSenderDefault = 551,    // sender name of a configuration that leaves it empty
  kTextMailSubjectDefault = 552,   // subject of a configuration that leaves it empty
  kTextMailBodyHead = 625,         // the body's first line: computer and time
  kTextMailServerPort = 626,       // the server and port a failed connection tried
  kTextOpenFile = 553,             // caption of the open-file dialogs
  kTextAllFiles = 554,             // their filter
  kTextNewGroupName = 555,         // "Parallel Group %02u"
  kTextNewSystemName = 556,        // "JQW System %02u"
  kTextEventNumber = 557,          // "Event %02d"
  kTextWithError = 558,            // "%s [Error: %u]"
  kTextNewSensorName = 559,        // "Sensor %02u"
  kTextNameLimit = 575,            // what a device name keeps: "... at most %s bytes ..."
  kTextNameBytes = 576,            // the device name's counter: "%s/%s bytes"
};

// Every language text number the configurator's code shows: the core's own,
// the form's, the jobs page's device-type entries. The default job messages
// come from SetDefaultJob (default_job.h).
std::vector<int> ConfiguratorTextNumbers();
