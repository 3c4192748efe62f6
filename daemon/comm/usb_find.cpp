#include "usb_find.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bounded_text.h"
#include "lang.h"
#include "lang_report.h"
#include "logs/event_log.h"
#include "trace.h"
#include "usb_io.h"
#include "usb_packet.h"
#include "usb_sys.h"

namespace {

constexpr int kTextUsbNotWorking = 60;  // "USB support not working correctly!"
constexpr int kTextCannotOpen = 290;     // "Cannot open %s: %s"
constexpr int kTextCannotRead = 297;     // "Cannot read %s: %s"
constexpr size_t kRootSize = 4097;  // 4096 characters and the terminator
constexpr size_t kPathSize = kRootSize + 64;
constexpr int kDescriptorSize = 18;

const UsbRoot kBuiltInRoots[] = {
    {"/proc/bus/usb", false},
    {"/sys/bus/usb/devices", true},
    {"/dev/usb", false},
};
const UsbRoot* gRoots = kBuiltInRoots;
int gRootCount = static_cast<int>(sizeof kBuiltInRoots / sizeof kBuiltInRoots[0]);

// Set once the missing USB file system was written to the event log; cleared
// when a search finds one again. Every write searches anew while the adapter
// is away, and one line per outage is enough.
bool gNoFileSystemLogged = false;

struct Candidate {
  int fd;
  char path[kPathSize];
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Names that stand for interfaces ("1-0:1.0") rather than buses or devices.
bool ColonAtFourth(const char* name) { return strlen(name) > 3 && name[3] == ':'; }

bool HasVisibleEntry(const char* dir) {
  DIR* d = opendir(dir);
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] != '.') {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

// step 1: where the USB file system is; empty when nowhere.
void ChooseRoot(const UsbRoot* roots, int count, char* root, bool* sysfs) {
  root[0] = '\0';
  *sysfs = false;
  const char* env = getenv("USB_DEVFS_PATH");
  if (env != nullptr && strlen(env) < kRootSize && HasVisibleEntry(env)) {
    CopyText(root, kRootSize, env);
    for (size_t n = strlen(root); n > 1 && root[n - 1] == '/'; --n) root[n - 1] = '\0';
    return;
  }
  DebugMessage("\n\rUSB: usb_os_init: couldn't find USB VFS in USB_DEVFS_PATH\n");
  for (int i = 0; i < count; ++i) {
    if (roots[i].path == nullptr || !HasVisibleEntry(roots[i].path)) continue;
    CopyText(root, kRootSize, roots[i].path);
    *sysfs = roots[i].sysfs;
    return;
  }
}

bool JoinTo(char* out, size_t size, const char* a, const char* b, const char* c = nullptr) {
  int n = c ? snprintf(out, size, "%s/%s/%s", a, b, c) : snprintf(out, size, "%s/%s", a, b);
  return n > 0 && static_cast<size_t>(n) < size;
}

// Reads the 18-byte device descriptor; false (with the message) on a short read.
bool ReadDescriptor(int fd, const char* path, uint8_t* desc) {
  ssize_t n = UsbSys.Read(fd, desc, kDescriptorSize);
  if (n != kDescriptorSize) {
    ReportPathErrorText(kTextCannotRead, path, n < 0 ? errno : EIO);
    return false;
  }
  return true;
}

int OpenOrSay(const char* path, int flags) {
  int fd = UsbSys.Open(path, flags);
  if (fd < 0) ReportPathErrorText(kTextCannotOpen, path, errno);
  return fd;
}

// A decimal number from a sysfs attribute file; -1 when unreadable.
int ReadNumberFile(const char* path) {
  int fd = UsbSys.Open(path, O_RDONLY);
  if (fd < 0) return -1;
  char text[16] = "";
  ssize_t n = UsbSys.Read(fd, text, sizeof text - 1);
  UsbSys.Close(fd);
  if (n <= 0) return -1;
  text[n] = '\0';
  char* end = nullptr;
  long v = strtol(text, &end, 10);
  if (end == text || v < 0 || v > 999) return -1;
  return static_cast<int>(v);
}

// The device file under /dev/bus/usb of a sysfs device; -1 when it cannot be
// read.
int OpenSysfsDevice(const char* deviceDir) {
  char path[kPathSize];
  errno = 0;  // a value that cannot be read as a number leaves none
  int bus = JoinTo(path, sizeof path, deviceDir, "busnum") ? ReadNumberFile(path) : -1;
  if (bus < 0) {
    ReportPathErrorText(kTextCannotRead, path, errno != 0 ? errno : EINVAL);
    return -1;
  }
  errno = 0;
  int device = JoinTo(path, sizeof path, deviceDir, "devnum") ? ReadNumberFile(path) : -1;
  if (device < 0) {
    ReportPathErrorText(kTextCannotRead, path, errno != 0 ? errno : EINVAL);
    return -1;
  }
  snprintf(path, sizeof path, "/dev/bus/usb/%03d/%03d", bus, device);
  int fd = OpenOrSay(path, O_RDWR);
  if (fd < 0) return -1;
  uint8_t desc[kDescriptorSize];
  if (!ReadDescriptor(fd, path, desc)) {
    UsbSys.Close(fd);
    return -1;
  }
  return fd;
}

// Takes the adapter over from the kernel and sets it up; false when it cannot
// be used.
bool TakeOver(int fd) {
  DebugMessage("\n\rUnbind kernel from the device: usb_detach_kernel_driver_np");
  int rc = usb_detach_kernel_driver_np(fd, 0);
  if (rc < 0 && rc != -EINVAL)
    DebugPrintf("\n\rError, could not detach kernel driver from interface %d: %i %s", 0, rc, strerror(-rc));
  DebugMessage("\n\rClaim USB device ");
  if (usb_claim_iface(fd, 0) != 0) {
    int error = errno;
    if (error == EBUSY) DebugMessage("\n\rUSB: Check that you have permissions to write to USB device ");
    DebugPrintf("\n\rUSB: could not claim interface %d: %s", 0, strerror(error));
    DebugPrintf("\n\rClaim USB device: Errno:%i  %s ", error, strerror(error));
    return false;
  }
  rc = configure_usb_device(fd);
  if (rc != 0) {
    DebugPrintf("\n\rrConfigure device: error: %i  %s ", rc, strerror(errno));
    return false;
  }
  return true;
}

// One entry of the search: the descriptor of a usable adapter, or -1.
// devicePath is the usbdevfs device file, or the sysfs device directory.
int TryDevice(const char* devicePath, bool sysfs, const char* busName, const char* deviceName) {
  char path[kPathSize];
  if (sysfs) {
    if (!JoinTo(path, sizeof path, devicePath, "descriptors")) return -1;
  } else {
    CopyText(path, sizeof path, devicePath);
  }
  int fd = OpenOrSay(path, sysfs ? O_RDONLY : O_RDWR);
  if (fd < 0) return -1;
  uint8_t desc[kDescriptorSize];
  if (!ReadDescriptor(fd, path, desc)) {
    UsbSys.Close(fd);
    return -1;
  }
  const uint16_t vendor = static_cast<uint16_t>(desc[8] | desc[9] << 8);
  const uint16_t product = static_cast<uint16_t>(desc[10] | desc[11] << 8);
  if (vendor == 0 || desc[0] < kDescriptorSize) {
    UsbSys.Close(fd);
    return -1;
  }
  DebugPrintf("\n\rFound USB device: VendorID: %i[%XH]  ProductID: %i[%XH]   Buf:%d ", vendor, vendor, product,
              product, kDescriptorSize);
  DebugMessage("\n\rEnumerate USB device parameters ");
  const int kind = UsbAdapterKindOf(vendor, product);
  if (kind == kUsbNoKind) {
    DebugMessage(" -> incompatible ");
    UsbSys.Close(fd);
    return -1;
  }
  DebugPrintf("\n\rBus %s Device %s: ID %04x:%04x usb_type=%i ", busName, deviceName, vendor, product, kind);
  if (sysfs) {
    UsbSys.Close(fd);
    fd = OpenSysfsDevice(devicePath);
    if (fd < 0) return -1;
  }
  usb_type.store(kind);
  if (!TakeOver(fd)) {
    UsbSys.Close(fd);
    return -1;
  }
  return fd;
}

// usbdevfs: bus directories holding one file per device.
int SearchDevfs(const char* root, DIR* top) {
  while (dirent* bus = readdir(top)) {
    if (!IsDigit(bus->d_name[0]) || ColonAtFourth(bus->d_name)) continue;
    char busPath[kPathSize];
    if (!JoinTo(busPath, sizeof busPath, root, bus->d_name)) continue;
    DIR* d = opendir(busPath);
    if (d == nullptr) continue;
    int fd = -1;
    while (dirent* dev = readdir(d)) {
      if (dev->d_name[0] == '.' || ColonAtFourth(dev->d_name)) continue;
      char devPath[kPathSize];
      if (!JoinTo(devPath, sizeof devPath, busPath, dev->d_name)) continue;
      fd = TryDevice(devPath, false, bus->d_name, dev->d_name);
      if (fd >= 0) break;
    }
    closedir(d);
    if (fd >= 0) return fd;
  }
  return -1;
}

// sysfs: one directory per device ("1-1", "2-1.4"); interfaces carry a colon.
int SearchSysfs(const char* root, DIR* top) {
  while (dirent* e = readdir(top)) {
    if (!IsDigit(e->d_name[0]) || strchr(e->d_name, ':') != nullptr) continue;
    char devPath[kPathSize];
    if (!JoinTo(devPath, sizeof devPath, root, e->d_name)) continue;
    int fd = TryDevice(devPath, true, e->d_name, e->d_name);
    if (fd >= 0) return fd;
  }
  return -1;
}

}  // namespace

int UsbAdapterKindOf(uint16_t vendor, uint16_t product) {
  if (vendor == kMakerVendorId && product == kMakerFirstAdapterId) return kUsbMakerFirst;
  if (vendor == kMakerVendorId && product == kMakerSecondAdapterId) return kUsbMakerSecond;
  if (vendor == kBridgeVendorId && product == kBridgeProductId) return kUsbBridge;
  return kUsbNoKind;
}

void UsbSetBuiltInRoots(const UsbRoot* roots, int count) {
  gRoots = roots != nullptr ? roots : kBuiltInRoots;
  gRootCount = roots != nullptr ? count : static_cast<int>(sizeof kBuiltInRoots / sizeof kBuiltInRoots[0]);
}

int find_usb_device() {
  char root[kRootSize];
  bool sysfs = false;
  ChooseRoot(gRoots, gRootCount, root, &sysfs);
  DIR* top = root[0] != '\0' ? opendir(root) : nullptr;
  if (top == nullptr) {
    int error = root[0] != '\0' ? errno : ENOENT;
    DebugPrintf("\n\rUSB support not working! cannot open %s, %s (%d)\n", root, strerror(error), error);
    if (!gNoFileSystemLogged) WriteEventLog(LangText(kTextUsbNotWorking), 99, 0);
    gNoFileSystemLogged = true;
    return -1;
  }
  gNoFileSystemLogged = false;
  int fd = sysfs ? SearchSysfs(root, top) : SearchDevfs(root, top);
  closedir(top);
  return fd >= 0 ? fd : -2;
}

int configure_usb_device(int fd) {
  DebugMessage("\n\rConfigure USB device ");
  if (usb_type.load() != kUsbBridge) {
    DebugMessage(" ... not need! ");
    return 0;
  }
  uint8_t report[kBridgeSetupSize] = {
      static_cast<uint8_t>(kBridgeLineSpeed & 0xFF), static_cast<uint8_t>(kBridgeLineSpeed >> 8 & 0xFF),
      static_cast<uint8_t>(kBridgeLineSpeed >> 16 & 0xFF), static_cast<uint8_t>(kBridgeLineSpeed >> 24),
      kBridgeLineSettings};
  int rc = send_usb_packet(fd, report, kBridgeSetupSize, kUsbSetupPacket);
  if (rc < 0) {
    DebugPrintf("\n\rUSB: configure_usb_device: error: %i  %s ", rc, strerror(errno));
    return rc;
  }
  return 0;
}
