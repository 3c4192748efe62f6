// How long the daemon takes by its own timing for what the end-to-end tests
// wait for, and the bound of such a wait: that time plus the room a loaded
// machine needs (two busy cores; more under the sanitizers). A wait still
// ends as soon as its event comes; the bound only says when to give up.
#pragma once
#include <cstdint>

#include "shm/mailbox.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV_TEST_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KV_TEST_UNDER_SANITIZER 1
#endif
#endif
#ifndef KV_TEST_UNDER_SANITIZER
#define KV_TEST_UNDER_SANITIZER 0
#endif

namespace product_time {

// Start-up until the daemon runs: its own work, and a second's pause in debug mode.
constexpr int kStartMs = 1000;

// The polling engine's longest sequence of requests per device (its own constant).
constexpr int kSequenceSteps = 15;

// One pass of the UPS line: every device's sequence of requests, one request
// each CheckRate seconds. A UPS's new status reaches its record within it.
constexpr int LinePassMs(int devices, int checkRateS) { return devices * kSequenceSteps * checkRateS * 1000; }

// The supervisor's pass, once a second, logs what the records show and runs
// the event's actions.
constexpr int kPassMs = 1000;

// From a change at the UPS to its event-log line and actions: seen on the
// line, held for the alarm delay ([System] DelayOfAlarm), logged by the pass.
constexpr int EventMs(int devices, int checkRateS, int alarmDelayS = 0) {
  return LinePassMs(devices, checkRateS) + alarmDelayS * 1000 + kPassMs;
}

// The sample configuration: two devices on the line, CheckRate 1 s, alarm delay 5 s.
constexpr int kSampleDevices = 2;
constexpr int kSampleCheckRateS = 1;
constexpr int kSampleAlarmDelayS = 5;

// A remote device found lost: a miss is counted each RemotePollPeriod + 5 s
// without an answer, and the fifth makes it lost; the first request may wait
// a period.
constexpr int RemoteLossMs(int periodS) { return (5 * (periodS + 5) + periodS) * 1000; }

// A UPS command (UPS off among them): the line's lock, then the answer, each
// waited for up to the requester's limit.
constexpr int kUpsCommandMs = 2 * (kMailboxWaitSeconds + 1) * 1000;

// The shutdown procedure from its event-log line to the script: each UPS off
// sent and half a second after it, then 3 s.
constexpr int ProcedureToScriptMs(int upsOff) { return upsOff * (kUpsCommandMs + 500) + 3000; }

// The procedure after the script: 30 s keeping communication, then 1 s, before
// the main loop goes on.
constexpr int kProcedureAfterScriptMs = 30000 + 1000;

// One SMS, as long as the modem may take by the daemon's waits: the
// settings (1 s each, two), the prompt (2 s), the confirmation (2.5 s and
// 20 ms per octet of a PDU of at most 176).
constexpr int kSmsMs = 2 * 1000 + 2000 + 2500 + 20 * 176;

// The HTML pages are written again at most every 5 s.
constexpr int kHtmlPeriodMs = 5000;

// The test mode (-test) ends by itself after 19 s, at the next pass.
constexpr int kTestModeMs = 19000 + kPassMs;

// A server port someone else holds is tried again every 10 s.
constexpr int kPortRetryMs = 10000;

// Room for a loaded machine: a fixed part for the work around the wait and a
// part of the time itself, as a busy machine stretches every step of it.
constexpr int kLoadMarginMs = KV_TEST_UNDER_SANITIZER ? 20000 : 5000;
constexpr int kStretchDivisor = KV_TEST_UNDER_SANITIZER ? 1 : 4;

constexpr int BoundMs(int byDesignMs) { return byDesignMs + byDesignMs / kStretchDivisor + kLoadMarginMs; }

}  // namespace product_time
