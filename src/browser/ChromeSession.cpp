#include "browser/Session.h"

namespace browser {

std::unique_ptr<Session> OpenChromeSession(const SessionSettings&) {
  throw Error(ErrorCode::StartFailed, "the Chrome session is not built into this version");
}

}  // namespace browser
