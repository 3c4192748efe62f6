// The simulator is checked as the daemon meets it: a separate process on the
// far side of its pseudo-terminal, spoken to in raw mode.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "check_values.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The expected values are worked out apart from the code: the characters '1' to '9' are 49 to 57,
// which add up to 477 = 0x01DD.
TEST(UpsSimCheckValues, KnownValues) {
  const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(CheckCrc16(digits, sizeof digits), 0x63D0);
  EXPECT_EQ(CheckSum16(digits, sizeof digits), 0x01DD);
  const Bytes many(300, 0xFF);  // the sum wraps in 16 bits
  // 300 * 255 = 76500 does not fit in 16 bits; the expected remainder is 76500 - 65536 = 10964.
  EXPECT_EQ(CheckSum16(many.data(), many.size()), static_cast<uint16_t>(300 * 0xFF));

  uint8_t chars[4];
  PutCheckChars(0xABCD, chars);
  EXPECT_EQ(std::string(chars, chars + 4), ":;<=");
  uint16_t back = 0;
  ASSERT_TRUE(ReadCheckChars(chars, &back));
  EXPECT_EQ(back, 0xABCD);
  // '@' is the character right after '?', so it is the first one above the valid range.
  const uint8_t bad[4] = {'0', '@', '0', '0'};
  EXPECT_FALSE(ReadCheckChars(bad, &back));
}

// Builds a complete request: STX, 0x20, address + 0x21, two command letters, two length
// characters, data, four check characters, ETX. Without data that makes 12 bytes. The length is
// written as two nibbles + '0', so data may hold at most 255 characters.
Bytes VarkoRequest(unsigned addr, const char* letters, const std::string& data = "", bool crc = false) {
  Bytes f = {0x02, 0x20, static_cast<uint8_t>(addr + 0x21), static_cast<uint8_t>(letters[0]),
             static_cast<uint8_t>(letters[1]), static_cast<uint8_t>('0' + (data.size() >> 4)),
             static_cast<uint8_t>('0' + (data.size() & 15))};
  for (char c : data) f.push_back(static_cast<uint8_t>(c));
  // The check leaves out the STX and has to be computed before its own characters are appended.
  const uint16_t check = crc ? CheckCrc16(f.data() + 1, f.size() - 1) : CheckSum16(f.data() + 1, f.size() - 1);
  uint8_t chars[4];
  PutCheckChars(check, chars);
  f.insert(f.end(), chars, chars + 4);
  f.push_back(0x03);
  return f;
}

// Reads the check of a VARKO answer the way the poller does.
bool VarkoCheckOk(const Bytes& a, bool crc) {
  // 12 bytes is the size of a frame without data, and the offsets below rely on it.
  if (a.size() < 12 || a.front() != 0x02 || a.back() != 0x03) return false;
  uint16_t got = 0;
  if (!ReadCheckChars(a.data() + a.size() - 5, &got)) return false;
  // Leaves out the STX, the four check characters and the ETX. The length field is not consulted,
  // so an answer whose data was cut short can still pass.
  const size_t n = a.size() - 6;
  return got == (crc ? CheckCrc16(a.data() + 1, n) : CheckSum16(a.data() + 1, n));
}

// The 103-byte block is summed over its first 100 bytes, which leaves out byte 100; the long one
// is summed up to its check word. The caller has to make sure of the size first, since an empty
// answer would be indexed out of range.
bool PloxaCheckOk(const Bytes& a) {
  const size_t summed = a.size() == 103 ? 100 : a.size() - 2;
  const uint16_t got = static_cast<uint16_t>(a[a.size() - 2] | a[a.size() - 1] << 8);
  return got == CheckSum16(a.data(), summed);
}

// Gives an empty string when the answer is too short, so that a comparison fails with a readable
// message and nothing is read past the end.
std::string Text(const Bytes& a, size_t from, size_t n) {
  return from + n <= a.size() ? std::string(a.begin() + from, a.begin() + from + n) : std::string();
}

// Gives each test its own temporary directory and at most one simulator process at a time. A pid_
// or fd_ of -1 means there is nothing to kill or close; WaitExit and the tests reset them so that
// TearDown does not act on a finished process or a closed descriptor.
class UpsSim : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/upssim_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    link_ = dir_ + "/ups";
    control_ = dir_ + "/ctl";
    record_ = dir_ + "/rec";
  }

  void TearDown() override {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) {
      // Most tests leave the simulator running, so it is ended here without its cooperation;
      // waitpid then collects the process so that no zombie stays behind.
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::string cmd = "rm -rf " + dir_;
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup failed";
  }

  // Starts upssim with the given devices and opens the link; false when it
  // did not report ready.
  bool Start(const std::vector<std::string>& devices) {
    int out[2];
    if (pipe(out) != 0) return false;
    std::vector<std::string> args = {UPSSIM_PATH, "--link", link_, "--control", control_, "--record", record_};
    args.insert(args.end(), devices.begin(), devices.end());
    pid_ = fork();
    if (pid_ == 0) {
      // The simulator's standard output becomes the pipe, on which the parent waits for the
      // "ready" line.
      dup2(out[1], 1);
      std::vector<char*> argv;
      // The pointers refer to the strings in args, which must stay unchanged until execv.
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and the buffered output the
      // child inherited from the test process.
      _exit(127);
    }
    // With the parent's copy of the write end closed, a simulator that exits early shows up as end
    // of file at once and does not cost the full poll timeout.
    close(out[1]);
    // Read byte by byte so that nothing after the newline is taken. n stops before the newline,
    // hence the comparison with plain "ready"; each byte may take up to 3 s.
    char line[16] = {};
    size_t n = 0;
    struct pollfd p = {out[0], POLLIN, 0};
    while (n < sizeof line - 1 && poll(&p, 1, 3000) > 0 && read(out[0], line + n, 1) == 1 && line[n] != '\n') ++n;
    close(out[0]);
    if (std::string(line, n) != "ready") return false;
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    fd_ = open(link_.c_str(), O_RDWR | O_NOCTTY);
    struct termios tio {};
    if (fd_ < 0 || tcgetattr(fd_, &tio) != 0) return false;
    // Without raw mode the line discipline would hold bytes back until a newline and alter some of
    // the control bytes used by both protocols.
    cfmakeraw(&tio);
    return tcsetattr(fd_, TCSANOW, &tio) == 0;
  }

  // Sends a request and collects the answer until `done` says it is complete
  // or `ms` have passed.
  Bytes Exchange(const Bytes& request, size_t want_len = 0, int ms = 600) {
    // Drops leftovers of an earlier answer, which would otherwise be taken for the start of this
    // one.
    tcflush(fd_, TCIFLUSH);
    EXPECT_EQ(write(fd_, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    Bytes got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      struct pollfd p = {fd_, POLLIN, 0};
      // The short wait lets the loop look at the deadline again about every 20 ms.
      if (poll(&p, 1, 20) <= 0) continue;
      uint8_t buf[512];
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) got.insert(got.end(), buf, buf + n);
      // PLOXA blocks are binary and may contain 0x03 anywhere, so they are ended by length; VARKO
      // answers end with ETX. When neither condition is met, the loop collects until the time is
      // up, which is also how a test proves silence.
      if (want_len != 0 ? got.size() >= want_len : (!got.empty() && got.back() == 0x03)) break;
    }
    return got;
  }

  // Reads and discards until the link has been quiet for `ms`.
  void Quiet(int ms) {
    struct pollfd p = {fd_, POLLIN, 0};
    uint8_t buf[512];
    while (poll(&p, 1, ms) > 0 && read(fd_, buf, sizeof buf) > 0) {
    }
  }

  // Fails instead of blocking when the simulator no longer reads its FIFO.
  void Control(const std::string& line) {
    const int fd = open(control_.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << "upssim is not reading " << control_;
    const std::string text = line + "\n";
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    // The FIFO gives no acknowledgement, so this pause leaves the simulator time to apply the line
    // before the next request.
    usleep(100 * 1000);
  }

  std::vector<std::string> RecordLines() {
    std::ifstream in(record_);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  // Waits up to 300 * 10 ms = 3 s. Returns the exit status, -1 when a signal ended the process and
  // -2 when it is still running, in which case pid_ is kept for TearDown.
  int WaitExit() {
    int status = 0;
    for (int i = 0; i < 300; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(10 * 1000);
    }
    return -2;
  }

  std::string dir_, link_, control_, record_;
  pid_t pid_ = -1;
  int fd_ = -1;
};

// Byte 1 holds the block length, 0x67 = 103 or 0xA4 = 164. Of the expected day characters just '1'
// (0x31) has bit 0 set, the mark of the device that wants the five-byte poll.
TEST_F(UpsSim, PloxaAnswersEachPollVariant) {
  ASSERT_TRUE(Start({"1:ploxa0", "0:ploxa1", "2:ploxa2"}));
  const struct {
    Bytes request;
    size_t len;
    uint8_t h0, h1, day;
  } cases[] = {
      {{0xC1}, 103, 0xC1, 0x67, '0'},
      {{0xC0}, 103, 0xC0, 0x67, '2'},  // ploxa1 first answers the plain poll
      {{0xF0}, 103, 0xF0, 0x67, '2'},
      {{0xC2}, 103, 0xC2, 0x67, '1'},
      {{0xB0, 0x67, 0x01, 0x00, 0x18}, 164, 0xB0, 0xA4, '1'},
  };
  for (const auto& c : cases) {
    const Bytes a = Exchange(c.request, c.len);
    ASSERT_EQ(a.size(), c.len) << std::hex << int(c.request[0]);
    EXPECT_EQ(a[0], c.h0);
    EXPECT_EQ(a[1], c.h1);
    EXPECT_TRUE(PloxaCheckOk(a));
    EXPECT_EQ(a[100], c.day);  // bit 0 asks for the five-byte poll
    EXPECT_EQ(a[8], 100);      // charge
    EXPECT_EQ(a[6], 40);       // autonomy
    EXPECT_EQ(a[31], 0);
  }
  // Byte 100 stays outside the sum of the short block.
  const Bytes a = Exchange({0xC1}, 103);
  EXPECT_EQ(CheckSum16(a.data(), 100), a[101] | a[102] << 8);
  // ploxa0 does not know the 0xF0 poll of its address, nobody answers 0xC3.
  EXPECT_TRUE(Exchange({0xF1}, 1, 200).empty());
  // An empty answer is the pass condition, so the full 200 ms go by.
  EXPECT_TRUE(Exchange({0xC3}, 1, 200).empty());
}

TEST_F(UpsSim, PloxaStatesAndCommands) {
  ASSERT_TRUE(Start({"4:ploxa0"}));
  const struct {
    const char* mode;
    uint8_t status, vin_percent, charge, autonomy;
  } cases[] = {
      {"battery", 0x08, 0, 80, 30}, {"lowbattery", 0x18, 0, 10, 2}, {"alarm", 0x80, 100, 100, 40},
      {"normal", 0x00, 100, 100, 40}};
  for (const auto& c : cases) {
    Control(std::string("4 ") + c.mode);
    const Bytes a = Exchange({0xC4}, 103);
    ASSERT_EQ(a.size(), 103u) << c.mode;
    EXPECT_EQ(a[31], c.status) << c.mode;
    EXPECT_EQ(a[35], c.vin_percent) << c.mode;
    EXPECT_EQ(a[8], c.charge) << c.mode;
    EXPECT_EQ(a[6], c.autonomy) << c.mode;
  }
  // UPS off after 300 s without restart: acknowledged with one byte.
  const Bytes off = {0xB4, 0x06, 0x2C, 0x01, static_cast<uint8_t>(0xB4 + 0x06 + 0x2C + 0x01)};
  // 2C 01 is the delay with its low byte first: 0x012C = 300 s. The last byte is the sum of the
  // four before it, 0xE7.
  EXPECT_EQ(Exchange(off, 1), Bytes{0x06});
  // The sum 0xBD is right, so the request is well formed and gets a NAK for its command byte, not
  // silence.
  EXPECT_EQ(Exchange({0xB4, 0x09, 0x00, 0x00, 0xBD}, 1), Bytes{0x15});  // unknown command
  EXPECT_TRUE(Exchange({0xB4, 0x06, 0x2C, 0x01, 0x00}, 1, 200).empty()) << "bad sum: taken as no request";
  const auto lines = RecordLines();
  ASSERT_GE(lines.size(), 2u);
  // The refused command is the last line of the record and the frame with the bad sum has none,
  // which puts the "off" command second from the end.
  EXPECT_EQ(lines[lines.size() - 2], "4 B4 06 2C 01 E7");
}

TEST_F(UpsSim, VarkoSumDeviceSequence) {
  ASSERT_TRUE(Start({"5:varko21"}));
  const struct {
    const char* letters;
    const char* count;
    size_t len;
  } cases[] = {{"GI", "38", 68}, {"GN", "16", 34}, {"RS", "24", 48}, {"RE", "1<", 40}, {"RC", "2<", 56}};
  // The size is 12 + L, with L read from the count characters: "38" is 3 * 16 + 8 = 56, giving 68,
  // and "1<" is 16 + 12 = 28, giving 40.
  for (const auto& c : cases) {
    const Bytes a = Exchange(VarkoRequest(5, c.letters));
    ASSERT_EQ(a.size(), c.len) << c.letters;
    EXPECT_TRUE(VarkoCheckOk(a, false)) << c.letters;
    // An answer carries the sender's address in byte 1, where a request has 0x20.
    EXPECT_EQ(a[1], 5 + 0x21);
    EXPECT_EQ(Text(a, 3, 4), std::string(c.letters) + c.count);
  }
  const Bytes gi = Exchange(VarkoRequest(5, "GI"));
  EXPECT_EQ(Text(gi, 7, 16), "SIM21-005       ");
  EXPECT_EQ(Text(gi, 51, 12), "110000160100");
  // L counts every data character: status, then Fin 500, Vin 230, Fout, Vout, load 35 ... charge 100,
  // autonomy 40, 25 C.
  const Bytes rs = Exchange(VarkoRequest(5, "RS"));
  // Five status characters come first, then values in nibbles: "1?4" is 0x1F4 = 500, "0>6" is
  // 0x0E6 = 230 and "23" is 0x23 = 35. The end reads "64" = 100, "028" = 40, "19" = 25.
  EXPECT_EQ(Text(rs, 7, 36), "800001?40>61?40>6231?40>60330640281" "9");
}

TEST_F(UpsSim, RsStatusTwiceRepeatsTheStatusCountOutsideL) {
  ASSERT_TRUE(Start({"--rs-status-twice", "5:varko21", "7:varko30", "8:varko31"}));
  const struct {
    unsigned addr;
    size_t status;
    const char* count;  // L of both layouts: the status and value characters
  } cases[] = {{5, 5, "24"}, {7, 12, "24"}, {8, 12, "2?"}};
  for (const auto& c : cases) {
    const Bytes rs = Exchange(VarkoRequest(c.addr, "RS"));
    const size_t L = static_cast<size_t>((rs[5] - '0') * 16 + (rs[6] - '0'));
    EXPECT_EQ(Text(rs, 3, 4), std::string("RS") + c.count) << c.addr;
    // The repeat comes on top of L: for address 5 that is 12 + 36 + 5 = 53 bytes.
    EXPECT_EQ(rs.size(), 12 + L + c.status) << c.addr;
    EXPECT_EQ(Text(rs, 7 + c.status, c.status), std::string(c.status, '0')) << c.addr;
  }
  // The values start at 7 + 5 + 5 = 17, after the header, the status and its repeat.
  EXPECT_EQ(Text(Exchange(VarkoRequest(5, "RS")), 17, 6), "1?40>6") << "Fin and Vin after the repeat";
}

// Status answers that cannot be read, with a right check value, while the
// device's other answers stay as they are.
TEST_F(UpsSim, RefusedStatusAnswersKeepTheOtherAnswers) {
  ASSERT_TRUE(Start({"5:varko21", "7:varko30"}));
  // Taken before any fault is set, as the reference for the comparisons in the loop.
  const Bytes re = Exchange(VarkoRequest(5, "RE"));
  const Bytes rc = Exchange(VarkoRequest(5, "RC"));
  const struct {
    const char* mode;
    unsigned addr;
    const char* count;  // L as sent
    size_t data;        // data characters sent
    bool checkOk;
  } cases[] = {{"rsliteral", 5, "29", 41, true},   {"rsliteral", 7, "30", 48, true},
               {"rstruncated", 5, "24", 26, true}, {"rstruncated", 7, "24", 26, true},
               {"rsbadcheck", 5, "24", 36, false}, {"rsbadcheck", 7, "24", 36, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.addr));
    Control(std::to_string(c.addr) + " " + c.mode);
    const Bytes rs = Exchange(VarkoRequest(c.addr, "RS"));
    EXPECT_EQ(Text(rs, 3, 4), std::string("RS") + c.count);
    EXPECT_EQ(rs.size(), 12 + c.data);
    EXPECT_EQ(VarkoCheckOk(rs, false), c.checkOk);
    const size_t status = c.addr == 5 ? 5 : 12;
    if (std::string(c.mode) == "rsliteral") {
      EXPECT_EQ(Text(rs, 7 + status, status), std::string(status, '0'));
    }
    // Only the UPS at address 5 is compared here; the switch at 7 has no RC block.
    if (c.addr == 5) {
      EXPECT_EQ(Exchange(VarkoRequest(5, "RE")), re);
      EXPECT_EQ(Exchange(VarkoRequest(5, "RC")), rc);
    }
  }
  Control("5 normal");
  EXPECT_EQ(Exchange(VarkoRequest(5, "RS")).size(), 48u);
}

TEST_F(UpsSim, VarkoCrcDeviceUsesCrcAfterIdentification) {
  ASSERT_TRUE(Start({"6:varko21crc"}));
  const Bytes gi = Exchange(VarkoRequest(6, "GI"));
  EXPECT_TRUE(VarkoCheckOk(gi, false)) << "identification is always summed";
  EXPECT_EQ(Text(gi, 55, 1), "1") << "CRC flag";
  const Bytes rs = Exchange(VarkoRequest(6, "RS", "", true));
  EXPECT_TRUE(VarkoCheckOk(rs, true));
  EXPECT_TRUE(Exchange(VarkoRequest(6, "RS"), 0, 200).empty()) << "summed RS must be refused";
  EXPECT_TRUE(Exchange(VarkoRequest(6, "GI", "", true), 0, 200).empty()) << "CRC on GI must be refused";
  // UPS off after 300 s: CS with the delay as four characters, CRC as well.
  const Bytes cs = Exchange(VarkoRequest(6, "CS", "012<", true));
  EXPECT_TRUE(VarkoCheckOk(cs, true));
  EXPECT_EQ(Text(cs, 3, 4), "CS00");
  const auto lines = RecordLines();
  // The three lines are GI, the RS with CRC and CS; the two refused frames in between must leave
  // no trace.
  ASSERT_EQ(lines.size(), 3u) << "frames with a wrong check are not recorded";
  // 27 is address 6 + 0x21, 43 53 is "CS", 30 34 is the length "04" and the last 30 is the first
  // data character.
  EXPECT_EQ(lines[2].substr(0, 26), "6 02 20 27 43 53 30 34 30 ");
}

TEST_F(UpsSim, VarkoStatusCharactersPerMode) {
  ASSERT_TRUE(Start({"5:varko21", "7:varko30", "8:varko31"}));
  const struct {
    const char* mode;
    const char* ups;
    const char* sts;
    const char* kzd;
  } cases[] = {{"normal", "80000", "200000000000", "000011111111"},
               {"battery", ":0000", "180000000000", "100011111111"},
               {"lowbattery", ";0000", "1<0000000000", "120011111111"},
               {"alarm", "80004", "600000000000", "040051111111"}};
  for (const auto& c : cases) {
    for (unsigned addr : {5u, 7u, 8u}) Control(std::to_string(addr) + " " + c.mode);
    EXPECT_EQ(Text(Exchange(VarkoRequest(5, "RS")), 7, 5), c.ups) << c.mode;
    EXPECT_EQ(Text(Exchange(VarkoRequest(7, "RS")), 7, 12), c.sts) << c.mode;
    EXPECT_EQ(Text(Exchange(VarkoRequest(8, "RS")), 7, 12), c.kzd) << c.mode;
  }
  // On battery the UPS reports no input, 80 % and 30 minutes.
  Control("5 battery");
  EXPECT_EQ(Text(Exchange(VarkoRequest(5, "RS")), 12, 6), "000000");
  // "50" is 0x50 = 80 % and "01>" is 0x01E = 30 minutes.
  EXPECT_EQ(Text(Exchange(VarkoRequest(5, "RS")), 36, 5), "5001>");
  // Switches and multi-module devices have no RC block.
  const Bytes rc = Exchange(VarkoRequest(7, "RC"));
  EXPECT_EQ(rc.size(), 12u);
  // A refusal puts NAK in place of the first command letter and carries no data, hence the 12
  // bytes.
  EXPECT_EQ(rc[3], 0x15);
}

TEST_F(UpsSim, LineFaults) {
  ASSERT_TRUE(Start({"5:varko21", "3:ploxa0"}));
  Control("5 nak");
  Bytes a = Exchange(VarkoRequest(5, "RS"));
  EXPECT_EQ(Text(a, 3, 4), "\x15S00");
  EXPECT_TRUE(VarkoCheckOk(a, false));
  Control("5 badcheck");
  a = Exchange(VarkoRequest(5, "RS"));
  EXPECT_EQ(a.size(), 48u);
  EXPECT_FALSE(VarkoCheckOk(a, false));
  Control("5 wrongaddr");
  a = Exchange(VarkoRequest(5, "RS"));
  EXPECT_EQ(a[1], 6 + 0x21);
  // The check matches the false address, so only the address itself can give the answer away.
  EXPECT_TRUE(VarkoCheckOk(a, false));
  Control("5 noise");
  a = Exchange(VarkoRequest(5, "RS"));
  // The noise ends in 0x20, not 0x03, so Exchange does not stop before the real answer has
  // arrived.
  ASSERT_EQ(a.size(), 8u + 48u);
  EXPECT_EQ(Bytes(a.begin(), a.begin() + 8), (Bytes{0x00, 0xFF, 0x55, 0xAA, 0x13, 0x7E, 0x80, 0x20}));
  Control("5 silent");
  EXPECT_TRUE(Exchange(VarkoRequest(5, "RS"), 0, 300).empty());
  Control("5 slow");
  const auto t0 = std::chrono::steady_clock::now();
  a = Exchange(VarkoRequest(5, "RS"), 0, 4000);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  EXPECT_EQ(a.size(), 48u);
  // 48 bytes have 47 gaps of 50 ms, 2350 ms in all; 100 ms are allowed for timing differences.
  EXPECT_GE(ms.count(), 47 * 50 - 100);
  // A state mode ends the fault; a fault keeps the state.
  Control("5 battery");
  Control("5 nak");
  Control("5 normal");
  EXPECT_EQ(Text(Exchange(VarkoRequest(5, "RS")), 7, 5), "80000");

  Control("3 badcheck");
  a = Exchange({0xC3}, 103);
  ASSERT_EQ(a.size(), 103u);
  EXPECT_FALSE(PloxaCheckOk(a));
  Control("3 wrongaddr");
  EXPECT_EQ(Exchange({0xC3}, 103)[0], 0xC4);
  Control("3 nak");
  // Asking for 103 bytes keeps Exchange listening for the whole 300 ms, which shows that nothing
  // follows the single NAK.
  EXPECT_EQ(Exchange({0xC3}, 103, 300), Bytes{0x15});
}

TEST_F(UpsSim, SurvivesGarbageAndDropsPartialFrames) {
  ASSERT_TRUE(Start({"5:varko21", "1:ploxa0"}));
  // A fixed seed repeats the same junk on each run with the same C library, so a failure can be
  // reproduced.
  srand(7);
  for (int round = 0; round < 50; ++round) {
    Bytes junk(1 + rand() % 300);
    for (auto& b : junk) b = static_cast<uint8_t>(rand());
    ASSERT_EQ(write(fd_, junk.data(), junk.size()), static_cast<ssize_t>(junk.size()));
  }
  // Drain whatever the junk provoked, then speak properly.
  Quiet(300);
  const Bytes partial = {0x02, 0x20, 0x26, 'G', 'I', '0'};
  ASSERT_EQ(write(fd_, partial.data(), partial.size()), 6);
  // Long enough for the simulator to give up the unfinished frame; the next request must not be
  // read as its continuation.
  usleep(700 * 1000);
  EXPECT_EQ(Text(Exchange(VarkoRequest(5, "GI")), 3, 2), "GI");
  // A start byte followed by something other than 0x20 must cost no more than itself: the complete
  // frame right behind it still gets its answer.
  Bytes stray = {0x02, 0x41};
  const Bytes gn = VarkoRequest(5, "GN");
  stray.insert(stray.end(), gn.begin(), gn.end());
  EXPECT_EQ(Text(Exchange(stray), 3, 2), "GN");
  EXPECT_EQ(Exchange({0xC1}, 103).size(), 103u);
}

TEST_F(UpsSim, QuitAndSignalsRemoveTheLink) {
  ASSERT_TRUE(Start({"5:varko21"}));
  Control("9 battery");  // no such device: ignored
  Control("5 sideways");
  Control("quit");
  EXPECT_EQ(WaitExit(), 0);
  struct stat st {};
  // lstat looks at the link itself, whereas stat would also fail on a link left behind with its
  // target gone.
  EXPECT_NE(lstat(link_.c_str(), &st), 0);

  // Start overwrites fd_, so the old descriptor is closed here first.
  close(fd_);
  fd_ = -1;
  ASSERT_TRUE(Start({"5:varko21"})) << "an old link is replaced";
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_NE(lstat(link_.c_str(), &st), 0);
}

TEST_F(UpsSim, RejectsAmbiguousLineUps) {
  // Two ploxa2 devices clash because the five-byte poll carries no address. 16 and 64 lie above
  // the highest addresses, 15 and 63. 0xF0 + 0 and 0xC0 + 48 are the same poll byte. The rest have
  // a duplicate address, a missing or unknown family, or no device.
  const std::vector<std::vector<std::string>> bad = {
      {"1:ploxa2", "2:ploxa2"}, {"5:varko21", "5:varko30"}, {"16:ploxa1"}, {"64:ploxa0"},
      {"0:ploxa1", "48:ploxa0"}, {"5"},  {"5:varko99"},          {}};
  for (const auto& devices : bad) {
    EXPECT_FALSE(Start(devices));
    // Also resets pid_, which the next Start overwrites.
    EXPECT_EQ(WaitExit(), 2);
  }
  EXPECT_TRUE(Start({"5:ploxa0", "5:varko21"})) << "one address in each family is fine";
}

}  // namespace
