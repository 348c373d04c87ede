#pragma once

namespace tavelune::platform {

// Whether the process runs as the superuser (Chrome's sandbox refuses root).
bool RunningAsRoot();

}  // namespace tavelune::platform
