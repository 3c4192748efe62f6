// The TLS layer of the SMTP client: a client context with the system's trusted
// certificates, a session on the already connected socket, a handshake that
// verifies the server's certificate and name, and bounded reads and writes.
// The work is done by the TLS module (tls_module.h), opened on the first
// SMTP_InitSSL; when it cannot be opened, SMTP_InitSSL fails (traced).
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

struct SmtpTls {
  SSL_CTX* context;
  SSL* session;     // while it exists, every command and reply goes through it
  bool ready;       // handshake done and server verified
  bool failed;      // a fatal TLS error: the session carries nothing more
};

// Seconds allowed for the whole handshake and for one write.
constexpr int kTlsHandshakeSeconds = 180;
constexpr int kTlsWriteSeconds = 300;

// Creates the client context (any protocol version the library offers, default
// trusted certificates, peer verification required). 0, or 1 (traced).
int SMTP_InitSSL(SmtpTls& tls);
// Binds a session to fd and runs the handshake; the certificate must verify and
// match `server` (host name or IP address). 0, or 6 to 9 (traced).
int SMTP_SSLHandshake(SmtpTls& tls, int fd, const char* server);
// Writes all length bytes; returns length, or 0 on failure or time-out.
size_t SMTP_SSLWrite(SmtpTls& tls, int fd, const char* text, size_t length);
// Reads what arrives within waitMs into buffer (terminated), in pieces of at
// most 1024 bytes while the library holds more. Returns the bytes read, 0 when
// nothing came in time, -1 when the peer ended the session, -2 on an error.
ssize_t SMTP_SSLRead(SmtpTls& tls, int fd, char* buffer, size_t size, int64_t waitMs);
// Ends the session (close_notify without waiting for the peer's) and frees the
// session and the context.
void SMTP_FreeSSL(SmtpTls& tls);
