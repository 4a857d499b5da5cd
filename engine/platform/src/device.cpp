/*
 * Reports the machine's memory in megabytes and the product's identity strings from the build. The
 * size comes from sysconf, then from /proc/meminfo, and is 0 when neither answers. An override
 * replaces the figure in systemMemorySize() but leaves machineMemoryMb() as measured.
 */
#include "engine/platform/device.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <optional>
#include <sstream>

#include "build_info.h"
#include "engine/core/log.h"

namespace {

constexpr long long kMb = 1024 * 1024;

int clampMb(long long mb) {
    return static_cast<int>(std::clamp<long long>(mb, 0, INT_MAX));
}

// MemTotal from /proc/meminfo, for systems where sysconf does not know the page count.
std::optional<int> meminfoMb() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        long long kb = 0;
        std::string unit;
        // A line must parse as key, number and unit; others are passed over. A MemTotal of
        // 16384000 kB gives 16000 MB.
        if (fields >> key >> kb >> unit && key == "MemTotal:" && unit == "kB" && kb > 0) {
            return clampMb(kb / 1024);
        }
    }
    return std::nullopt;
}

int readMachineMemoryMb() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) {
        // Widened before multiplying, because the byte count may not fit a 32-bit long: 4194304
        // pages of 4096 bytes come to 16384 MB.
        return clampMb(static_cast<long long>(pages) * pageSize / kMb);
    }
    if (auto mb = meminfoMb()) {
        return *mb;
    }
    Debug::LogWarning("system memory size could not be read; taking the device for a small one");
    return 0;
}

std::optional<int>& memoryOverride() {
    static std::optional<int> mb;
    return mb;
}

}  // namespace

int Device::systemMemorySize() {
    const auto& o = memoryOverride();
    return o ? *o : machineMemoryMb();
}

int Device::machineMemoryMb() {
    // Measured on the first call and then kept, so a failed reading is logged once and stays 0.
    static const int mb = readMachineMemoryMb();
    return mb;
}

bool Device::setMemoryOverrideMb(int mb) {
    // A refused value leaves an earlier override in force.
    if (mb < 1) {
        Debug::LogWarning("memory size " + std::to_string(mb) + " MB refused: it must be at least 1 MB");
        return false;
    }
    memoryOverride() = mb;
    return true;
}

void Device::clearMemoryOverride() {
    memoryOverride().reset();
}

namespace Application {
std::string_view productName() {
    return build_info::kProductName;
}
std::string_view identifier() {
    return build_info::kPackageId;
}
std::string_view companyName() {
    return build_info::kCompany;
}
std::string_view version() {
    return build_info::kVersion;
}
}  // namespace Application
