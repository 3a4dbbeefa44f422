#pragma once

#include <cstddef>
#include <functional>
#include <string>

/// Bounds of one HTTP transfer. Everything from the network is outside input:
/// a transfer that goes over a bound is aborted and counts as failed.
struct TransferLimits {
    std::size_t maxBytes;        ///< body size cap, enforced while receiving
    long totalSeconds;           ///< whole transfer, redirects included
    long connectSeconds = 10;    ///< connection set-up
    long lowSpeedBytes = 100;    ///< abort when slower than this many bytes per second ...
    long lowSpeedSeconds = 15;   ///< ... for this many seconds
    long maxRedirects = 5;

    /// The feed: 1 MiB within 30 s.
    static TransferLimits feed() { return {1u << 20, 30}; }
    /// One promotion picture: 4 MiB within 60 s.
    static TransferLimits picture() { return {4u << 20, 60}; }
};

/// One HTTP GET, the network call the transfers make on their worker threads.
/// The program installs an implementation (`NetTransfer::setHttpGet`); any
/// thread may call it.
class HttpGet {
public:
    /// Takes the next bytes of the body; false stops the transfer, which then fails.
    using Sink = std::function<bool(const char* data, std::size_t bytes)>;

    virtual ~HttpGet() = default;

    /// GETs url within limits, following redirects within them, http and https
    /// only; hands the body to sink as it arrives and gives up soon after
    /// aborted() turns true. true when the transfer completed, whatever its
    /// response code, which goes to status (0 when there was none).
    virtual bool get(const std::string& url, const TransferLimits& limits, const Sink& sink,
                     const std::function<bool()>& aborted, long& status) = 0;
};
