#pragma once
#include <string>

namespace dw {

// Where the deletion engine reports every file and directory it removed: the
// deletion log, when logging is on.
class DeletionRecorder {
public:
    virtual ~DeletionRecorder() = default;
    // One removed path, exactly as it is on disk (a directory with "/" after it).
    virtual void recordDeleted(const std::string& path) = 0;
};

}  // namespace dw
