#include "mail/smtp_tls.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "clock.h"
#include "mail/mail_codes.h"
#include "mail/smtp_trace.h"
#include "mail/smtp_wait.h"
#include "mail/tls_module.h"
#include "prog_dir.h"

namespace {

// Set once, by the first TLS session of any thread.
std::atomic<const TlsModule*> module{nullptr};

// A module only from a file that no one but its owner (root or this
// process's user) can change: it runs with the daemon's rights.
bool TrustedFile(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_uid != 0 && st.st_uid != geteuid()) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    SmtpTracef("\n\rSMTP ERROR: the TLS module %s may be changed by others: not loaded ", path);
    return false;
  }
  return true;
}

const TlsModule* OpenModuleAt(const char* path) {
  if (path[0] != '/' || !TrustedFile(path)) return nullptr;
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    SmtpTracef("\n\rSMTP ERROR: cannot load the TLS module %s (%s) ", path, why != nullptr ? why : "");
    return nullptr;
  }
  auto entry = reinterpret_cast<const TlsModule* (*)(const TlsHost*)>(dlsym(handle, kTlsModuleEntry));
  static const TlsHost host = {SmtpTrace, WaitSocket, ClockMilliseconds};
  const TlsModule* table = entry != nullptr ? entry(&host) : nullptr;
  if (table == nullptr || table->version != kTlsModuleVersion) {
    SmtpTracef("\n\rSMTP ERROR: %s is not this build's TLS module ", path);
    dlclose(handle);
    return nullptr;
  }
  // Never closed: the TLS library keeps process-wide state until exit.
  return table;
}

// Only absolute paths formed here: lib/ beside the running program (the
// installed layout), then the module of this build tree.
void LoadModule() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0 && self[0] == '/') {
    self[n] = '\0';
    char dir[PATH_MAX];
    char lib[PATH_MAX];
    char file[PATH_MAX];
    if (GetProgramDirectory(self, dir, sizeof dir) == 0 && JoinPath(lib, sizeof lib, dir, "lib/") == 0 &&
        JoinPath(file, sizeof file, lib, kTlsModuleFile) == 0)
      module = OpenModuleAt(file);
  }
#ifdef KV_TLS_MODULE_BUILD_PATH
  if (module == nullptr) module = OpenModuleAt(KV_TLS_MODULE_BUILD_PATH);
#endif
  if (module == nullptr) SmtpTrace("\n\rSMTP ERROR: the TLS module (libkvtls.so) is not available ");
}

const TlsModule* Module() {
  static std::once_flag once;
  std::call_once(once, LoadModule);
  return module;
}

}  // namespace

int SMTP_InitSSL(SmtpTls& tls) {
  const TlsModule* m = Module();
  if (m == nullptr) {
    SmtpTrace("\n\rSMTP ERROR [6] Cannot open SSL initialization ");
    return kTlsNoContext;
  }
  SigpipeGuard guard;
  return m->init(tls);
}

// The calls below need a context, which only a loaded module makes.
int SMTP_SSLHandshake(SmtpTls& tls, int fd, const char* server) {
  const TlsModule* m = module.load();
  if (m == nullptr || tls.context == nullptr) {
    SmtpTrace("\n\rSMTP ERROR [6] Cannot open SSL initialization ");
    return kTlsNoSession;
  }
  SigpipeGuard guard;
  return m->handshake(tls, fd, server);
}

size_t SMTP_SSLWrite(SmtpTls& tls, int fd, const char* text, size_t length) {
  const TlsModule* m = module.load();
  if (m == nullptr || tls.context == nullptr) return 0;
  SigpipeGuard guard;
  return m->write(tls, fd, text, length);
}

ssize_t SMTP_SSLRead(SmtpTls& tls, int fd, char* buffer, size_t size, int64_t waitMs) {
  if (size > 0) buffer[0] = '\0';
  const TlsModule* m = module.load();
  if (m == nullptr || tls.context == nullptr) return -2;
  SigpipeGuard guard;
  return m->read(tls, fd, buffer, size, waitMs);
}

void SMTP_FreeSSL(SmtpTls& tls) {
  const TlsModule* m = module.load();
  if (m != nullptr && (tls.context != nullptr || tls.session != nullptr)) {
    SigpipeGuard guard;
    m->release(tls);
  }
  tls = SmtpTls{};
}
