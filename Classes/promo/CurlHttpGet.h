#pragma once

#include "promo/HttpGet.h"

/// `HttpGet` on libcurl's easy interface: one handle per GET, signals off (it
/// runs on worker threads), the limits as libcurl's time-outs, redirect and
/// low-speed bounds. The game's hosts install the one instance; whatever links
/// it links libcurl.
class CurlHttpGet : public HttpGet {
public:
    static CurlHttpGet& instance();

    bool get(const std::string& url, const TransferLimits& limits, const Sink& sink,
             const std::function<bool()>& aborted, long& status) override;

private:
    CurlHttpGet() = default;
};
