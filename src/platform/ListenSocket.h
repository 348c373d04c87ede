#pragma once
// Options of a listening TCP socket that differ between Windows and POSIX.
#include <cstdint>

namespace tavelune::platform {

// Lets a listening socket take a port whose earlier connections are still
// winding down, but never one that another socket is listening on (the
// default of some libraries, SO_REUSEPORT, would share it). `socket` is the
// native handle. Returns false when the option cannot be set.
bool ListenOnPortAlone(std::uintptr_t socket);

}  // namespace tavelune::platform
