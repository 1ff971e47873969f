#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/backend.h"

namespace shell {

// `vandrel --verify-replay FILE...`: rides each file's round again on the given backend (the
// headless one, with no window and no sound device), silently and as fast as it goes, and tells
// for each file its final hash, whether that is the hash the file holds, and the steps ridden a
// second; a file that cannot be read or is refused says why. Returns 0 when every file was read
// and matched, 1 otherwise.
int VerifyReplays(toolkit::Backend& backend, const std::vector<std::string>& files,
                  std::ostream& out);

}  // namespace shell
