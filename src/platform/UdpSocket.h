#pragma once
// A UDP socket with a receive time-out, the same on Windows and POSIX.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavelune::platform {

// Where a datagram came from, to answer it.
struct UdpPeer {
  std::vector<std::byte> address;  // the system's socket address, as received
};

struct UdpDatagram {
  std::vector<std::byte> bytes;
  UdpPeer from;
};

class UdpSocket {
 public:
  // A socket that sends to and only hears from `host`:`port` (a name or an
  // IPv4/IPv6 address, tried in the resolver's order). Nothing when the name
  // does not resolve or no socket can be made.
  static std::unique_ptr<UdpSocket> ConnectTo(const std::string& host, std::uint16_t port);
  // A socket listening on the numeric address `address`, at `port` (0: any free port).
  static std::unique_ptr<UdpSocket> BindTo(const std::string& address, std::uint16_t port);

  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // To the connected peer; false when the system refused the datagram.
  bool Send(std::span<const std::byte> bytes);
  // To `peer`, for a bound socket.
  bool SendTo(const UdpPeer& peer, std::span<const std::byte> bytes);
  // The next datagram, waiting at most `timeout`; nothing on time-out or error
  // (a connected peer that refuses, for example).
  std::optional<UdpDatagram> Receive(std::chrono::milliseconds timeout);
  // The port this socket listens on.
  std::uint16_t LocalPort() const;

 private:
  explicit UdpSocket(std::uintptr_t handle) : handle_(handle) {}
  std::uintptr_t handle_;
};

}  // namespace tavelune::platform
