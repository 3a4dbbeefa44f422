#include "promo/NetTransfer.h"

#include <cjson/cJSON.h>

#include "engine/runtime/AtomicFile.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<int> gRunning{0};

// Every transfer alive, so that abortAll can abort each one; closed from
// abortAll to resetAbort, while new transfers start aborted.
struct Registry {
    std::mutex lock;
    std::vector<NetTransfer*> live;
    bool closed = false;
};

Registry& registry()
{
    static Registry transfers;
    return transfers;
}

bool registryClosed()
{
    Registry& transfers = registry();
    const std::lock_guard<std::mutex> hold(transfers.lock);
    return transfers.closed;
}

// The program's HTTP GET (not owned); none until it installs one.
std::atomic<HttpGet*> gHttp{nullptr};

/// Where one transfer's body goes, with the running count the cap is held to.
struct Body {
    std::string* text = nullptr;
    std::size_t received = 0;
    std::size_t cap = 0;
    bool capped = false;
};

bool writeBody(const char* data, std::size_t bytes, Body& body)
{
    if (body.received + bytes > body.cap) {
        body.capped = true;
        return false;
    }
    body.received += bytes;
    if (!body.text) {
        std::printf("!!! No stream\n");
        return false;
    }
    body.text->append(data, bytes);
    return true;
}

/// One GET within the limits into body, through the program's HTTP, until
/// done or abort is set; false when there is none, when it was aborted or
/// when it failed.
bool perform(const std::string& url, const TransferLimits& limits, Body& body, long& status,
             const std::atomic<bool>& abort)
{
    status = 0;
    if (abort.load()) {
        return false;
    }
    HttpGet* http = gHttp.load();
    if (!http) {
        std::printf("!!! No network in this program\n");
        return false;
    }
    return http->get(
        url, limits, [&body](const char* data, std::size_t bytes) { return writeBody(data, bytes, body); },
        [&abort] { return abort.load(std::memory_order_relaxed); }, status);
}

/// How one GET into memory ended.
struct Fetched {
    bool completed = false; ///< the transfer ran to its end, whatever its status
    bool capped = false;    ///< it was stopped at the size cap
    long status = 0;        ///< the response code, 0 when there was none
};

/// The answers whose body is what was asked for: 200 OK and 201 Created.
bool isSuccessStatus(long status) { return status == 200 || status == 201; }

/// GETs url into text within limits; a transfer that did not complete is said on standard output.
Fetched fetchInto(const std::string& url, const TransferLimits& limits, std::string& text,
                  const std::atomic<bool>& abort)
{
    Body body;
    body.text = &text;
    body.cap = limits.maxBytes;
    Fetched fetched;
    fetched.completed = perform(url, limits, body, fetched.status, abort);
    fetched.capped = body.capped;
    if (!fetched.completed) {
        std::printf("!!! Failed to download: %s\n", url.c_str());
    }
    return fetched;
}

} // namespace

bool NetTransfer::init()
{
    Registry& transfers = registry();
    const std::lock_guard<std::mutex> hold(transfers.lock);
    abort_.store(transfers.closed);
    transfers.live.push_back(this);
    return true;
}

NetTransfer::~NetTransfer()
{
    {
        Registry& transfers = registry();
        const std::lock_guard<std::mutex> hold(transfers.lock);
        std::erase(transfers.live, this);
    }
    // A worker still running uses this object: it is aborted and joined first.
    abort();
    if (worker_.joinable()) {
        worker_.join();
    }
    freeResultJSON();
}

void NetTransfer::setHttpGet(HttpGet* http) { gHttp = http; }

NetTransfer* NetTransfer::prepare(mw::Ref* target, Callback callback, TransferLimits limits)
{
    NetTransfer* transfer = mw::createAutoreleased<NetTransfer>();
    transfer->target_ = target;
    transfer->callback_ = std::move(callback);
    transfer->limits_ = limits;
    return transfer;
}

NetTransfer* NetTransfer::startJSON(const char* url, mw::Ref* target, Callback callback, TransferLimits limits)
{
    NetTransfer* transfer = prepare(target, std::move(callback), limits);
    transfer->url_ = url ? url : "";
    return transfer->startWorker(&NetTransfer::run) ? transfer : nullptr;
}

NetTransfer* NetTransfer::startDownload(const DownloadList& list, bool callBackAlways, mw::Ref* target,
                                        Callback callback, TransferLimits limits, Check check)
{
    NetTransfer* transfer = prepare(target, std::move(callback), limits);
    transfer->downloadList_ = list;
    transfer->check_ = std::move(check);
    transfer->callBackAlways_ = callBackAlways;
    return transfer->startWorker(&NetTransfer::download) ? transfer : nullptr;
}

bool NetTransfer::startWorker(void (NetTransfer::*body)())
{
    gRunning.fetch_add(1);
    state_.store(State::Running, std::memory_order_release);
    if (!worker_.start([this, body] { (this->*body)(); })) {
        // The transfer is still only in the deferred-release pool, which deletes it.
        state_.store(State::Idle, std::memory_order_release);
        gRunning.fetch_sub(1);
        return false;
    }
    return true;
}

void NetTransfer::run()
{
    fetchJSON();
    finishWorker(true);
}

void NetTransfer::download()
{
    const bool ok = fetchFiles();
    finishWorker(ok || callBackAlways_);
}

void NetTransfer::finishWorker(bool callBack)
{
    state_.store(State::Finished, std::memory_order_release);
    if (callBack && callback_) {
        callback_();
    }
    gRunning.fetch_sub(1);
}

void NetTransfer::fetchJSON()
{
    freeResultJSON();
    std::string text;
    const Fetched fetched = fetchInto(url_, limits_, text, abort_);
    if (!fetched.completed) {
        return;
    }
    // Only a success answer is a feed: an error page that happens to be JSON
    // (a maintenance notice, a feed served with 404) is no feed to use or cache.
    if (!isSuccessStatus(fetched.status)) {
        std::printf("!!! Response code: %ld\n", fetched.status);
        return;
    }
    // cJSON refuses nesting deeper than its limit, so hostile depth fails here.
    result_ = cJSON_ParseWithLength(text.data(), text.size());
}

bool NetTransfer::fetchFiles()
{
    outcomes_.assign(downloadList_.size(), DownloadOutcome::Failed);
    bool all = true;
    for (std::size_t i = 0; i < downloadList_.size(); ++i) {
        outcomes_[i] = fetchFile(downloadList_[i].first, downloadList_[i].second, limits_, check_, abort_);
        all = outcomes_[i] == DownloadOutcome::Saved && all;
    }
    return all;
}

NetTransfer::DownloadOutcome NetTransfer::fetchFile(const std::string& url, const std::string& path,
                                                    const TransferLimits& limits, const Check& check,
                                                    const std::atomic<bool>& abort)
{
    // The body is held in memory (within the cap) until it has been checked,
    // and only then replaces the file at path, atomically. The temporary file
    // is made first, so a folder that takes no file costs no request.
    mw::AtomicFile file;
    if (!file.open(path)) {
        std::printf("!!! Failed to create file on the disk\n");
        return DownloadOutcome::Failed;
    }
    std::string received;
    const Fetched fetched = fetchInto(url, limits, received, abort);
    if (!fetched.completed) {
        return fetched.capped ? DownloadOutcome::Refused : DownloadOutcome::Failed;
    }
    if (!isSuccessStatus(fetched.status)) {
        std::printf("!!! Response code: %ld\n", fetched.status);
        return DownloadOutcome::Refused;
    }
    const std::vector<std::uint8_t> bytes(received.begin(), received.end());
    received.clear();
    if (check && !check(url, path, bytes)) {
        return DownloadOutcome::Refused;
    }
    if (!file.write(bytes.data(), bytes.size()) || !file.commit()) {
        std::printf("!!! Failed to create file on the disk\n");
        return DownloadOutcome::Failed;
    }
    return DownloadOutcome::Saved;
}

cJSON* NetTransfer::getResultJSON()
{
    if (worker_.joinable()) {
        worker_.join();
    }
    return result_;
}

bool NetTransfer::getResultDownload()
{
    if (!worker_.joinable()) {
        return false;
    }
    worker_.join();
    return true;
}

void NetTransfer::freeResultJSON()
{
    if (result_) {
        cJSON_Delete(result_);
        result_ = nullptr;
    }
}

NetTransfer* NetTransfer::loadJSONSynchronous(const char* url, TransferLimits limits)
{
    NetTransfer* transfer = mw::createAutoreleased<NetTransfer>();
    transfer->url_ = url ? url : "";
    transfer->limits_ = limits;
    transfer->fetchJSON();
    return transfer->result_ ? transfer : nullptr;
}

bool NetTransfer::downloadFileSynchronous(const char* url, const char* path, TransferLimits limits)
{
    const std::atomic<bool> abort{registryClosed()};
    return fetchFile(url ? url : "", path ? path : "", limits, Check(), abort) == DownloadOutcome::Saved;
}

void NetTransfer::abortAll(double waitSeconds)
{
    {
        Registry& transfers = registry();
        const std::lock_guard<std::mutex> hold(transfers.lock);
        transfers.closed = true;
        for (NetTransfer* transfer : transfers.live) {
            transfer->abort();
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    // Works in steps go on only between frames, not while this waits.
    while (gRunning.load() > 0 && !mw::OffFrameWork::runsInSteps() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void NetTransfer::resetAbort()
{
    Registry& transfers = registry();
    const std::lock_guard<std::mutex> hold(transfers.lock);
    transfers.closed = false;
}

int NetTransfer::runningWorkers() { return gRunning.load(); }
