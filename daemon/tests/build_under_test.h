// Which build of the daemon the end-to-end tests start: the build files compile
// these tests once per build (full, without USB, single-threaded) and tell
// them what that build has.
#pragma once

#ifndef KV_BUILD_USB
#define KV_BUILD_USB 1
#endif
#ifndef KV_BUILD_THREADS
#define KV_BUILD_THREADS 1
#endif

constexpr bool kBuildHasUsb = KV_BUILD_USB != 0;
constexpr bool kBuildHasThreads = KV_BUILD_THREADS != 0;
