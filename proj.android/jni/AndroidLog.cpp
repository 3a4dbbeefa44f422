#include "AndroidLog.h"

#include <android/log.h>

#include "engine/base/Log.h"

namespace {

int priority(mw::LogLevel level)
{
    switch (level) {
    case mw::LogLevel::Debug: return ANDROID_LOG_DEBUG;
    case mw::LogLevel::Info: return ANDROID_LOG_INFO;
    case mw::LogLevel::Warn: return ANDROID_LOG_WARN;
    case mw::LogLevel::Error: return ANDROID_LOG_ERROR;
    case mw::LogLevel::None: break;
    }
    return ANDROID_LOG_SILENT;
}

} // namespace

void AndroidLog::install()
{
    mw::Log::setSink(
        [](mw::LogLevel level, const std::string& line) { __android_log_write(priority(level), "marblewick", line.c_str()); });
}
