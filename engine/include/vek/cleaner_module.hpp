// The interface every cleaner module implements.
#pragma once

#include "vek/records.hpp"

#include <string>

namespace vek::cleaner {

class ICleanerModule {
public:
    virtual ~ICleanerModule() = default;
    virtual std::string name() const = 0;
    virtual std::string category() const = 0;
    virtual std::string description() const = 0;
    virtual bool base_flag() const { return false; }
    virtual bool is_enabled() const { return enabled; }
    virtual void set_enabled(bool value) { enabled = value; }
    // Neither lets an exception out: failures are counted in the result.
    virtual utils::ModuleStats scan(const utils::ScanOptions &options) = 0;
    virtual utils::ModuleStats clean(const utils::ScanOptions &options) = 0;

protected:
    explicit ICleanerModule(bool enabled_at_start = true) : enabled(enabled_at_start) {}
    bool enabled;
};

} // namespace vek::cleaner
