#include "platform/ListenSocket.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace tavelune::platform {

bool ListenOnPortAlone(std::uintptr_t socket) {
  int yes = 1;
#ifdef _WIN32
  // Windows lets a port be rebound after close by default; SO_REUSEADDR there
  // would allow stealing a port in use.
  return setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                    reinterpret_cast<const char*>(&yes), sizeof yes) == 0;
#else
  return setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0;
#endif
}

}  // namespace tavelune::platform
