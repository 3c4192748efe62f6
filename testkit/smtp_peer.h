// Peers of the e-mail client's tests: a real SMTP server (the Python script
// on aiosmtpd) and a scripted fake server for replies the real one never
// sends. Every wait is bounded.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback TCP port free at the time of the call.
unsigned short FreeTcpPort();

// Certificates made once per test process with the openssl command: "good"
// (localhost and 127.0.0.1), "other" (another host name only) and "untrusted"
// (right names, but not in the trust file). The trust file holds good and
// other and is given to this process alone through SSL_CERT_FILE.
struct TestCertificates {
  std::string dir;
  std::string goodCert, goodKey, otherCert, otherKey, untrustedCert, untrustedKey;
  bool made = false;
};
const TestCertificates& Certificates();

struct RealServerOptions {
  unsigned short port = 0;  // 0: a free loopback port
  std::string mode = "plain";  // plain (STARTTLS offered when a certificate is given) or tls
  std::string cert, key;
  std::string user, password;  // AUTH required when user is not empty
  bool requireStartTls = false;
};

class RealSmtpServer {
 public:
  RealSmtpServer() = default;
  ~RealSmtpServer();
  // Starts the server and waits (at most 15 s) until it listens.
  bool Start(const RealServerOptions& options);
  void Stop();
  unsigned short port() const { return port_; }
  // The accepted messages, one JSON line each.
  std::vector<std::string> Messages() const;
  // The string value of key in such a line ("subject", "body": what a mail
  // reader decodes), JSON escapes kept; "<no key>" when it has none.
  static std::string RecordValue(const std::string& record, const std::string& key);

 private:
  pid_t pid_ = -1;
  unsigned short port_ = 0;
  std::string dir_;
};

// Accepts connections one after another and plays one script per connection.
// A step waits for a client line starting with `expect` ("" for none; "<data>"
// takes the message text up to its final "."; "<close>" waits for the client to
// close the connection), then sends `reply`, where each
// '|' marks a pause of 30 ms between two pieces.
struct ScriptStep {
  std::string expect;
  std::string reply;
};
using Script = std::vector<ScriptStep>;
class ScriptedServer {
 public:
  explicit ScriptedServer(std::vector<Script> connections);
  ~ScriptedServer();
  unsigned short port() const { return port_; }
  // Every line the server received, in order (connections separated by "--").
  std::vector<std::string> Received();
  // Whether every script was played to its end.
  bool Finished() const { return finished_.load(); }

 private:
  void Run();
  int listenFd_ = -1;
  unsigned short port_ = 0;
  std::vector<std::vector<ScriptStep>> scripts_;
  std::mutex lock_;
  std::vector<std::string> received_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::thread thread_;
};
