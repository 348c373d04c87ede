/*
 * Compares the PC's clock with time servers over UDP and words the result as a log line.
 * MeasureClockOffset walks the servers and keeps the best sample of the first that answers;
 * BackgroundClockCheck runs the whole chain on its own thread. Differences are computed as server
 * minus PC in 32.32 fixed point and change sign on leaving AskOnce, so a positive pcAhead means
 * the PC is fast. Failures travel as empty optionals and end in a message that the offset is
 * unknown.
 */
#include "engine/time/ClockOffset.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "BuildConfig.h"
#include "engine/SmbcApi.h"
#include "platform/UdpSocket.h"

namespace tavelune {
namespace {

using namespace std::chrono;

// Seconds from 1900-01-01 (the NTP epoch) to 1970-01-01.
constexpr std::uint64_t kNtpEpochOffset = 2'208'988'800ull;
constexpr int kSamplesPerServer = 4;
constexpr std::uint8_t kClientRequest = 0x23;  // no leap warning, version 4, mode 3 (client)

// Guards the value behind SettingsValue, which does not lock by itself: hold this before calling
// it.
std::mutex gSettingsMutex;

ClockCheckSettings& SettingsValue() {
  static ClockCheckSettings settings{ParseTimeServers(TAVELUNE_TIME_SERVERS), milliseconds{1000}};
  return settings;
}

std::uint64_t ReadTimestamp(const std::vector<std::byte>& packet, std::size_t at) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i)
    value = value << 8 | std::to_integer<std::uint64_t>(packet[at + i]);
  return value;
}

void WriteTimestamp(std::array<std::byte, SNTP_PACKET_SIZE>& packet, std::size_t at,
                    std::uint64_t value) {
  // Most significant byte first, the order ReadTimestamp expects: i = 0 shifts by 56, i = 7 by 0.
  for (std::size_t i = 0; i < 8; ++i)
    packet[at + i] = static_cast<std::byte>(value >> (56 - 8 * i) & 0xff);
}

// 32.32 fixed-point seconds (signed) to microseconds.
microseconds FixedToMicros(std::int64_t fixed) {
  const std::int64_t whole = fixed >> 32;  // floors, so the fraction below is positive
  const auto fraction = static_cast<std::uint64_t>(fixed) & 0xffff'ffffull;
  // Minus a quarter second is -0x40000000: whole is -1 and the fraction 0xC0000000, giving
  // -1000000 + 750000 = -250000. The product stays below 2^52, so it cannot overflow.
  return microseconds{whole * 1'000'000 +
                      static_cast<std::int64_t>((fraction * 1'000'000ull) >> 32)};
}

// The difference of two timestamps; right across an era boundary of the
// 32-bit seconds as long as they lie within 68 years of each other.
std::int64_t Difference(std::uint64_t later, std::uint64_t earlier) {
  // The subtraction wraps modulo 2^64 and the signed reading takes the shorter way round: second 1
  // of a new era minus second 4294967295 of the old one gives 2.
  return static_cast<std::int64_t>(later - earlier);
}

struct Sample {
  microseconds pcAhead;
  microseconds roundTrip;
};

// One request and its answer; nothing on time-out or an answer that is not a
// valid reply to this request.
std::optional<Sample> AskOnce(platform::UdpSocket& socket, milliseconds timeout,
                              const UtcClock& now) {
  std::array<std::byte, SNTP_PACKET_SIZE> request{};
  request[0] = std::byte{kClientRequest};
  const std::uint64_t sent = ToNtpTimestamp(now());
  // Byte 40 is the transmit field, which a server copies to the origin field at byte 24, so `sent`
  // is both a time and the key that ties an answer to this request.
  WriteTimestamp(request, 40, sent);
  if (!socket.Send(request)) return std::nullopt;
  const auto answer = socket.Receive(timeout);
  // Read before the answer is examined, so that parsing does not lengthen the measured round trip.
  const std::uint64_t received = ToNtpTimestamp(now());
  if (!answer || answer->bytes.size() < SNTP_PACKET_SIZE) return std::nullopt;
  const auto& packet = answer->bytes;
  const auto first = std::to_integer<unsigned>(packet[0]);
  // A first byte of 0x24 splits into leap 0, version 4 and mode 4, the mode of a server's reply.
  const unsigned leap = first >> 6, version = first >> 3 & 7, mode = first & 7;
  const auto stratum = std::to_integer<unsigned>(packet[1]);
  // Leap 3 is an unsynchronised server; stratum 0 a refusal ("kiss of death").
  if (leap == 3 || version < 3 || version > 4 || mode != 4 || stratum == 0 || stratum > 15)
    return std::nullopt;
  const std::uint64_t origin = ReadTimestamp(packet, 24);
  const std::uint64_t serverReceived = ReadTimestamp(packet, 32);
  const std::uint64_t serverSent = ReadTimestamp(packet, 40);
  // An answer must echo our request, or it belongs to another (or to nobody).
  if (origin != sent || serverReceived == 0 || serverSent == 0) return std::nullopt;
  const std::int64_t there = Difference(serverReceived, sent);
  const std::int64_t back = Difference(serverSent, received);
  // With the PC 2 s ahead and 0.1 s of delay each way, there is -1.9 s and back -2.1 s, so the
  // mean is -2 s and the delays cancel. Halving before adding keeps the sum within 64 bits.
  const microseconds serverAhead = FixedToMicros(there / 2 + back / 2);
  // Takes off the time the server held the request. Each difference uses a single machine's clock,
  // so the offset between the two does not enter.
  const microseconds roundTrip =
      FixedToMicros(Difference(received, sent) - Difference(serverSent, serverReceived));
  return Sample{-serverAhead, std::max(roundTrip, microseconds{0})};
}

std::optional<Sample> MeasureOne(const TimeServer& server, milliseconds timeout,
                                 const UtcClock& now) {
  const auto socket = platform::UdpSocket::ConnectTo(server.host, server.port);
  if (!socket) return std::nullopt;
  std::optional<Sample> best;
  for (int i = 0; i < kSamplesPerServer; ++i) {
    const auto sample = AskOnce(*socket, timeout, now);
    // One failed exchange ends the series: a silent server costs one time-out instead of four, and
    // samples already taken still count.
    if (!sample) break;
    if (!best || sample->roundTrip < best->roundTrip) best = sample;
  }
  return best;
}

// Needs a non-negative count, as the remainder would carry a sign of its own; 1234 gives 1.234秒.
std::string Seconds(long long millis) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld秒", millis / 1000, millis % 1000);
  return text;
}

}  // namespace

std::vector<TimeServer> ParseTimeServers(std::string_view list) {
  std::vector<TimeServer> servers;
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = list.find_first_of(" ,;", at);
    const std::string_view entry = list.substr(at, end == std::string_view::npos ? end : end - at);
    at = end == std::string_view::npos ? list.size() : end + 1;
    // A comma followed by a blank leaves an empty entry between them.
    if (entry.empty()) continue;
    TimeServer server;
    const std::size_t colon = entry.rfind(':');
    // One colon marks a port; more are an IPv6 address without one.
    if (colon != std::string_view::npos && entry.find(':') == colon) {
      // Text without a leading number gives 0, so the range test drops entries such as "host:" or
      // "host:abc".
      const int port = std::atoi(std::string(entry.substr(colon + 1)).c_str());
      if (port <= 0 || port > 65535) continue;
      server.host = std::string(entry.substr(0, colon));
      server.port = static_cast<std::uint16_t>(port);
    } else {
      // All colons stay in the host, and the port keeps the default of TimeServer.
      server.host = std::string(entry);
    }
    servers.push_back(std::move(server));
  }
  return servers;
}

// Returns a copy made under the lock, so a slow measurement does not hold up whoever sets new
// settings.
ClockCheckSettings EngineClockCheckSettings() {
  std::lock_guard lock(gSettingsMutex);
  return SettingsValue();
}

void SetEngineClockCheckSettings(ClockCheckSettings settings) {
  std::lock_guard lock(gSettingsMutex);
  SettingsValue() = std::move(settings);
}

std::uint64_t ToNtpTimestamp(system_clock::time_point time) {
  const auto sinceUnix = duration_cast<nanoseconds>(time.time_since_epoch());
  // Rounding down keeps the fraction non-negative before 1970 too: -0.25 s becomes -1 s and
  // 750000000 ns.
  const auto wholeSeconds = floor<seconds>(sinceUnix);
  const auto fraction = static_cast<std::uint64_t>((sinceUnix - wholeSeconds).count());
  const std::uint64_t secondsField =
      static_cast<std::uint64_t>(wholeSeconds.count()) + kNtpEpochOffset;
  // The shift drops seconds beyond 32 bits, which gives the wrap at an era's end. The fraction is
  // below 2^30, so moving it up by 32 fits; half a second becomes 0x80000000.
  return secondsField << 32 | (fraction << 32) / 1'000'000'000ull;
}

std::optional<ClockOffset> MeasureClockOffset(const ClockCheckSettings& settings,
                                              const UtcClock& now) {
  for (const TimeServer& server : settings.servers)
    if (const auto sample = MeasureOne(server, settings.timeout, now))
      return ClockOffset{sample->pcAhead, server.host, sample->roundTrip};
  return std::nullopt;
}

std::string ClockOffsetMessage(const std::optional<ClockOffset>& offset) {
  if (!offset) return "時刻サーバーに接続できないため、PCの時計のずれは不明です";
  // Judged on the shown milliseconds, so the text and the warning agree.
  const long long millis = (std::llabs(offset->pcAhead.count()) + 500) / 1000;
  const bool ahead = offset->pcAhead.count() > 0;
  const std::string server = "（時刻サーバー: " + offset->server + "）";
  // An offset of 500499 microseconds rounds to 500 ms and stays a plain line, while 500500 rounds
  // to 501 and warns.
  if (millis > CLOCK_OFFSET_WARN_LIMIT.count())
    return "注意:PCの時計が" + Seconds(millis) + (ahead ? "進んで" : "遅れて") + "います" + server +
           "。開始時間はPCの時計で判定するため、PCの時計を正しい時刻に合わせてください";
  return "PCの時計のずれ: " + Seconds(millis) +
         (millis == 0 ? ""
          : ahead     ? "進み"
                      : "遅れ") +
         server;
}

// The thread reads the settings itself, so they must be set before construction. If it cannot be
// started, the line for an unknown offset is written here and construction still succeeds.
BackgroundClockCheck::BackgroundClockCheck() {
  try {
    thread_ = std::thread(
        [] { Smbc_WriteLog(ClockOffsetMessage(MeasureClockOffset(EngineClockCheckSettings()))); });
  } catch (const std::system_error&) {
    Smbc_WriteLog(ClockOffsetMessage(std::nullopt));
  }
}

// Destroying a joinable std::thread would terminate the program. After a failed start there is
// nothing to join.
BackgroundClockCheck::~BackgroundClockCheck() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tavelune
