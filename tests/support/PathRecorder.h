#pragma once
#include <functional>
#include <string>
#include <vector>

#include "fileops/DeletionRecorder.h"

namespace dw::test {

// Keeps every removed path in order; onRecord lets a test act at that moment.
class PathRecorder : public DeletionRecorder {
public:
    void recordDeleted(const std::string& path) override {
        paths.push_back(path);
        if (onRecord) onRecord(path);
    }
    std::vector<std::string> paths;
    std::function<void(const std::string&)> onRecord;
};

}  // namespace dw::test
