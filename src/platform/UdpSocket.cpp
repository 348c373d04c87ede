/*
 * Wraps one datagram socket behind the same calls on Windows and POSIX. The top part hides the
 * differences in types, start-up, closing and waiting. ConnectTo and BindTo both go through
 * FirstWorkingAddress and differ in the step that must succeed on each candidate. The resulting
 * UdpSocket owns the handle and closes it in its destructor. Receive returns the sender's address
 * in the form that SendTo takes, so an answer can go straight back.
 */
#include "platform/UdpSocket.h"

#include <cstring>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tavelune::platform {
namespace {

#ifdef _WIN32
using NativeSocket = SOCKET;
const NativeSocket kNoSocket = INVALID_SOCKET;
using DataLength = int;

// Winsock must be started once before any socket call; it stays up for the process.
bool SocketsReady() {
  // A static local is initialized once even when several threads arrive together. A failed start
  // is remembered too and not tried again.
  static const bool ready = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}
void CloseNative(NativeSocket socket) { closesocket(socket); }
int WaitReadable(NativeSocket socket, int milliseconds) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket, &readable);
  // 1500 ms become 1 s and 500 * 1000 = 500,000 microseconds.
  timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
  // Winsock ignores the first argument. The result is above 0 when readable, 0 on time-out and
  // negative on error, the same as poll in the other branch.
  return select(0, &readable, nullptr, nullptr, &limit);
}
#else
using NativeSocket = int;
const NativeSocket kNoSocket = -1;
using DataLength = std::size_t;

bool SocketsReady() { return true; }
void CloseNative(NativeSocket socket) { close(socket); }
int WaitReadable(NativeSocket socket, int milliseconds) {
  pollfd entry{};
  entry.fd = socket;
  entry.events = POLLIN;
  return poll(&entry, 1, milliseconds);
}
#endif

NativeSocket Native(std::uintptr_t handle) { return static_cast<NativeSocket>(handle); }

// Resolves `host` and hands each address to `use` until it returns a socket.
template <typename Use>
NativeSocket FirstWorkingAddress(const std::string& host, std::uint16_t port, int flags, Use use) {
  if (!SocketsReady()) return kNoSocket;
  addrinfo hints{};
  // Accepts IPv4 and IPv6, so one name may give several candidates of both kinds.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  hints.ai_flags = flags;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
    return kNoSocket;
  NativeSocket result = kNoSocket;
  for (addrinfo* entry = found; entry && result == kNoSocket; entry = entry->ai_next) {
    const NativeSocket socket = ::socket(entry->ai_family, entry->ai_socktype, entry->ai_protocol);
    // The system may lack support for one address family, so the next entry still gets its chance.
    if (socket == kNoSocket) continue;
    // A candidate that passes is handed to the caller, who must close it; one that fails is closed
    // here so that it does not leak.
    if (use(socket, *entry))
      result = socket;
    else
      CloseNative(socket);
  }
  // Only after the loop, because the entries given to use point into this list.
  freeaddrinfo(found);
  return result;
}

}  // namespace

std::unique_ptr<UdpSocket> UdpSocket::ConnectTo(const std::string& host, std::uint16_t port) {
  const NativeSocket socket =
      FirstWorkingAddress(host, port, 0, [](NativeSocket candidate, const addrinfo& entry) {
        // Connecting a UDP socket sends nothing; it only fixes the peer. Success therefore does
        // not show that anyone is listening there.
        return ::connect(candidate, entry.ai_addr, static_cast<socklen_t>(entry.ai_addrlen)) == 0;
      });
  if (socket == kNoSocket) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<UdpSocket>(new UdpSocket(static_cast<std::uintptr_t>(socket)));
}

std::unique_ptr<UdpSocket> UdpSocket::BindTo(const std::string& address, std::uint16_t port) {
  // AI_NUMERICHOST rules out a name lookup, so a host name fails here and gives nullptr.
  const NativeSocket socket = FirstWorkingAddress(
      address, port, AI_NUMERICHOST | AI_PASSIVE,
      [](NativeSocket candidate, const addrinfo& entry) {
        return ::bind(candidate, entry.ai_addr, static_cast<socklen_t>(entry.ai_addrlen)) == 0;
      });
  if (socket == kNoSocket) return nullptr;
  return std::unique_ptr<UdpSocket>(new UdpSocket(static_cast<std::uintptr_t>(socket)));
}

UdpSocket::~UdpSocket() { CloseNative(Native(handle_)); }

bool UdpSocket::Send(std::span<const std::byte> bytes) {
  const auto sent = ::send(Native(handle_), reinterpret_cast<const char*>(bytes.data()),
                           static_cast<DataLength>(bytes.size()), 0);
  // Bytes are compared as well, so a partly accepted datagram counts as a failure.
  return sent >= 0 && static_cast<std::size_t>(sent) == bytes.size();
}

bool UdpSocket::SendTo(const UdpPeer& peer, std::span<const std::byte> bytes) {
  // The peer's bytes are used unchanged as the socket address, and their count as its length, so
  // they should come from a datagram that Receive returned.
  const auto sent = ::sendto(Native(handle_), reinterpret_cast<const char*>(bytes.data()),
                             static_cast<DataLength>(bytes.size()), 0,
                             reinterpret_cast<const sockaddr*>(peer.address.data()),
                             static_cast<socklen_t>(peer.address.size()));
  return sent >= 0 && static_cast<std::size_t>(sent) == bytes.size();
}

std::optional<UdpDatagram> UdpSocket::Receive(std::chrono::milliseconds timeout) {
  // Zero is a time-out and a negative result an error; both give nothing, so the caller cannot
  // tell them apart.
  if (WaitReadable(Native(handle_), static_cast<int>(timeout.count())) <= 0) return std::nullopt;
  // Larger than any answer we read; a longer datagram is cut, which its reader sees.
  std::byte buffer[2048];
  // Large enough for either address family; fromLength goes in as the room available and comes
  // back as the size used.
  sockaddr_storage from{};
  socklen_t fromLength = sizeof from;
  const auto received = ::recvfrom(Native(handle_), reinterpret_cast<char*>(buffer),
                                   static_cast<DataLength>(sizeof buffer), 0,
                                   reinterpret_cast<sockaddr*>(&from), &fromLength);
  // Zero is not an error: an empty datagram is valid and is returned with no bytes.
  if (received < 0) return std::nullopt;
  UdpDatagram datagram;
  datagram.bytes.assign(buffer, buffer + received);
  const auto* fromBytes = reinterpret_cast<const std::byte*>(&from);
  // Copies only the part that was filled in, so that the vector's size is the right address length
  // for SendTo.
  datagram.from.address.assign(fromBytes, fromBytes + fromLength);
  return datagram;
}

std::uint16_t UdpSocket::LocalPort() const {
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  // Asks the system, so a socket bound to port 0 reports the port it was really given. 0 is
  // returned on failure.
  if (getsockname(Native(handle_), reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
  if (local.ss_family == AF_INET)
    return ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
  if (local.ss_family == AF_INET6)
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
  return 0;
}

}  // namespace tavelune::platform
