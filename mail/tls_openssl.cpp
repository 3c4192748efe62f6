// The TLS module on OpenSSL (built as libkvtls.so and opened by the SMTP client
// on its first TLS session): a client context with the system's trusted
// certificates, a session on the already connected socket, a handshake that
// verifies the server's certificate and name, and reads and writes driven by
// poll() and OpenSSL's want-read / want-write results.
#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>

#include <climits>
#include <cstdarg>
#include <cstdio>

#include "mail/mail_codes.h"
#include "mail/smtp_tls.h"
#include "mail/tls_module.h"

namespace {

TlsHost host;  // set once by KvTlsModule, before any other call

void SmtpTrace(const char* text) { host.trace(text); }

__attribute__((format(printf, 1, 2))) void SmtpTracef(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  host.trace(text);
}

int WaitSocket(int fd, short events, int64_t deadlineMs) { return host.waitSocket(fd, events, deadlineMs); }
int64_t ClockMilliseconds() { return host.nowMs(); }

bool IsIpAddress(const char* text) {
  unsigned char buf[sizeof(in6_addr)];
  return inet_pton(AF_INET, text, buf) == 1 || inet_pton(AF_INET6, text, buf) == 1;
}

// The name the certificate must carry: an IP address is checked against the
// certificate's IP entries, a host name against its DNS names (and sent as SNI).
bool ExpectServerName(SSL* ssl, const char* server) {
  if (server == nullptr || server[0] == '\0') return false;
  if (IsIpAddress(server)) return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), server) == 1;
  if (SSL_set_tlsext_host_name(ssl, server) != 1) return false;
  return SSL_set1_host(ssl, server) == 1;
}

void TraceTlsFailure(SSL* ssl) {
  SmtpTrace("\n\rSMTP ERROR [9] SSL problem on initialization ");
  long verify = ssl != nullptr ? SSL_get_verify_result(ssl) : X509_V_OK;
  if (verify != X509_V_OK) {
    SmtpTracef("(certificate: %s) ", X509_verify_cert_error_string(verify));
  } else {
    unsigned long e = ERR_peek_last_error();
    if (e != 0) {
      char text[256];
      ERR_error_string_n(e, text, sizeof text);
      SmtpTracef("(%s) ", text);
    }
  }
}

// The socket event OpenSSL waits for after err (its want-read / want-write);
// false for any other result.
bool WaitWanted(int err, short& want) {
  if (err == SSL_ERROR_WANT_READ) {
    want = POLLIN;
  } else if (err == SSL_ERROR_WANT_WRITE) {
    want = POLLOUT;
  } else {
    return false;
  }
  return true;
}

int InitTls(SmtpTls& tls) {
  // No clean-up at exit: the program may end while the mail thread is still
  // inside a session, and freeing the library's state under it is a race.
  OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS | OPENSSL_INIT_NO_ATEXIT,
                   nullptr);
  if (tls.context == nullptr) tls.context = SSL_CTX_new(TLS_client_method());
  if (tls.context == nullptr) {
    SmtpTrace("\n\rSMTP ERROR [6] Cannot open SSL initialization ");
    return kTlsNoContext;
  }
  // The system's trust store (SSL_CERT_FILE / SSL_CERT_DIR when set).
  SSL_CTX_set_default_verify_paths(tls.context);
  SSL_CTX_set_verify(tls.context, SSL_VERIFY_PEER, nullptr);
  return kTlsOk;
}

int Handshake(SmtpTls& tls, int fd, const char* server) {
  if (tls.context == nullptr || tls.session != nullptr ||
      (tls.session = SSL_new(tls.context)) == nullptr) {
    SmtpTrace("\n\rSMTP ERROR [6] Cannot open SSL initialization ");
    return kTlsNoSession;
  }
  SSL* ssl = tls.session;
  tls.ready = false;
  tls.failed = false;
  SSL_set_mode(ssl, SSL_MODE_AUTO_RETRY);
  if (SSL_set_fd(ssl, fd) != 1 || !ExpectServerName(ssl, server)) {
    tls.failed = true;
    TraceTlsFailure(nullptr);
    return kTlsFailed;
  }
  int64_t deadline = ClockMilliseconds() + int64_t{kTlsHandshakeSeconds} * 1000;
  short want = 0;
  for (;;) {
    if (want != 0) {
      int r = WaitSocket(fd, want, deadline);
      if (r < 0) {
        tls.failed = true;
        SmtpTrace("\n\rSMTP ERROR [7] Error on WSA_SELECT on SSL initialization ");
        return kTlsWaitError;
      }
      if (r == 0) {
        tls.failed = true;
        SmtpTrace("\n\rSMTP ERROR [8] Server not responding: timeout on SSL initialization ");
        return kTlsTimeout;
      }
    }
    ERR_clear_error();
    int rc = SSL_connect(ssl);
    if (rc == 1) break;
    int err = SSL_get_error(ssl, rc);
    if (!WaitWanted(err, want)) {
      tls.failed = true;
      TraceTlsFailure(ssl);
      return kTlsFailed;
    }
  }
  // SSL_VERIFY_PEER already refuses a bad chain or name; check the outcome
  // again so that no future change of the context can let one through.
  X509* peer = SSL_get1_peer_certificate(ssl);
  bool verified = peer != nullptr && SSL_get_verify_result(ssl) == X509_V_OK;
  X509_free(peer);
  if (!verified) {
    tls.failed = true;
    TraceTlsFailure(ssl);
    return kTlsFailed;
  }
  tls.ready = true;
  return kTlsOk;
}

size_t WriteAll(SmtpTls& tls, int fd, const char* text, size_t length) {
  if (tls.session == nullptr || !tls.ready || tls.failed) return 0;
  int64_t deadline = ClockMilliseconds() + int64_t{kTlsWriteSeconds} * 1000;
  size_t done = 0;
  short want = POLLOUT;
  while (done < length) {
    int r = WaitSocket(fd, want, deadline);
    if (r <= 0) return 0;
    size_t chunk = length - done;
    if (chunk > INT_MAX) chunk = INT_MAX;
    ERR_clear_error();
    int n = SSL_write(tls.session, text + done, static_cast<int>(chunk));
    if (n > 0) {
      done += static_cast<size_t>(n);
      want = POLLOUT;
      continue;
    }
    int err = SSL_get_error(tls.session, n);
    if (!WaitWanted(err, want)) {
      tls.failed = true;
      return 0;
    }
  }
  return done;
}

ssize_t ReadSome(SmtpTls& tls, int fd, char* buffer, size_t size, int64_t waitMs) {
  if (size == 0) return -2;
  buffer[0] = '\0';
  if (tls.session == nullptr || !tls.ready || tls.failed) return -2;
  int64_t deadline = ClockMilliseconds() + waitMs;
  size_t total = 0;
  short want = POLLIN;
  bool waitFirst = SSL_pending(tls.session) == 0;
  while (total + 1 < size) {
    if (waitFirst) {
      int r = WaitSocket(fd, want, deadline);
      if (r < 0) return -2;
      if (r == 0) break;
    }
    size_t room = size - 1 - total;
    if (room > 1024) room = 1024;
    ERR_clear_error();
    int n = SSL_read(tls.session, buffer + total, static_cast<int>(room));
    if (n > 0) {
      total += static_cast<size_t>(n);
      if (SSL_pending(tls.session) > 0) {
        waitFirst = false;
        continue;
      }
      break;
    }
    int err = SSL_get_error(tls.session, n);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      // A record that is not complete yet: the bytes so far are the answer.
      if (total > 0) break;
      want = (err == SSL_ERROR_WANT_READ) ? POLLIN : POLLOUT;
      waitFirst = true;
      continue;
    }
    tls.failed = true;  // ended or broken: nothing more goes through it
    if (total > 0) break;  // what came before the end is still the reply
    return err == SSL_ERROR_ZERO_RETURN ? -1 : -2;
  }
  buffer[total] = '\0';
  return static_cast<ssize_t>(total);
}

void Release(SmtpTls& tls) {
  if (tls.session != nullptr) {
    if (tls.ready && !tls.failed) {
      // Our close_notify only; waiting for the peer's could block.
      ERR_clear_error();
      SSL_shutdown(tls.session);
    }
    SSL_free(tls.session);
    tls.session = nullptr;
  }
  if (tls.context != nullptr) {
    SSL_CTX_free(tls.context);
    tls.context = nullptr;
  }
  tls.ready = false;
  tls.failed = false;
  ERR_clear_error();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const TlsModule* KvTlsModule(const TlsHost* client) {
  static const TlsModule table = {kTlsModuleVersion, InitTls, Handshake, WriteAll, ReadSome, Release};
  if (client == nullptr || client->trace == nullptr || client->waitSocket == nullptr || client->nowMs == nullptr)
    return nullptr;
  host = *client;
  return &table;
}
