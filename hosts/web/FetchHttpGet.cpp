#include "FetchHttpGet.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "engine/runtime/OffFrameWork.h"

namespace {

constexpr int kRunning = 0;
constexpr int kCompleted = 1;
constexpr std::size_t kChunkBytes = 64 * 1024;

// One fetch in the browser, kept in a table of the page's by id until released.
EM_JS(int, mw_fetch_start, (const char* urlText, double maxBytes, double totalSeconds, double lowSpeedBytes,
                            double lowSpeedSeconds), {
    const table = Module.mwFetches || (Module.mwFetches = {next: 1, live: new Map()});
    const id = table.next++;
    const url = UTF8ToString(urlText);
    const controller = new AbortController();
    const entry = {state: 0, status: 0, chunks: [], received: 0, controller: controller, why: ""};
    table.live.set(id, entry);
    const fail = (why) => {
        if (entry.state === 0) {
            entry.state = 2;
            entry.why = why;
            controller.abort();
        }
    };
    entry.timer = setTimeout(() => fail('no answer within ' + totalSeconds + ' s'), totalSeconds * 1000);
    let windowStart = performance.now();
    let windowBytes = 0;
    entry.speed = setInterval(() => {
        const now = performance.now();
        if (now - windowStart >= lowSpeedSeconds * 1000) {
            if (windowBytes < lowSpeedBytes * lowSpeedSeconds) {
                fail('slower than ' + lowSpeedBytes + ' bytes/s for ' + lowSpeedSeconds + ' s');
            }
            windowStart = now;
            windowBytes = 0;
        }
    }, 1000);
    (async () => {
        try {
            const response = await fetch(url, {signal: controller.signal, credentials: 'omit', redirect: 'follow'});
            entry.status = response.status;
            const answered = new URL(response.url || url);
            if (answered.protocol !== 'http:' && answered.protocol !== 'https:') {
                fail('redirected to ' + answered.protocol);
                return;
            }
            const reader = response.body.getReader();
            for (;;) {
                const part = await reader.read();
                if (part.done || entry.state !== 0) {
                    break;
                }
                windowBytes += part.value.length;
                entry.received += part.value.length;
                entry.chunks.push(part.value);
                if (entry.received > maxBytes) {
                    fail('over ' + maxBytes + ' bytes');
                }
            }
            if (entry.state === 0) {
                entry.state = 1;
            }
        } catch (error) {
            fail(String(error));
        } finally {
            clearTimeout(entry.timer);
            clearInterval(entry.speed);
        }
    })();
    return id;
});

// Copies up to capacity bytes of what arrived into buffer; the count copied.
EM_JS(int, mw_fetch_take, (int id, char* buffer, int capacity), {
    const entry = Module.mwFetches.live.get(id);
    let copied = 0;
    while (entry && entry.chunks.length > 0 && copied < capacity) {
        const chunk = entry.chunks[0];
        const count = Math.min(chunk.length, capacity - copied);
        HEAPU8.set(chunk.subarray(0, count), buffer + copied);
        copied += count;
        if (count === chunk.length) {
            entry.chunks.shift();
        } else {
            entry.chunks[0] = chunk.subarray(count);
        }
    }
    return copied;
});

EM_JS(int, mw_fetch_state, (int id), { return Module.mwFetches.live.get(id).state; });
EM_JS(int, mw_fetch_status, (int id), { return Module.mwFetches.live.get(id).status; });

// Ends the fetch (aborting it when it still runs) and forgets it; a failure is said on the console.
EM_JS(void, mw_fetch_release, (int id, int said), {
    const entry = Module.mwFetches.live.get(id);
    if (entry.state === 2 && entry.why && !said) {
        console.warn('marblewick: fetch failed: ' + entry.why);
    }
    if (entry.state === 0) {
        entry.state = 2;
        entry.controller.abort();
    }
    Module.mwFetches.live.delete(id);
});

} // namespace

FetchHttpGet& FetchHttpGet::instance()
{
    static FetchHttpGet http;
    return http;
}

bool FetchHttpGet::isHttpUrl(const std::string& url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "http" || scheme == "https";
}

bool FetchHttpGet::get(const std::string& url, const TransferLimits& limits, const Sink& sink,
                       const std::function<bool()>& aborted, long& status)
{
    status = 0;
    if (!isHttpUrl(url)) {
        return false;
    }
    const int id = mw_fetch_start(url.c_str(), static_cast<double>(limits.maxBytes),
                                  static_cast<double>(limits.totalSeconds), static_cast<double>(limits.lowSpeedBytes),
                                  static_cast<double>(limits.lowSpeedSeconds));
    std::vector<char> chunk(kChunkBytes);
    bool completed = false;
    bool stopped = false;
    while (!stopped) {
        if (aborted()) {
            stopped = true;
            break;
        }
        // What arrived so far; everything of it, once the fetch has ended.
        const int state = mw_fetch_state(id);
        for (int bytes; !stopped && (bytes = mw_fetch_take(id, chunk.data(), static_cast<int>(chunk.size()))) > 0;) {
            stopped = !sink(chunk.data(), static_cast<std::size_t>(bytes));
        }
        if (stopped || state != kRunning) {
            completed = !stopped && state == kCompleted;
            break;
        }
        mw::OffFrameWork::pause();
    }
    status = mw_fetch_status(id);
    mw_fetch_release(id, stopped ? 1 : 0);
    return completed;
}
