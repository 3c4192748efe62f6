// The boundary between the SMTP client and its TLS module (libkvtls.so, the
// only part of the suite linked with OpenSSL). The client opens the module on
// its first TLS session, so a daemon that never sends encrypted mail never maps
// the TLS libraries. Both sides are built from this header in the same build.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

struct SmtpTls;

// What the module uses of the client: its trace, its bounded socket wait (which
// also ends on a stop request) and its clock.
struct TlsHost {
  void (*trace)(const char* text);
  int (*waitSocket)(int fd, short events, int64_t deadlineMs);
  int64_t (*nowMs)();
};

// The module's operations, with the meaning of the SMTP_* calls in smtp_tls.h.
// The client blocks SIGPIPE around every call.
struct TlsModule {
  uint32_t version;
  int (*init)(SmtpTls& tls);
  int (*handshake)(SmtpTls& tls, int fd, const char* server);
  size_t (*write)(SmtpTls& tls, int fd, const char* text, size_t length);
  ssize_t (*read)(SmtpTls& tls, int fd, char* buffer, size_t size, int64_t waitMs);
  void (*release)(SmtpTls& tls);
};

// Raised whenever TlsHost, TlsModule or SmtpTls change shape, so a module left
// from another build is refused rather than called.
constexpr uint32_t kTlsModuleVersion = 1;
constexpr const char kTlsModuleFile[] = "libkvtls.so";
constexpr const char kTlsModuleEntry[] = "KvTlsModule";

// The module's one exported symbol: its table, bound to the client's host calls.
extern "C" const TlsModule* KvTlsModule(const TlsHost* host);
