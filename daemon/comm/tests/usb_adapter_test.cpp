// The USB-to-serial adapter against an adapter played behind its system calls:
// discovery in a usbdevfs or sysfs tree laid out by the test (USB_DEVFS_PATH
// always names the test's own tree), packets of each kind, a disconnection and
// the search that follows, two threads on one descriptor, and the polling
// engine talking to a UPS through the adapter.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "lang.h"
#include "bounded_text.h"
#include "comm_codes.h"
#include "comm_test_support.h"
#include "engine_driver.h"
#include "fake_usb.h"
#include "ini/ini_image.h"
#include "poll_engine.h"
#include "serial_line.h"
#include "serial_port.h"
#include "testing/test_support.h"
#include "trace.h"
#include "usb_adapter.h"
#include "usb_find.h"

namespace {

struct Ids {
  uint16_t vendor, product;
};
// The index is the adapter's kind number, the value expected in usb_type after a successful
// search.
constexpr Ids kKindIds[] = {
    {kMakerVendorId, kMakerFirstAdapterId}, {kMakerVendorId, kMakerSecondAdapterId}, {kBridgeVendorId, kBridgeProductId}};
constexpr Ids kMouse = {0x1234, 0x5678};

// Moves on by one character after a hit, so overlapping hits count too.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Fills with the character '0' (0x30), not with zero bytes, which is the filler expected in
// outgoing packets too. A longer input would be cut to size.
UsbBytes Pad(UsbBytes b, size_t size) {
  b.resize(size, '0');
  return b;
}

// Plays the adapter and collects what the daemon traces and logs. The clock starts out null; a
// test that needs manual time creates one and must then call Renew, since the fake holds the
// pointer it was built with.
class UsbAdapter : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&INI, 0, sizeof INI);
    // Comes before the trace is set up, because debug.log is to lie in this directory.
    dir = std::make_unique<TempProgramDir>();
    INI.System.EventLog = 2;
    DL = 1;
    TraceLevel = 1;
    TraceSetFile(dir->path().c_str(), "debug.log");
    usb = std::make_unique<FakeUsb>(clock.get());
  }
  // The trace settings are globals. They are reset while the directory still exists, so later
  // tests do not write to a file in a removed place.
  void TearDown() override {
    usb.reset();
    TraceSetFile(nullptr, nullptr);
    DL = 0;
    TraceLevel = 0;
  }
  // A fresh adapter world, for the rows of a table.
  void Renew() {
    // The old fake is destroyed before the new one is built. Plain assignment would construct the
    // second while the first is alive and run the first one's destructor last.
    usb.reset();
    usb = std::make_unique<FakeUsb>(clock.get());
  }
  void AddKind(int kind, const std::string& bus = "002", const std::string& device = "007") {
    usb->AddDevice(bus, device, kKindIds[kind].vendor, kKindIds[kind].product);
  }
  std::string Trace() { return dir->Read("debug.log"); }
  // No file simply means that nothing has been logged yet.
  std::string EventLog() { return dir->Exists("event.log") ? dir->Read("event.log") : ""; }

  std::unique_ptr<ManualClock> clock;
  std::unique_ptr<TempProgramDir> dir;
  LocalSlots slots;
  std::unique_ptr<FakeUsb> usb;
};

TEST_F(UsbAdapter, FindsEachKindAndLeavesOtherDevicesAlone) {
  for (int kind = 0; kind <= 2; ++kind) {
    Renew();
    usb->AddDevice("001", "001", kMouse.vendor, kMouse.product);
    AddKind(kind);
    // A plain file among the bus directories, which the search has to pass over.
    usb->WriteFile(usb->devfs() + "devices", {'x'});  // not a bus
    ASSERT_EQ(USB_COM_Init(), 0) << kind;
    EXPECT_EQ(USB_Opened.load(), 1);
    EXPECT_EQ(usb_type.load(), kind);
    // The mouse is listed on the lower bus and is looked at too, yet it must keep its kernel
    // driver.
    EXPECT_EQ(usb->Detaches(), 1) << "only the adapter loses its kernel driver";
    EXPECT_EQ(usb->Claims(), 1);
    EXPECT_EQ(usb->OpenDescriptors(), 1) << "the mouse's file was closed again";
    ASSERT_FALSE(usb->Opened().empty());
    // The default bus and device of AddKind, which shows that the adapter's own file was opened
    // last.
    EXPECT_EQ(usb->Opened().back(), usb->devfs() + "002/007");
    std::vector<UsbControlCall> controls = usb->Controls();
    if (kind == kUsbBridge) {
      ASSERT_EQ(controls.size(), 1u);
      EXPECT_EQ(controls[0].requestType, 0x21);
      EXPECT_EQ(controls[0].request, 9);
      EXPECT_EQ(controls[0].value, 0x0300);
      EXPECT_EQ(controls[0].index, 0);
      // The first four bytes are the rate, low byte first: 0x04B0 is 1200.
      EXPECT_EQ(controls[0].data, (UsbBytes{0xB0, 0x04, 0x00, 0x00, 0x03})) << "1200 Bd, 8N1";
    } else {
      EXPECT_TRUE(controls.empty()) << "kinds 0 and 1 need no set-up report";
    }
  }
  EXPECT_NE(Trace().find("USB device connected !"), std::string::npos);
}

// Each row lays out one entry at 001/002 that fails at a later point: its ids, its descriptor, the
// claim, the set-up report. In the short file each of the ten bytes is 0x12, so it announces 18
// bytes and ends before them. Rows with nullptr expect no particular trace.
TEST_F(UsbAdapter, EntriesThatCannotBeUsedAreSkipped) {
  struct Case {
    const char* name;
    std::function<void(FakeUsb&)> lay;
    const char* trace;
  } cases[] = {
      {"vendor id 0", [](FakeUsb& u) { u.AddDevice("001", "002", 0, kBridgeProductId); }, nullptr},
      {"descriptor length below 18",
       [](FakeUsb& u) { u.AddDevice("001", "002", kBridgeVendorId, kBridgeProductId, 9); }, nullptr},
      {"short descriptor file",
       [](FakeUsb& u) { u.WriteFile(u.devfs() + "001/002", UsbBytes(10, 0x12)); }, nullptr},
      {"another device", [](FakeUsb& u) { u.AddDevice("001", "002", kMouse.vendor, kMouse.product); },
       " -> incompatible "},
      {"interface busy",
       [](FakeUsb& u) {
         u.AddDevice("001", "002", kBridgeVendorId, kBridgeProductId);
         // The ids match, so the search gets as far as claiming the interface and has to close the
         // descriptor again.
         u.SetClaimError(EBUSY);
       },
       "Check that you have permissions to write to USB device"},
      {"set-up report refused",
       [](FakeUsb& u) {
         u.AddDevice("001", "002", kBridgeVendorId, kBridgeProductId);
         // One step further: the claim succeeds and the configuration fails, with the same
         // clean-up due.
         u.SetControlError(EPIPE);
       },
       "Configure device: error"},
  };
  for (const Case& c : cases) {
    Renew();
    c.lay(*usb);
    EXPECT_EQ(find_usb_device(), -2) << c.name;
    EXPECT_EQ(usb->OpenDescriptors(), 0) << c.name;
    EXPECT_EQ(USB_COM_Init(), 1) << c.name;
    EXPECT_EQ(USB_Opened.load(), 0) << c.name;
    if (c.trace) {
      // Renew does not empty debug.log, so the rows share one trace; they can be told apart
      // because each expects a different text.
      EXPECT_NE(Trace().find(c.trace), std::string::npos) << c.name;
    }
  }
  // A kernel driver that cannot be detached is only traced.
  Renew();
  AddKind(kUsbBridge);
  // Unlike a failed claim, this does not end the search: the adapter is still opened.
  usb->SetDetachError(EPERM);
  EXPECT_EQ(USB_COM_Init(), 0);
  EXPECT_NE(Trace().find("could not detach kernel driver from interface 0"), std::string::npos);
}

TEST_F(UsbAdapter, EmptyDevfsPathFallsBackToTheSysfsDeviceList) {
  // USB_DEVFS_PATH names the fake's empty tree; the usual roots are ours.
  const std::string sys = usb->NewDir("sys");
  UsbBytes descriptors = FakeUsb::Descriptor(kBridgeVendorId, kBridgeProductId);
  // The device descriptor is the first 18 bytes; the 34 after it must not disturb the match.
  descriptors.resize(18 + 34, 0x09);  // configuration descriptors follow
  usb->WriteFile(sys + "1-1/descriptors", descriptors);
  // Bus 1 and device 5 are plain decimal text with a line end. Padded to three digits they make
  // the node /dev/bus/usb/001/005.
  usb->WriteFile(sys + "1-1/busnum", {'1', '\n'});
  usb->WriteFile(sys + "1-1/devnum", {'5', '\n'});
  // This directory and the next hold no descriptor file and must be passed over.
  usb->NewDir("sys/usb1");     // a root hub
  usb->NewDir("sys/1-1:1.0");  // an interface
  const std::string node = usb->NewDir("dev") + "005";
  usb->WriteFile(node, FakeUsb::Descriptor(kBridgeVendorId, kBridgeProductId));
  // The daemon opens the system path by name; this leads it to the test's file instead of a real
  // device of the host.
  usb->Redirect("/dev/bus/usb/001/005", node);
  // The first root does not exist, and the flag marks the second as a sysfs list. The string sys
  // must live on, as its c_str() is handed over here.
  usb->SetRoots({{"/nonexistent-kv-usb", false}, {sys.c_str(), true}});

  ASSERT_EQ(USB_COM_Init(), 0);
  EXPECT_EQ(usb_type.load(), kUsbBridge);
  ASSERT_FALSE(usb->Opened().empty());
  EXPECT_EQ(usb->Opened().back(), "/dev/bus/usb/001/005");
  EXPECT_EQ(usb->Claims(), 1);
  EXPECT_NE(Trace().find("couldn't find USB VFS in USB_DEVFS_PATH"), std::string::npos);
}

TEST_F(UsbAdapter, MissingFileSystemIsLoggedOncePerOutage) {
  const char* kLine = "USB support not working correctly!";
  // The logged line comes from the language texts, so without them there would be nothing to
  // count.
  ASSERT_TRUE(LoadShippedTexts(*dir, kLangDaemon, 0));
  usb->SetRoots({{"/nonexistent-kv-usb", false}});
  StoreField(INI.Serial.Device, sizeof INI.Serial.Device, "USB");
  INI.Serial.CheckRate = 1;
  INI.Serial.Baudrate = 9600;
  SetUpSlot(&slots[0], "UPS", 14, 1);
  // The adapter missing at start: the port counts as open, with the adapter's
  // slower pace and longer patience.
  ASSERT_EQ(COM_OpenPort(), kComOpenOk);
  EXPECT_FALSE(COM_IsOpen());
  // Raised from the 1 set above. The retry limit of 8 likewise compares with 5 when no adapter is
  // involved.
  EXPECT_EQ(INI.Serial.CheckRate, 3);
  EXPECT_EQ(COM_AnswerTimeout(), 7u);
  EXPECT_EQ(slots[0].RetryLimit, 8);
  // A complete PLOXA request to address 1: B1 and 01 add up to the closing B2.
  const uint8_t frame[5] = {0xB1, 0x01, 0x00, 0x00, 0xB2};
  for (int i = 0; i < 5; ++i) EXPECT_NE(COM_Write(frame, sizeof frame), 0);
  EXPECT_EQ(Count(EventLog(), kLine), 1) << "every write searched, one line was logged";

  // Plugged in: the next write finds it and sends.
  usb->AddDevice("001", "002", kBridgeVendorId, kBridgeProductId);
  EXPECT_EQ(COM_Write(frame, sizeof frame), 0);
  EXPECT_TRUE(COM_IsOpen());
  // Five bytes fit into a single bridge packet, which holds up to seven.
  EXPECT_EQ(usb->BulkOut().size(), 1u);

  // Unplugged with the file system gone: a new outage, a new line.
  usb->SetGone(true);
  // Removing the bus directory makes the next searches fail as at the start. The successful write
  // in between ended the first outage, which is why a second line is due.
  std::filesystem::remove_all(usb->devfs() + "001");
  EXPECT_NE(COM_Write(frame, sizeof frame), 0);
  EXPECT_FALSE(COM_IsOpen());
  for (int i = 0; i < 3; ++i) EXPECT_NE(COM_Write(frame, sizeof frame), 0);
  EXPECT_EQ(Count(EventLog(), kLine), 2);
  // The port was opened here through COM_OpenPort, and TearDown does not close it.
  COM_ClosePort();
}

// The maker's adapters take packets of four bytes without a count. The bridge takes eight, the
// first being the count as an ASCII digit: twelve bytes go out as '7' with seven and '5' with
// five, then two fillers.
TEST_F(UsbAdapter, OutgoingPacketsOfEachKind) {
  UsbBytes twelve, seven;
  for (uint8_t i = 1; i <= 12; ++i) twelve.push_back(i);
  seven.assign(twelve.begin(), twelve.begin() + 7);
  struct Case {
    int kind;
    UsbBytes data;
    std::vector<UsbBytes> packets;
  } cases[] = {
      {kUsbMakerFirst, {0x41}, {{0x41, '0', '0', '0'}}},
      {kUsbMakerSecond, {1, 2, 3, 4, 5, 6}, {{1, 2, 3, 4}, {5, 6, '0', '0'}}},
      {kUsbBridge, {0x41}, {Pad({'1', 0x41}, 8)}},
      {kUsbBridge, seven, {{'7', 1, 2, 3, 4, 5, 6, 7}}},
      {kUsbBridge, twelve, {{'7', 1, 2, 3, 4, 5, 6, 7}, {'5', 8, 9, 10, 11, 12, '0', '0'}}},
  };
  for (const Case& c : cases) {
    Renew();
    AddKind(c.kind);
    ASSERT_EQ(USB_COM_Init(), 0);
    EXPECT_EQ(Send_USB_Packet(c.data.data(), static_cast<int>(c.data.size())), kUsbSent);
    std::vector<UsbBytes> sent;
    // Bridge data leave by bulk transfers, and its set-up report is a control call, so Controls()
    // is not compared for it. For the other two kinds the control calls are the data.
    if (c.kind == kUsbBridge) {
      sent = usb->BulkOut();
    } else {
      for (const UsbControlCall& k : usb->Controls()) {
        EXPECT_EQ(k.requestType, 0x21);
        EXPECT_EQ(k.request, 9);
        EXPECT_EQ(k.value, 0x0201) << "output report 1";
        sent.push_back(k.data);
      }
    }
    EXPECT_EQ(sent, c.packets) << "kind " << c.kind << ", " << c.data.size() << " bytes";
  }
  const uint8_t b = 1;
  // No adapter state matters here: a null pointer or a length of 0 is answered before anything is
  // sent.
  EXPECT_EQ(Send_USB_Packet(nullptr, 3), kUsbNothingToSend);
  EXPECT_EQ(Send_USB_Packet(&b, 0), kUsbNothingToSend);
}

TEST_F(UsbAdapter, IncomingPacketsOfEachKind) {
  // With manual time the read time-outs below need no real waiting. Renew, in the loop, hands this
  // clock to the fake.
  clock = std::make_unique<ManualClock>();
  struct Case {
    int kind;
    UsbBytes packet;
    UsbBytes data;
  } cases[] = {
      {kUsbMakerFirst, {0x41, 0x42, 0x43, 0x44}, {0x41, 0x42, 0x43, 0x44}},
      {kUsbBridge, Pad({3, 'a', 'b', 'c'}, 8), {'a', 'b', 'c'}},
      {kUsbBridge, Pad({0}, 8), {}},
      {kUsbBridge, Pad({0x0B, 'p', 'q', 'r'}, 8), {'p', 'q', 'r'}},  // the count is the low 3 bits
      {kUsbBridge, {7, 'x', 'y'}, {'x', 'y'}},  // never more than arrived
  };
  // For the bridge the first byte counts the data: 0x0B is binary 1011, and its low three bits
  // give 3. A count of 7 with two bytes behind it yields those two.
  for (const Case& c : cases) {
    Renew();
    AddKind(c.kind);
    ASSERT_EQ(USB_COM_Init(), 0);
    usb->QueueInput(c.packet);
    uint8_t out[kUsbPacketBufferSize] = {};
    int n = Get_USB_Packet(out);
    // A result of 0 or less becomes an empty range, so a failed read shows as missing data.
    EXPECT_EQ(UsbBytes(out, out + (n > 0 ? n : 0)), c.data) << "kind " << c.kind;
    // Nothing more comes: the read gives up after its time-out and its URB is
    // taken back.
    EXPECT_EQ(Get_USB_Packet(out), 0);
    EXPECT_EQ(usb->PendingUrbs(), 0);
    // A time-out is not a disconnection, so the adapter stays open.
    EXPECT_EQ(USB_Opened.load(), 1);
  }
}

TEST_F(UsbAdapter, DisconnectionAndTheSearchOnTheNextWrite) {
  clock = std::make_unique<ManualClock>();
  const uint8_t b = 0x55;
  // One kind that writes by control calls and one that writes by bulk transfers, so both ways of
  // losing the device are covered.
  for (int kind : {kUsbMakerFirst, kUsbBridge}) {
    Renew();
    AddKind(kind);
    ASSERT_EQ(USB_COM_Init(), 0);
    uint8_t out[kUsbPacketBufferSize];

    // Gone while reading: closed for reads, which do not reopen.
    usb->SetGone(true);
    EXPECT_EQ(Get_USB_Packet(out), 0);
    EXPECT_EQ(USB_Opened.load(), 0);
    // The count of system calls is noted so that the second read can be shown to make none.
    int ioctls = usb->Ioctls();
    EXPECT_EQ(Get_USB_Packet(out), 0);
    EXPECT_EQ(usb->Ioctls(), ioctls) << "no transfer while closed";

    // Back: the next write searches, opens it anew and sends.
    usb->SetGone(false);
    size_t opens = usb->Opened().size();
    EXPECT_EQ(Send_USB_Packet(&b, 1), kUsbSent);
    EXPECT_EQ(USB_Opened.load(), 1);
    // Exactly one file was opened: the search found the adapter at once and did not open it twice.
    EXPECT_EQ(usb->Opened().size(), opens + 1);
    EXPECT_EQ(usb->OpenDescriptors(), 1) << "the old descriptor was closed";

    // Gone while writing.
    usb->SetGone(true);
    // The write that meets the loss reports it and is not repeated. The search is left to the next
    // write, which here succeeds.
    EXPECT_EQ(Send_USB_Packet(&b, 1), kUsbTransferError);
    EXPECT_EQ(USB_Opened.load(), 0);
    usb->SetGone(false);
    EXPECT_EQ(Send_USB_Packet(&b, 1), kUsbSent);
    EXPECT_EQ(usb->OpenDescriptors(), 1);
  }
  std::string trace = Trace();
  // Loss on reading and loss on writing leave different trace lines, and both must be there.
  EXPECT_NE(trace.find("USB device disconnected (read) !"), std::string::npos);
  EXPECT_NE(trace.find("USB device disconnected !"), std::string::npos);
}

// The serial thread reads while the polling thread writes, on one descriptor.
// The played kernel hands each thread the other's URB whenever it can.
TEST_F(UsbAdapter, ReaderAndWriterShareTheDescriptor) {
  AddKind(kUsbBridge);
  // Each thread may receive the completion of the other's transfer and has to pass it on. Losing
  // one would show as missing data or a failed send.
  usb->SetCrossReap(true);
  ASSERT_EQ(USB_COM_Init(), 0);
  constexpr int kFrames = 30;
  UsbBytes frame;
  for (uint8_t i = 1; i <= 12; ++i) frame.push_back(i);
  UsbBytes expectedIn;
  std::vector<UsbBytes> input;
  for (int i = 0; i < kFrames; ++i) {
    // For i up to 29 the three data bytes fall into 0-29, 100-129 and 200-229. No value occurs
    // twice, so a lost, doubled or swapped packet changes the result.
    UsbBytes p = {3, static_cast<uint8_t>(i), static_cast<uint8_t>(i + 100), static_cast<uint8_t>(i + 200)};
    expectedIn.insert(expectedIn.end(), p.begin() + 1, p.end());
    input.push_back(Pad(p, 8));
  }
  // The writer counts failures in an atomic, and the test checks the count after the join.
  std::atomic<int> sendFailures{0};
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    for (int i = 0; i < kFrames; ++i) {
      if (Send_USB_Packet(frame.data(), static_cast<int>(frame.size())) != kUsbSent) ++sendFailures;
      usleep(2000);
    }
    writing = false;
  });
  UsbBytes received;
  std::thread reader([&] {
    // Real time, as this test has no manual clock. The limit turns a lost packet into a failed
    // comparison instead of an endless loop.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The reader goes on while frames are still being written, even if it already has everything,
    // so the two threads overlap to the end.
    while (std::chrono::steady_clock::now() < until && (writing || received.size() < expectedIn.size())) {
      uint8_t out[kUsbPacketBufferSize];
      int n = Get_USB_Packet(out);
      received.insert(received.end(), out, out + (n > 0 ? n : 0));
    }
  });
  for (const UsbBytes& p : input) {
    // Fed in from a third thread with short pauses, so that packets arrive while both others are
    // busy.
    usb->QueueInput(p);
    usleep(3000);
  }
  // Both joins come before the checks: until then received belongs to the reader alone.
  writer.join();
  reader.join();
  EXPECT_EQ(sendFailures.load(), 0);
  EXPECT_EQ(received, expectedIn);
  std::vector<UsbBytes> out = usb->BulkOut();
  // An ASSERT, because the loop below indexes 60 packets, two for each of the 30 frames.
  ASSERT_EQ(out.size(), 2u * kFrames);
  for (int i = 0; i < kFrames; ++i) {
    // The two packets of a frame must be neighbours and in order, whatever the reader did in
    // between.
    EXPECT_EQ(out[2 * i], (UsbBytes{'7', 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(out[2 * i + 1], (UsbBytes{'5', 8, 9, 10, 11, 12, '0', '0'}));
  }
  // No read was left behind in the fake when the reader stopped.
  EXPECT_EQ(usb->PendingUrbs(), 0);
}

// The polling engine asks a PLOXA UPS through the bridge adapter and decodes
// the answer that comes back in packets.
TEST(UsbPort, EnginePollsAUpsThroughTheAdapter) {
  LoadDaemonTexts();
  ManualClock clock;
  TempProgramDir dir;
  LocalSlots slots;
  // Declared after the clock it points to, and so destroyed before it.
  FakeUsb usb(&clock);
  memset(&INI, 0, sizeof INI);
  StoreField(INI.Serial.Device, sizeof INI.Serial.Device, "USB");
  INI.Serial.CheckRate = 1;
  INI.Serial.Baudrate = 9600;
  SetUpSlot(&slots[0], "UPS", 14, 1);
  usb.AddDevice("001", "004", kBridgeVendorId, kBridgeProductId);
  ASSERT_EQ(COM_OpenPort(), kComOpenOk);
  ASSERT_TRUE(COM_IsOpen());

  // 0xC1 is the answer of address 1, the address given to the slot above.
  Bytes answer = PloxaShortAnswer(0xC1);
  bool answered = false;
  EngineDriver driver(&clock);
  bool ok = driver.RunUntil(
      [&] {
        // The answer is queued once, after the first outgoing packet has been seen, so that it
        // follows a request as it would from a real UPS.
        if (!answered && !usb.BulkOut().empty()) {
          // A bridge packet has one count byte and up to seven data bytes, hence the step of 7.
          // The last piece may be shorter; Pad fills it to 8, and the count keeps the filler out
          // of the answer.
          for (size_t at = 0; at < answer.size(); at += 7) {
            size_t n = answer.size() - at < 7 ? answer.size() - at : 7;
            UsbBytes p = {static_cast<uint8_t>(n)};
            p.insert(p.end(), answer.begin() + static_cast<long>(at), answer.begin() + static_cast<long>(at + n));
            usb.QueueInput(Pad(p, 8));
          }
          answered = true;
        }
        // Comparing three characters includes the terminating zero, so the text must be exactly
        // "OK". This ends the run before the limit of 30.
        return strncmp(slots[0].CommText, "OK", 3) == 0;
      },
      30);
  EXPECT_TRUE(ok) << slots[0].CommText;
  EXPECT_EQ(slots[0].CS, kCsOk);
  COM_ClosePort();
}

}  // namespace
