// The simulated GSM modem (tools/gsmsim) as a test peer: started on a link in
// a test directory, steered through its control FIFO, read through its record.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

class GsmSimPeer {
 public:
  // Starts gsmsim with its link, record and control FIFO in dir (ending in
  // '/'); extra arguments are passed on. Started() tells whether it said "ready".
  GsmSimPeer(const std::string& dir, const std::vector<std::string>& extra = {});
  ~GsmSimPeer();
  GsmSimPeer(const GsmSimPeer&) = delete;
  GsmSimPeer& operator=(const GsmSimPeer&) = delete;

  bool Started() const { return started_; }
  const std::string& link() const { return link_; }
  void Control(const std::string& line) const;

  // Record lines of one kind ("sms", "rej", "bad", "cmd", "cancel"), each
  // split at tabs without the kind.
  std::vector<std::vector<std::string>> Records(const std::string& kind) const;
  // Waits up to ms for at least n lines of the kind.
  bool WaitRecords(const std::string& kind, size_t n, int ms) const;

 private:
  std::string link_, record_, control_;
  pid_t pid_ = -1;
  bool started_ = false;
};
