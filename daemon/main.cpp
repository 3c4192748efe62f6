// Korvanix, the UPS monitoring daemon.
#include "comm/poll_engine.h"
#include "comm/serial_line.h"
#include "comm/serial_port.h"
#include "core/daemon_state.h"
#include "core/startup.h"
#include "core/steps.h"
#include "net/net_wiring.h"
#include "events/delivery_report.h"
#include "events/event_seams.h"
#include "events/events_wiring.h"
#include "gsm_modem.h"
#include "core/build_switches.h"
#if KV_WITH_THREADS
#include "mail/smtp_client.h"
#else
#include "events/user_scripts.h"
#endif
#include "html/data_log_tick.h"
#include "html/html_pages.h"
#include "sched/scheduler.h"

namespace {

int (*gOpenNetwork)() = nullptr;

// The polling engine stamps the devices whose channel opened.
int OpenNetworkAndTell() {
  int rc = gOpenNetwork ? gOpenNetwork() : 1;
  COM_SetChannelState(rc == 0, 0);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  // The subsystems built into this program plug in here; the others stay empty.
  Steps.serialReceive = COM_ReceiveStep;
  Steps.serialWait = COM_WaitInput;
  Steps.serialInputFd = COM_InputFd;
  Steps.serialRequest = COM_Step;
  Steps.serialRequestDue = COM_RequestDueMs;
  Steps.serialReceiveWake = &SerialReceiveWake;
  Steps.serialRequestWake = &SerialRequestWake;
  Steps.openSerialPort = [] {
    CommDisabled = Settings.noComm;  // "-nocomm": the line is opened but not polled
    return COM_OpenPort();
  };
  Steps.closeSerialPort = COM_ClosePort;
  Steps.stampDevices = COM_StampDevices;
  Steps.resetSerialGroup = COM_ResetAfterRestart;
  // No record of a device before its first answer with measurements.
  Seams.dataLogStep = [](int device) {
    if (!COM_AwaitsMeasurements(device)) DataLogTick(device);
  };
  Seams.clearDataLogTimers = ResetDataLogTimers;
  Seams.updateHtml = [] { UpdateHtmlPages(); };
  Seams.schedulerTick = SchedulerTick;
#if KV_WITH_THREADS
  Steps.gsmStep = GSM_ThreadStep;
#endif
  Steps.closeGsm = GSM_Close;
  Senders.smsInit = GSM_EnsureInitialised;
  Senders.smsBusy = GSM_IsBusy;
  Senders.smsSend = GSM_SendText;
#if KV_WITH_THREADS
  Senders.emailRunning = SmtpThreadRunning;
  Senders.emailStart = MAPI_InitApplication;
  Senders.emailQueue = SMTP_SendEmail;
  SmtpSetOutcomeReport(ReportMailOutcome);
#else
  // No SMTP client without threads: every e-mail goes to the user script.
  Senders.emailRunning = [] { return 1; };
  Senders.emailQueue = [](const char* text, int) { return RunScriptEmail(text); };
#endif
  InstallNetwork();  // networkStep, openNetwork, resetNetworkGroup, UDP UPS commands
  InstallEventSteps();  // supervisor, initDeviceJobs
  gOpenNetwork = Steps.openNetwork;
  Steps.openNetwork = OpenNetworkAndTell;
  return DaemonMain(argc, argv);
}
