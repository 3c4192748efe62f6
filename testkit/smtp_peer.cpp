/*
 * Gives mail client tests a peer at the other end of a loopback connection, either a Python server
 * run as a child process or a thread that plays fixed dialogues. The child reports through files
 * in its own temporary directory: a ready file ends the wait in Start(), and messages.json is
 * reread on each Messages() call. The scripted thread shares its received lines with the test
 * under a mutex, and its stop and finished flags as atomics. Certificates are made on first
 * request, which also redirects the process's TLS trust, so ask for them before the client loads
 * its trust store.
 */
#include "smtp_peer.h"

#include "child_process.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

void SleepMillis(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Removes a flat directory of test files.
void RemoveFlatDir(const std::string& dir) {
  // MakeTempDir falls back to /tmp itself when mkdtemp fails, and that shared directory must not
  // be emptied.
  if (dir.empty() || dir == "/tmp") return;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) unlink((dir + "/" + e->d_name).c_str());
    }
    closedir(d);
  }
  rmdir(dir.c_str());
}

std::string MakeTempDir(const char* tag) {
  std::string tmpl = std::string("/tmp/kvmail-") + tag + "-XXXXXX";
  // mkdtemp writes the chosen name over the XXXXXX, so it needs a writable, NUL-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  return made != nullptr ? std::string(made) : std::string("/tmp");
}

bool MakeCertificate(const std::string& cert, const std::string& key, const std::string& names) {
  // The certificate is self-signed, so its own file can serve as the trust anchor, and -nodes
  // leaves the key without a passphrase.
  std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=kvmail-test -keyout '" + key +
                    "' -out '" + cert + "' -addext 'subjectAltName=" + names + "' >/dev/null 2>&1";
  return system(cmd.c_str()) == 0 && FileExists(cert);
}

TestCertificates MakeCertificates() {
  TestCertificates c;
  c.dir = MakeTempDir("certs");
  c.goodCert = c.dir + "/good.pem";
  c.goodKey = c.dir + "/good.key";
  c.otherCert = c.dir + "/other.pem";
  c.otherKey = c.dir + "/other.key";
  c.untrustedCert = c.dir + "/untrusted.pem";
  c.untrustedKey = c.dir + "/untrusted.key";
  c.made = MakeCertificate(c.goodCert, c.goodKey, "DNS:localhost,IP:127.0.0.1") &&
           MakeCertificate(c.otherCert, c.otherKey, "DNS:other.example") &&
           MakeCertificate(c.untrustedCert, c.untrustedKey, "DNS:localhost,IP:127.0.0.1");
  std::string trust = c.dir + "/trust.pem";
  {
    std::ofstream out(trust);
    out << std::ifstream(c.goodCert).rdbuf() << std::ifstream(c.otherCert).rdbuf();
  }
  // Only this test process trusts them; the system store is not consulted.
  setenv("SSL_CERT_FILE", trust.c_str(), 1);
  // OpenSSL looks up a directory's certificates by hashed file names, so untrusted.pem lying here
  // does not become trusted.
  setenv("SSL_CERT_DIR", c.dir.c_str(), 1);
  return c;
}

// Binds fd to a free port on loopback; returns the port.
unsigned short BindLoopback(int fd) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 from the zeroed address lets the kernel choose, and getsockname then tells which port
  // it took.
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

}  // namespace

unsigned short FreeTcpPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  const unsigned short port = BindLoopback(fd);
  close(fd);
  return port;
}

const TestCertificates& Certificates() {
  static TestCertificates certs = MakeCertificates();
  // Declared after certs, so it is destroyed first, while certs.dir can still be read.
  static struct Cleanup {
    ~Cleanup() { RemoveFlatDir(certs.dir); }
  } cleanup;
  return certs;
}

RealSmtpServer::~RealSmtpServer() {
  // The server writes into dir_, so it has to be gone before the directory is removed.
  Stop();
  RemoveFlatDir(dir_);
}

bool RealSmtpServer::Start(const RealServerOptions& o) {
  dir_ = MakeTempDir("server");
  port_ = o.port != 0 ? o.port : FreeTcpPort();
  std::vector<std::string> args = {"/usr/bin/python3", MAIL_TEST_SERVER, "--port", std::to_string(port_),
                                   "--mode", o.mode, "--out", dir_ + "/messages.json",
                                   "--ready", dir_ + "/ready", "--lifetime", "150"};
  if (!o.cert.empty()) args.insert(args.end(), {"--cert", o.cert, "--key", o.key});
  if (!o.user.empty()) args.insert(args.end(), {"--user", o.user, "--password", o.password});
  if (o.requireStartTls) args.push_back("--require-starttls");
  pid_ = ForkChild();
  if (pid_ == 0) {
    std::string log = dir_ + "/server.log";
    FILE* f = freopen(log.c_str(), "w", stderr);
    (void)f;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // _exit skips the static destructors copied from the test process, among them the Cleanup that
    // would delete certificates the parent still uses.
    _exit(127);
  }
  for (int waited = 0; waited < 15000; waited += 50) {
    if (FileExists(dir_ + "/ready")) return true;
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      // The child has been reaped and its pid may be reused; -1 keeps Stop() from signalling a
      // stranger.
      pid_ = -1;
      return false;
    }
    SleepMillis(50);
  }
  // pid_ stays set after a timeout, so Stop() or the destructor still ends the slow child.
  return false;
}

void RealSmtpServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  for (int waited = 0; waited < 5000; waited += 20) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    SleepMillis(20);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string RealSmtpServer::RecordValue(const std::string& record, const std::string& key) {
  // Matches only a string value written with one space after the colon. The scan below steps over
  // a backslash together with its next character, so the inner quote in "a\"b" does not end the
  // value.
  const std::string open = "\"" + key + "\": \"";
  size_t start = record.find(open);
  if (start == std::string::npos) return "<no " + key + ">";
  start += open.size();
  size_t end = start;
  while (end < record.size() && record[end] != '"') end += record[end] == '\\' ? 2 : 1;
  return record.substr(start, end - start);
}

std::vector<std::string> RealSmtpServer::Messages() const {
  std::vector<std::string> lines;
  std::ifstream in(dir_ + "/messages.json");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

ScriptedServer::ScriptedServer(std::vector<Script> connections)
    : scripts_(std::move(connections)) {
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  port_ = BindLoopback(listenFd_);
  // Listening before the thread starts lets a client connect as soon as the constructor returns;
  // it waits in the backlog until accept.
  listen(listenFd_, 4);
  thread_ = std::thread([this] { Run(); });
}

ScriptedServer::~ScriptedServer() {
  stop_.store(true);
  // Run() polls listenFd_ and sees stop_ within a polling step, so the descriptor is closed only
  // after the join.
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) close(listenFd_);
}

std::vector<std::string> ScriptedServer::Received() {
  std::lock_guard<std::mutex> hold(lock_);
  return received_;
}

void ScriptedServer::Run() {
  for (const std::vector<ScriptStep>& script : scripts_) {
    int fd = -1;
    for (int waited = 0; waited < 20000 && fd < 0 && !stop_.load(); waited += 100) {
      pollfd p{listenFd_, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) fd = accept(listenFd_, nullptr, nullptr);
    }
    if (fd < 0) return;
    // Bytes received beyond the current line wait here: "RSET\r\nQUIT\r\n" in one recv yields RSET
    // now and QUIT on the next call without reading again.
    std::string pending;
    // One line from the client, at most 10 s away.
    auto readLine = [&](std::string* line) {
      for (int waited = 0; waited < 10000 && !stop_.load(); waited += 50) {
        size_t end = pending.find("\r\n");
        if (end != std::string::npos) {
          *line = pending.substr(0, end);
          pending.erase(0, end + 2);
          return true;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) > 0) {
          char buf[512];
          ssize_t n = recv(fd, buf, sizeof buf, 0);
          if (n <= 0) return false;
          pending.append(buf, static_cast<size_t>(n));
        }
      }
      return false;
    };
    bool ok = true;
    for (const ScriptStep& step : script) {
      if (step.expect == "<close>") {
        // The client is to end the connection without another line.
        std::string line;
        bool gotLine = readLine(&line);
        std::lock_guard<std::mutex> hold(lock_);
        received_.push_back(gotLine ? line : "<closed>");
        ok = !gotLine;
      } else if (step.expect == "<data>") {
        std::string line;
        // The final "." is consumed but not recorded; a dot-stuffed line such as ".." is recorded
        // as it was sent.
        while ((ok = readLine(&line)) && line != ".") {
          std::lock_guard<std::mutex> hold(lock_);
          received_.push_back(line);
        }
      } else if (!step.expect.empty()) {
        std::string line;
        ok = readLine(&line);
        // Recorded before the comparison, so Received() also shows the line that broke the script.
        if (ok) {
          std::lock_guard<std::mutex> hold(lock_);
          received_.push_back(line);
        }
        ok = ok && line.compare(0, step.expect.size(), step.expect) == 0;
      }
      if (!ok) break;
      std::stringstream pieces(step.reply);
      for (std::string piece; std::getline(pieces, piece, '|');) {
        if (!piece.empty()) send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
        // getline reaches the end of the stream only on a piece with no '|' after it, so "a|b"
        // pauses once, between a and b, while "a|" also pauses after a.
        if (!pieces.eof()) SleepMillis(30);
      }
    }
    // Give the client a moment to read the last reply before the close.
    SleepMillis(ok ? 200 : 0);
    close(fd);
    {
      std::lock_guard<std::mutex> hold(lock_);
      received_.push_back("--");
    }
    // One failed step ends the whole run: later scripts are not played and finished_ stays false.
    if (!ok) return;
  }
  finished_.store(true);
}
