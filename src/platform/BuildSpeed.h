#pragma once
// How much slower this build runs than a plain one. The sanitizer builds
// check every memory access (ThreadSanitizer every synchronisation as well),
// so a song that loads in milliseconds in a plain build can take seconds
// there; the bounds after which the program gives up on something that
// should have happened by itself are stretched by this factor, so that the
// sanitized program behaves as the plain one does.

namespace platform {

#if defined(__SANITIZE_THREAD__)
inline constexpr int kBuildSlowdown = 5;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr int kBuildSlowdown = 3;
#else
inline constexpr int kBuildSlowdown = 1;
#endif

}  // namespace platform
