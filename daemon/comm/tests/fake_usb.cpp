/*
 * Stands in for the system calls of the USB adapter code: the constructor puts its own functions
 * into UsbSys and the destructor restores the real ones. Opens and closes reach real files, while
 * ioctls are answered from queues in memory. A submitted input URB waits in pendingIn_ until a
 * queued packet fills it; an output URB is finished at once or, with cross reaping, parked in
 * pendingOut_. Both kinds end in completed_, where Reap collects them. The mutex guards queues and
 * records, because tests may use several threads.
 */
#include "fake_usb.h"

#include <fcntl.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "comm_test_support.h"
#include "usb_adapter.h"
#include "usb_sys.h"

namespace {

// The functions in UsbSys are static and find their object through this pointer. It holds one
// object, so only one FakeUsb may exist at a time.
FakeUsb* gFake = nullptr;
std::string gBase;  // the fake's temporary folder; devfs is below it

}  // namespace

FakeUsb::FakeUsb(ManualClock* clock) : clock_(clock) {
  char pattern[] = "/tmp/kv-usb-XXXXXX";
  gBase = mkdtemp(pattern) ? pattern : "/tmp";
  devfs_ = NewDir("devfs");
  // Set before the functions are installed, since they use the pointer without checking it.
  gFake = this;
  UsbSys.Open = Open;
  UsbSys.Ioctl = Ioctl;
  UsbSys.Close = Close;
  UsbSys.WaitWritable = WaitWritable;
  setenv("USB_DEVFS_PATH", devfs_.c_str(), 1);
  // An empty list keeps the search away from the USB tree of the machine that runs the test.
  SetRoots({});
}

FakeUsb::~FakeUsb() {
  // Closing comes first: it may still go through the fake's functions, which need gFake. The
  // pointer is cleared only after UsbSys has its real functions back.
  USB_COM_Close();
  usb_type.store(kUsbNoKind);
  UsbSys = kUsbRealSystem;
  UsbSetBuiltInRoots(nullptr, 0);
  unsetenv("USB_DEVFS_PATH");
  gFake = nullptr;
  std::error_code ignored;
  std::filesystem::remove_all(gBase, ignored);
}

// The returned path ends with a slash, so callers append names directly. Asking twice for one name
// gives the same directory.
std::string FakeUsb::NewDir(const std::string& name) {
  std::string dir = gBase + "/" + name + "/";
  std::filesystem::create_directories(dir);
  return dir;
}

// Vendor and product are stored low byte first: vendor 0x1234 gives 0x34 at index 8 and 0x12 at
// index 9. A different descLength changes only the first byte; the array keeps its 18 bytes.
UsbBytes FakeUsb::Descriptor(uint16_t vendor, uint16_t product, uint8_t descLength) {
  UsbBytes d(18, 0);
  d[0] = descLength;
  d[1] = 1;  // device descriptor
  d[8] = static_cast<uint8_t>(vendor & 0xFF);
  d[9] = static_cast<uint8_t>(vendor >> 8);
  d[10] = static_cast<uint8_t>(product & 0xFF);
  d[11] = static_cast<uint8_t>(product >> 8);
  return d;
}

void FakeUsb::WriteFile(const std::string& path, const UsbBytes& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

void FakeUsb::AddDevice(const std::string& bus, const std::string& device, uint16_t vendor, uint16_t product,
                        uint8_t descLength) {
  WriteFile(devfs_ + bus + "/" + device, Descriptor(vendor, product, descLength));
}

void FakeUsb::SetRoots(std::vector<UsbRoot> roots) {
  // The list moves into the member first, so the array whose address is passed on outlives this
  // call.
  roots_ = std::move(roots);
  UsbSetBuiltInRoots(roots_.data(), static_cast<int>(roots_.size()));
}

void FakeUsb::Redirect(const std::string& path, const std::string& target) { redirect_[path] = target; }

void FakeUsb::SetGone(bool gone) {
  std::lock_guard<std::mutex> lock(mutex_);
  gone_ = gone;
  // The kernel ends the URBs of an unplugged device at once.
  while (gone && !pendingIn_.empty()) {
    auto* urb = static_cast<usbdevfs_urb*>(pendingIn_.front().urb);
    urb->status = -ENODEV;
    urb->actual_length = 0;
    completed_.push_back(pendingIn_.front());
    pendingIn_.pop_front();
  }
}

void FakeUsb::QueueInput(const UsbBytes& packet) {
  std::lock_guard<std::mutex> lock(mutex_);
  input_.push_back(packet);
  CompleteInput();
}

void FakeUsb::QueueInputPackets(const std::vector<UsbBytes>& packets) {
  // QueueInput takes the mutex itself, so it must not be held here; std::mutex cannot be locked
  // twice by one thread.
  for (const UsbBytes& p : packets) QueueInput(p);
}

std::vector<UsbControlCall> FakeUsb::Controls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return controls_;
}

std::vector<UsbBytes> FakeUsb::BulkOut() {
  std::lock_guard<std::mutex> lock(mutex_);
  return bulkOut_;
}

std::vector<std::string> FakeUsb::Opened() {
  std::lock_guard<std::mutex> lock(mutex_);
  return opened_;
}

int FakeUsb::Claims() {
  std::lock_guard<std::mutex> lock(mutex_);
  return claims_;
}

int FakeUsb::Detaches() {
  std::lock_guard<std::mutex> lock(mutex_);
  return detaches_;
}

int FakeUsb::OpenDescriptors() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(open_.size());
}

int FakeUsb::PendingUrbs() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Finished URBs count until they are reaped, so zero means that the adapter code has collected
  // everything it submitted.
  return static_cast<int>(pendingIn_.size() + pendingOut_.size() + completed_.size());
}

int FakeUsb::Ioctls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ioctls_;
}

int FakeUsb::Open(const char* path, int flags) {
  std::string target = path;
  {
    std::lock_guard<std::mutex> lock(gFake->mutex_);
    auto r = gFake->redirect_.find(path);
    if (r != gFake->redirect_.end()) target = r->second;
    // Records the path asked for, not the redirect target, and does so before the open, so failed
    // attempts are listed too.
    if ((flags & O_ACCMODE) == O_RDWR) gFake->opened_.push_back(path);
  }
  int fd = kUsbRealSystem.Open(target.c_str(), flags);
  if (fd >= 0) {
    std::lock_guard<std::mutex> lock(gFake->mutex_);
    gFake->open_[fd] = true;
  }
  return fd;
}

int FakeUsb::Close(int fd) {
  {
    std::lock_guard<std::mutex> lock(gFake->mutex_);
    // The entry goes before the real close. Afterwards another thread could be given the same
    // number, and erasing then would remove its entry.
    gFake->open_.erase(fd);
  }
  return kUsbRealSystem.Close(fd);
}

// With a clock the full wait passes in test time without delay. Without one the thread sleeps
// briefly, whatever ms says, so that other threads can run.
void FakeUsb::WaitWritable(int, int ms) {
  if (gFake->clock_ != nullptr)
    gFake->clock_->AdvanceMs(ms);
  else
    usleep(200);
}

// Input packets go into the URBs waiting for them, oldest first.
void FakeUsb::CompleteInput() {
  // Runs with the mutex already held by the caller. One packet fills one URB: 64 bytes for a
  // 16-byte buffer deliver 16, and the rest is dropped with the packet.
  while (!input_.empty() && !pendingIn_.empty()) {
    auto* urb = static_cast<usbdevfs_urb*>(pendingIn_.front().urb);
    const UsbBytes& p = input_.front();
    size_t n = p.size() < static_cast<size_t>(urb->buffer_length) ? p.size() : static_cast<size_t>(urb->buffer_length);
    memcpy(urb->buffer, p.data(), n);
    urb->actual_length = static_cast<int>(n);
    urb->status = 0;
    completed_.push_back(pendingIn_.front());
    pendingIn_.pop_front();
    input_.pop_front();
  }
}

// Hands out a completed URB; one submitted by another thread first, as the
// kernel may when two threads share a descriptor.
int FakeUsb::Reap(void* arg, bool block) {
  CompleteInput();
  constexpr int kOwnerPatience = 50;
  for (auto it = pendingOut_.begin(); it != pendingOut_.end();) {
    // A parked output URB is released when another thread reaps, on the owner's 50th attempt, or
    // for a blocking call. The counter rises only for the owner, because the first test ends the
    // condition for others.
    if (it->owner != std::this_thread::get_id() || ++it->ownerReaps >= kOwnerPatience || block) {
      completed_.push_back(*it);
      it = pendingOut_.erase(it);
    } else {
      ++it;
    }
  }
  if (completed_.empty()) {
    // A blocking call with nothing finished fails instead of waiting, as waiting here would hold
    // the mutex that new input needs.
    errno = (gone_ || block) ? ENODEV : EAGAIN;
    return -1;
  }
  auto pick = completed_.begin();
  for (auto it = completed_.begin(); it != completed_.end(); ++it) {
    if (it->owner != std::this_thread::get_id()) {
      pick = it;
      break;
    }
  }
  *static_cast<void**>(arg) = pick->urb;
  completed_.erase(pick);
  return 0;
}

int FakeUsb::Ioctl(int, unsigned long request, void* arg) {
  FakeUsb& f = *gFake;
  std::lock_guard<std::mutex> lock(f.mutex_);
  ++f.ioctls_;
  // Reaping and discarding are handled before the check for an unplugged device, so that URBs
  // still outstanding can be collected after it is gone.
  if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY)
    return f.Reap(arg, request == USBDEVFS_REAPURB);
  if (request == USBDEVFS_DISCARDURB) {
    for (auto it = f.pendingOut_.begin(); it != f.pendingOut_.end(); ++it) {
      if (it->urb != arg) continue;
      f.completed_.push_back(*it);
      f.pendingOut_.erase(it);
      return 0;
    }
    for (auto it = f.pendingIn_.begin(); it != f.pendingIn_.end(); ++it) {
      if (it->urb != arg) continue;
      auto* urb = static_cast<usbdevfs_urb*>(arg);
      // A discarded input URB is not dropped: it is finished with -ENOENT and no data, and still
      // has to be reaped.
      urb->status = -ENOENT;
      urb->actual_length = 0;
      f.completed_.push_back(*it);
      f.pendingIn_.erase(it);
      return 0;
    }
    errno = EINVAL;
    return -1;
  }
  if (f.gone_) {
    errno = ENODEV;
    return -1;
  }
  if (request == USBDEVFS_IOCTL) {
    auto* command = static_cast<usbdevfs_ioctl*>(arg);
    // Counted before the configured error is returned, so failed attempts show up in the record as
    // well. Claims and control transfers below work the same way.
    if (command->ifno == 0 && command->ioctl_code == static_cast<int>(USBDEVFS_DISCONNECT)) ++f.detaches_;
    if (f.detachError_ != 0) {
      errno = f.detachError_;
      return -1;
    }
    return 0;
  }
  if (request == USBDEVFS_CLAIMINTERFACE) {
    if (*static_cast<unsigned int*>(arg) == 0) ++f.claims_;
    if (f.claimError_ != 0) {
      errno = f.claimError_;
      return -1;
    }
    return 0;
  }
  if (request == USBDEVFS_CONTROL) {
    auto* t = static_cast<usbdevfs_ctrltransfer*>(arg);
    const auto* data = static_cast<const uint8_t*>(t->data);
    f.controls_.push_back({t->bRequestType, t->bRequest, t->wValue, t->wIndex, UsbBytes(data, data + t->wLength)});
    if (f.controlError_ != 0) {
      errno = f.controlError_;
      return -1;
    }
    return t->wLength;
  }
  if (request == USBDEVFS_SUBMITURB) {
    auto* urb = static_cast<usbdevfs_urb*>(arg);
    Urb u{urb, std::this_thread::get_id()};
    // Bit 0x80 of the endpoint marks the input direction. Matching at once lets a packet queued
    // earlier finish the URB on submission.
    if (urb->endpoint & 0x80) {
      f.pendingIn_.push_back(u);
      f.CompleteInput();
    } else {
      const auto* data = static_cast<const uint8_t*>(urb->buffer);
      if (urb->endpoint == 2) f.bulkOut_.emplace_back(data, data + urb->buffer_length);
      urb->actual_length = urb->buffer_length;
      urb->status = 0;
      (f.crossReap_ ? f.pendingOut_ : f.completed_).push_back(u);
    }
    return 0;
  }
  errno = ENOTTY;
  return -1;
}
