// The lock of the World's hex name pool. The pool moves when it grows (a command's pass names a
// hex) or is replaced (a game image is read), while the window thread copies names out of it
// (Hex::CopyName): whoever grows, writes, replaces or frees the pool, and the copy, hold it. A
// leaf: nothing else is taken under it.
#pragma once

#include <mutex>

namespace vt {

std::mutex& HexNamePoolLock();

}  // namespace vt
