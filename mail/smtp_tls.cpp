#include "mail/smtp_tls.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "clock.h"
#include "mail/mail_codes.h"
#include "mail/smtp_trace.h"
#include "mail/smtp_wait.h"
#include "mail/tls_module.h"
#include "prog_dir.h"
#include "trusted_file.h"

namespace {

// Set once, by the first TLS session of any thread.
std::atomic<const TlsModule*> module{nullptr};

// The module runs with the daemon's rights: it is taken only from a file that
// nobody but root or this process's user can change, in folders of the same
// kind, and loaded through the descriptor that was checked.
const TlsModule* OpenModuleAt(const char* path) {
  const int fd = OpenTrustedFile(path);
  if (fd < 0) {
    SmtpTracef("\n\rSMTP ERROR: the TLS module %s is not loaded: %s ", path, TrustedFileProblem(fd));
    return nullptr;
  }
  char byDescriptor[32];
  void* handle = DescriptorPath(fd, byDescriptor, sizeof byDescriptor) == 0
                     ? dlopen(byDescriptor, RTLD_NOW | RTLD_LOCAL)
                     : nullptr;
  close(fd);  // the mapping outlives the descriptor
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

// Only lib/ beside the running program: a path kept from the build would lead
// wherever someone recreates it once the build tree is gone.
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
