#pragma once
// A time server on 127.0.0.1 for tests: it answers SNTP requests with a
// chosen offset from this machine's clock, with a chosen fault, or not at all.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/time/ClockOffset.h"
#include "platform/UdpSocket.h"

namespace testing_support {

enum class SntpAnswer {
  Correct,
  Silent,          // reads requests, answers none
  Short,           // a datagram shorter than an SNTP packet
  ClientMode,      // mode 3 instead of 4
  KissOfDeath,     // stratum 0
  Unsynchronised,  // leap indicator 3
  WrongOrigin,     // does not echo the request's transmit time
  ZeroTransmit,    // no transmit time
};

class SntpResponder {
 public:
  explicit SntpResponder(SntpAnswer answer = SntpAnswer::Correct,
                         std::chrono::microseconds serverAhead = {})
      : answer_(answer),
        serverAhead_(serverAhead),
        socket_(tavelune::platform::UdpSocket::BindTo("127.0.0.1", 0)) {
    if (!socket_) throw std::runtime_error("no UDP socket on 127.0.0.1");
    thread_ = std::thread([this] { Serve(); });
  }
  ~SntpResponder() {
    stop_ = true;
    thread_.join();
  }
  SntpResponder(const SntpResponder&) = delete;
  SntpResponder& operator=(const SntpResponder&) = delete;

  std::uint16_t Port() const { return socket_->LocalPort(); }
  tavelune::TimeServer Server() const { return {"127.0.0.1", Port()}; }
  int Requests() const { return requests_; }

 private:
  static void Put(std::vector<std::byte>& packet, std::size_t at, std::uint64_t value) {
    for (std::size_t i = 0; i < 8; ++i)
      packet[at + i] = static_cast<std::byte>(value >> (56 - 8 * i) & 0xff);
  }
  std::uint64_t ServerNow() const {
    return tavelune::ToNtpTimestamp(std::chrono::system_clock::now() + serverAhead_);
  }

  void Serve() {
    while (!stop_) {
      auto request = socket_->Receive(std::chrono::milliseconds(20));
      if (!request) continue;
      const std::uint64_t received = ServerNow();
      ++requests_;
      if (answer_ == SntpAnswer::Silent || request->bytes.size() < tavelune::SNTP_PACKET_SIZE)
        continue;
      std::vector<std::byte> reply(tavelune::SNTP_PACKET_SIZE);
      unsigned leap = 0, mode = 4, stratum = 1;
      if (answer_ == SntpAnswer::ClientMode) mode = 3;
      if (answer_ == SntpAnswer::KissOfDeath) stratum = 0;
      if (answer_ == SntpAnswer::Unsynchronised) leap = 3;
      reply[0] = static_cast<std::byte>(leap << 6 | 4u << 3 | mode);
      reply[1] = static_cast<std::byte>(stratum);
      // The origin echoes the request's transmit time.
      for (std::size_t i = 0; i < 8; ++i) reply[24 + i] = request->bytes[40 + i];
      if (answer_ == SntpAnswer::WrongOrigin) reply[31] ^= std::byte{1};
      Put(reply, 16, received);
      Put(reply, 32, received);
      Put(reply, 40, answer_ == SntpAnswer::ZeroTransmit ? 0 : ServerNow());
      if (answer_ == SntpAnswer::Short) reply.resize(20);
      socket_->SendTo(request->from, reply);
    }
  }

  SntpAnswer answer_;
  std::chrono::microseconds serverAhead_;
  std::unique_ptr<tavelune::platform::UdpSocket> socket_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
inline std::uint16_t ClosedLoopbackPort() {
  const auto socket = tavelune::platform::UdpSocket::BindTo("127.0.0.1", 0);
  return socket ? socket->LocalPort() : std::uint16_t{9};
}

// Clock checks that go nowhere but the loopback: tests never reach a real time server.
inline void UseNoTimeServer() {
  tavelune::SetEngineClockCheckSettings(
      {{{"127.0.0.1", ClosedLoopbackPort()}}, std::chrono::milliseconds(200)});
}

}  // namespace testing_support
