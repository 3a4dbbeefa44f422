#pragma once

#include "promo/HttpGet.h"

/// `HttpGet` on the browser's fetch, for the page, which has no threads: the
/// GET runs in the browser while the calling work (an mw::OffFrameWork in
/// steps) pauses between frames and takes the body as it arrives. The same
/// limits as libcurl's: http and https only, checked again on the address the
/// answer came from (fetch follows redirects itself and cannot be stopped on
/// the way; the browser refuses more than 20), the size cap, the whole time,
/// and the low-speed bound (which also covers a connection that does not
/// come). Credentials are never sent; a server that does not allow the
/// page's origin (CORS) is an unreachable one, and so is plain http under an
/// https page (the browser blocks mixed content).
///
/// Main thread only (a page's works run there).
class FetchHttpGet : public HttpGet {
public:
    static FetchHttpGet& instance();

    bool get(const std::string& url, const TransferLimits& limits, const Sink& sink,
             const std::function<bool()>& aborted, long& status) override;

    /// True when url is an http: or https: address (scheme in any case).
    static bool isHttpUrl(const std::string& url);

private:
    FetchHttpGet() = default;
};
