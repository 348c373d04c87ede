#pragma once
// How far the PC's clock is off, measured against time servers by SNTP. The
// start of a timed order still follows the PC's clock; the measurement only
// tells the user whether that clock can be trusted.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tavelune {

struct TimeServer {
  std::string host;
  std::uint16_t port = 123;
};

struct ClockCheckSettings {
  std::vector<TimeServer> servers;          // tried in turn until one answers
  std::chrono::milliseconds timeout{1000};  // for each answer
};

// Servers from a list of "host" or "host:port" separated by blanks or commas.
std::vector<TimeServer> ParseTimeServers(std::string_view list);

// The build's servers unless a test set others.
ClockCheckSettings EngineClockCheckSettings();
void SetEngineClockCheckSettings(ClockCheckSettings settings);

// Offsets beyond this make the offset line a warning.
inline constexpr std::chrono::milliseconds CLOCK_OFFSET_WARN_LIMIT{500};

struct ClockOffset {
  std::chrono::microseconds pcAhead;  // PC clock minus server clock
  std::string server;
  // Of the answer kept: however the delays of the two ways differ, pcAhead is
  // right to within half of it.
  std::chrono::microseconds roundTrip{0};
};

using UtcClock = std::function<std::chrono::system_clock::time_point()>;

// Asks each server in turn; from the first that answers, a few samples are
// taken and the one with the shortest round trip is kept. Nothing when no
// server gave a valid answer.
std::optional<ClockOffset> MeasureClockOffset(const ClockCheckSettings& settings,
                                              const UtcClock& now = std::chrono::system_clock::now);

// The log line for a measurement (or for none).
std::string ClockOffsetMessage(const std::optional<ClockOffset>& offset);

// Measures with the engine's settings and writes the line, on a thread of
// its own so that a slow or absent server cannot hold up the job. The
// destructor waits for it (at most the time-outs of the servers).
class BackgroundClockCheck {
 public:
  BackgroundClockCheck();
  ~BackgroundClockCheck();
  BackgroundClockCheck(const BackgroundClockCheck&) = delete;
  BackgroundClockCheck& operator=(const BackgroundClockCheck&) = delete;

 private:
  std::thread thread_;
};

// --- SNTP packets (RFC 4330), exposed for tests -----------------------------------
inline constexpr std::size_t SNTP_PACKET_SIZE = 48;
// 32.32 fixed-point seconds since 1900, modulo 2^64.
std::uint64_t ToNtpTimestamp(std::chrono::system_clock::time_point time);

}  // namespace tavelune
