/*
 * Builds the default job record of an event from a table with one row per job-file kind. The count
 * functions and SetDefaultJob all look the row up through Kind, so an unknown kind gives 0 or
 * leaves the record alone. An event number below the row's device count takes its text from the
 * row; a higher one counts into the system texts, which the kinds share.
 */
#include "ini/default_job.h"

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "lang.h"

namespace {

constexpr int kSystemEvents = 8;

struct KindInfo {
  int deviceEvents;
  int jobs;
  int firstText;  // language text of device event 0
};

// Indexed by DefaultJobKind, so the rows must stay in the order of that enum.
const KindInfo kKinds[] = {
    {22, kJobsUps, 79},   // jobs.ini
    {24, kJobsSTS, 398},  // jobsSTS.ini
    {28, kJobsKZD, 483},  // jobsKZD.ini
    {12, kJobsJQW, 443},  // jobsJQW.ini
};
constexpr int kFirstSystemText = 384;
constexpr int kUpsEvent2Text = 341;  // jobs.ini event 2 has a text of its own

const KindInfo* Kind(int kind) {
  if (kind < 0 || kind >= static_cast<int>(sizeof kKinds / sizeof kKinds[0])) return nullptr;
  return &kKinds[kind];
}

}  // namespace

int DeviceEventCount(int kind) {
  const KindInfo* k = Kind(kind);
  return k ? k->deviceEvents : 0;
}

int JobEventCount(int kind) {
  const KindInfo* k = Kind(kind);
  return k ? k->jobs : 0;
}

void SetDefaultJob(JobRecord* job, int event, int kind) {
  const KindInfo* k = Kind(kind);
  if (job == nullptr || k == nullptr || event < 0 || event >= k->jobs) return;
  static_assert(kJobsUps == 22 + kSystemEvents && kJobsSTS == 24 + kSystemEvents &&
                    kJobsKZD == 28 + kSystemEvents && kJobsJQW == 12,
                "job files: device events, then the system events");

  bool systemEvent = event >= k->deviceEvents;
  // In jobsSTS.ini event 26 gives s = 26 - 24 = 2, so text 386 and no repeat. For a device event s
  // is negative and not used.
  int s = event - k->deviceEvents;  // system event number
  int text = 0;
  bool repeat = false;
  if (systemEvent) {
    text = kFirstSystemText + s;
    repeat = !(s == 2 || s == 5 || s == 7);
  } else {
    // In jobs.ini event 3 gives text 79 + 3 = 82 and, being odd, no repeat; event 2 gives text 341
    // and repeats.
    text = (kind == kDefaultJobsUps && event == 2) ? kUpsEvent2Text : k->firstText + event;
    repeat = event % 2 == 0;
  }

  job->Log = 1;
  job->LogDelay = 0;
  job->Execute = 0;
  job->ExecuteDelay = 0;
  job->ExecuteInterval = 0;
  StoreField(job->File, sizeof job->File, "");
  job->LocalMessage = 1;
  job->LocalMessageDelay = 0;
  job->LocalMessageInterval = repeat ? 60 : 0;
  job->NetMessage = 0;
  job->NetMessageDelay = 0;
  job->NetMessageInterval = 0;
  job->Shutdown = 0;
  job->ShutdownDelay = 0;
  job->Email = 0;
  job->EmailDelay = 0;
  job->SMS = 0;
  job->SMSDelay = 0;
  job->Call = 0;
  job->CallDelay = 0;
  job->Fax = 0;
  job->FaxDelay = 0;
  job->Voice = 0;
  job->VoiceDelay = 0;
  StoreField(job->Message, sizeof job->Message, LangText(text));
}
