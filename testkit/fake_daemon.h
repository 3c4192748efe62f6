// A fake daemon on UDP for the viewer's tests. It knows the protocol only from
// its byte layout (offsets written out here), answers identification, device
// data, commands and browse requests, and can be told to answer with an error
// code, with another password value, or not at all.
//
// In raw mode it needs no port of its own: it reads every UDP datagram of the
// (private) network namespace and answers from address:port with a datagram it
// builds itself, so it can stand beside a real daemon that holds that port,
// and several fakes can answer one broadcast from 127.0.0.2, 127.0.0.3 ...
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "wire_peer.h"

struct FakeDevice {
  uint16_t number;  // 1-based device number at this daemon
  std::string name;
  uint8_t type = 14;
  uint8_t kind = 0;
  std::string browseCommText = "";  // the browse record's communication text (a cabinet's letter at its 8th character)
};

struct FakeDaemonOptions {
  std::string address = "127.0.0.1";
  uint16_t port = 0;
  bool raw = false;
  bool silent = false;
  uint16_t password = 0;          // carried in every answer's header
  uint16_t requiredPassword = 0;  // other values get error 4 (browse excepted); 0 none
  uint16_t errorCode = 0;         // every data request answered with this code; 0 none
  uint16_t vin = 230;             // DeviceData Vin[0]
  uint16_t countdown = 0xFFFF;    // shutdown countdown in the identification
  std::string commText = "OK";      // may fill all 30 bytes, without terminator
  std::string statusText = "On line";
  std::vector<FakeDevice> devices = {{1, "Fake-UPS"}};
};

class FakeDaemon {
 public:
  explicit FakeDaemon(const FakeDaemonOptions& options);
  ~FakeDaemon();
  FakeDaemon(const FakeDaemon&) = delete;
  FakeDaemon& operator=(const FakeDaemon&) = delete;

  bool ok() const { return ok_; }
  // Every request received so far (whole datagrams), and the source ports.
  std::vector<Bytes> Requests();
  int Count(uint16_t ident);
  // Sends a datagram from this fake's address and port (raw mode too).
  void SendFrom(uint16_t toPort, const Bytes& datagram, const char* toHost = "127.0.0.1");

 private:
  void Run();
  void Handle(const Bytes& request, uint32_t fromAddress, uint16_t fromPort);
  void Send(const Bytes& datagram, uint32_t toAddress, uint16_t toPort);
  Bytes DeviceAnswer(uint16_t ident, uint16_t dev) const;

  FakeDaemonOptions o_;
  int in_ = -1;   // receives: the bound socket, or the raw reader
  int out_ = -1;  // raw mode: the raw sender bound to the address
  uint32_t address_ = 0;  // network order
  bool ok_ = false;
  std::mutex mutex_;
  std::vector<Bytes> requests_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
