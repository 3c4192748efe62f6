// The daemon's two build switches. The full build has USB-to-serial adapter
// support and worker threads; the reduced builds are compiled with one or both
// set to 0 by the build files.
#pragma once

#ifndef KV_WITH_USB
#define KV_WITH_USB 1
#endif
#ifndef KV_WITH_THREADS
#define KV_WITH_THREADS 1
#endif
