// The simulated UPS line: the upssim program on the far side of a
// pseudo-terminal, with its control FIFO and record file.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

class SimLine {
 public:
  // Starts upssim in dir with the devices ("ADDR:FAMILY") and waits until the
  // link exists. ok() tells whether that worked.
  SimLine(const std::string& dir, const std::vector<std::string>& devices);
  ~SimLine();
  SimLine(const SimLine&) = delete;
  SimLine& operator=(const SimLine&) = delete;

  bool ok() const { return ok_; }
  const std::string& link() const { return link_; }
  // Sends "<addr> <mode>" to the control FIFO.
  bool Mode(unsigned addr, const char* mode);
  // Lines of the record file: "<addr> <hex bytes>".
  std::vector<std::string> Record() const;

 private:
  pid_t pid_ = -1;
  bool ok_ = false;
  std::string link_, control_, record_;
};
