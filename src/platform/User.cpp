/*
 * Compares the effective user id with 0, root's id; Windows builds answer false.
 */
#include "platform/User.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tavelune::platform {

bool RunningAsRoot() {
#ifdef _WIN32
  return false;
#else
  return geteuid() == 0;
#endif
}

}  // namespace tavelune::platform
