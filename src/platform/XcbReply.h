#pragma once
// Replies of the X server as xcb hands them over: allocated with malloc and
// the caller's to free. Owned wraps one so that it is freed on every path.

#include <cstdlib>
#include <memory>

namespace platform {

template <typename Reply>
using XcbReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
XcbReplyPtr<Reply> Owned(Reply* reply) {
    return XcbReplyPtr<Reply>(reply, &std::free);
}

}  // namespace platform
