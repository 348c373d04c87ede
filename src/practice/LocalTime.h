#pragma once
// Timestamps of the ledger and the request log, and the local times that a
// state file names.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace practice {

using TimePoint = std::chrono::system_clock::time_point;

std::int64_t MicrosSinceEpoch(TimePoint time);

// "YYYY-MM-DD HH:MM:SS.ffffff" in the machine's local time.
std::string FormatLocalTime(TimePoint time);

// Reads "YYYY-MM-DD HH:MM:SS" with an optional fraction of up to six digits,
// as the machine's local time; nothing for any other text or an impossible date.
std::optional<TimePoint> ParseLocalTime(const std::string& text);

// Adds "time_us" and "local_time" for `time` to a record.
void AddTimeFields(nlohmann::json& record, TimePoint time);

}  // namespace practice
