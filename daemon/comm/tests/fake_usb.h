// A USB-to-serial adapter played behind the adapter code's system calls. The
// device files are real files of a tree the test lays out (USB_DEVFS_PATH
// names it); the usbdevfs ioctls on them are answered here: detach, claim,
// control transfers and URBs. Transfers and calls are recorded.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "usb_find.h"

class ManualClock;
using UsbBytes = std::vector<uint8_t>;

struct UsbControlCall {
  int requestType, request, value, index;
  UsbBytes data;
};

class FakeUsb {
 public:
  // Installs itself behind the adapter code and points USB_DEVFS_PATH at an
  // empty tree; the usual roots are replaced by nothing. With a clock, waits
  // for a URB move it instead of sleeping.
  explicit FakeUsb(ManualClock* clock = nullptr);
  ~FakeUsb();
  FakeUsb(const FakeUsb&) = delete;
  FakeUsb& operator=(const FakeUsb&) = delete;

  const std::string& devfs() const { return devfs_; }  // ends with '/'
  // An 18-byte device descriptor; descLength is its first byte.
  static UsbBytes Descriptor(uint16_t vendor, uint16_t product, uint8_t descLength = 18);
  // A fresh empty directory below the fake's own temporary folder.
  std::string NewDir(const std::string& name);
  // A device file devfs/bus/device holding the descriptor.
  void AddDevice(const std::string& bus, const std::string& device, uint16_t vendor, uint16_t product,
                 uint8_t descLength = 18);
  void WriteFile(const std::string& path, const UsbBytes& content);
  // The built-in roots the search falls back to.
  void SetRoots(std::vector<UsbRoot> roots);
  // Opening path opens target instead (the /dev/bus/usb files of sysfs).
  void Redirect(const std::string& path, const std::string& target);

  // Behaviour, changed by the test between calls.
  void SetGone(bool gone);                    // transfers fail as for an unplugged device
  void SetClaimError(int error) { claimError_ = error; }
  void SetDetachError(int error) { detachError_ = error; }
  void SetControlError(int error) { controlError_ = error; }
  // Outgoing URBs complete only when another thread reaps (or their owner has
  // waited a while), so that threads sharing a descriptor get each other's.
  void SetCrossReap(bool on) { crossReap_ = on; }
  void QueueInput(const UsbBytes& packet);    // one packet the adapter sends
  void QueueInputPackets(const std::vector<UsbBytes>& packets);

  // Records.
  std::vector<UsbControlCall> Controls();
  std::vector<UsbBytes> BulkOut();            // packets to endpoint 2
  std::vector<std::string> Opened();          // paths opened read-write
  int Claims();
  int Detaches();
  int OpenDescriptors();                      // descriptors opened and not closed
  int PendingUrbs();                          // submitted, not yet reaped
  int Ioctls();

 private:
  struct Urb {
    void* urb;
    std::thread::id owner;
    int ownerReaps = 0;
  };
  static int Open(const char* path, int flags);
  static int Ioctl(int fd, unsigned long request, void* arg);
  static int Close(int fd);
  static void WaitWritable(int fd, int ms);
  void CompleteInput();
  int Reap(void* arg, bool block);

  std::string devfs_;
  ManualClock* clock_;
  std::vector<UsbRoot> roots_;
  std::vector<std::string> rootPaths_;
  std::map<std::string, std::string> redirect_;
  std::mutex mutex_;
  bool gone_ = false;
  int claimError_ = 0, detachError_ = 0, controlError_ = 0;
  std::deque<UsbBytes> input_;
  std::deque<Urb> pendingIn_;
  std::deque<Urb> pendingOut_;
  bool crossReap_ = false;
  std::deque<Urb> completed_;
  std::vector<UsbControlCall> controls_;
  std::vector<UsbBytes> bulkOut_;
  std::vector<std::string> opened_;
  std::map<int, bool> open_;
  int claims_ = 0, detaches_ = 0, ioctls_ = 0;
};
