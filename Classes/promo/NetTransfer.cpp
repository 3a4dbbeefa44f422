#include "promo/NetTransfer.h"

#include <cjson/cJSON.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

std::atomic<bool> gAbort{false};
std::atomic<int> gRunning{0};

// The program's HTTP GET (not owned); none until it installs one.
std::atomic<HttpGet*> gHttp{nullptr};

/// Where one transfer's body goes, with the running count the cap is held to.
struct Body {
    std::string* text = nullptr;
    std::FILE* file = nullptr;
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
    if (body.text) {
        body.text->append(data, bytes);
        return true;
    }
    if (!body.file) {
        std::printf("!!! No stream\n");
        return false;
    }
    return std::fwrite(data, 1, bytes, body.file) == bytes;
}

/// One GET within the limits into body, through the program's HTTP; false
/// when there is none, when transfers are aborted or when it failed.
bool perform(const std::string& url, const TransferLimits& limits, Body& body, long& status)
{
    status = 0;
    if (gAbort.load()) {
        return false;
    }
    HttpGet* http = gHttp.load();
    if (!http) {
        std::printf("!!! No network in this program\n");
        return false;
    }
    return http->get(
        url, limits, [&body](const char* data, std::size_t bytes) { return writeBody(data, bytes, body); },
        [] { return gAbort.load(std::memory_order_relaxed); }, status);
}

/// A private temporary file beside path, opened for writing.
std::FILE* openTemporaryBeside(const std::string& path, std::string& temporary)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    temporary = folder + "." + name + ".partXXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temporary.c_str());
    }
    return file;
}

} // namespace

void NetTransfer::setHttpGet(HttpGet* http) { gHttp = http; }

NetTransfer::~NetTransfer()
{
    // A worker still running uses this object: the owner joins first.
    freeResultJSON();
}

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
    return transfer->startWorker(transfer->jsonThread_, transfer->jsonStarted_, &NetTransfer::run) ? transfer : nullptr;
}

NetTransfer* NetTransfer::startDownload(const DownloadList& list, bool callBackAlways, mw::Ref* target,
                                        Callback callback, TransferLimits limits)
{
    NetTransfer* transfer = prepare(target, std::move(callback), limits);
    transfer->downloadList_ = list;
    transfer->callBackAlways_ = callBackAlways;
    return transfer->startWorker(transfer->downloadThread_, transfer->downloadStarted_, &NetTransfer::download)
               ? transfer
               : nullptr;
}

bool NetTransfer::startWorker(pthread_t& thread, bool& started, void* (*body)(void*))
{
    gRunning.fetch_add(1);
    if (pthread_create(&thread, nullptr, body, this) != 0) {
        // The transfer is still only in the deferred-release pool, which deletes it.
        gRunning.fetch_sub(1);
        return false;
    }
    started = true;
    return true;
}

void* NetTransfer::run(void* self)
{
    NetTransfer* transfer = static_cast<NetTransfer*>(self);
    transfer->fetchJSON();
    transfer->finishWorker();
    return nullptr;
}

void* NetTransfer::download(void* self)
{
    NetTransfer* transfer = static_cast<NetTransfer*>(self);
    const bool ok = transfer->fetchFiles();
    if (ok || transfer->callBackAlways_) {
        transfer->finishWorker();
    } else {
        gRunning.fetch_sub(1);
    }
    return nullptr;
}

void NetTransfer::finishWorker()
{
    if (callback_) {
        callback_();
    }
    gRunning.fetch_sub(1);
}

void NetTransfer::fetchJSON()
{
    freeResultJSON();
    std::string text;
    Body body;
    body.text = &text;
    body.cap = limits_.maxBytes;
    long status = 0;
    if (!perform(url_, limits_, body, status)) {
        std::printf("!!! Failed to download: %s\n", url_.c_str());
        return;
    }
    // cJSON refuses nesting deeper than its limit, so hostile depth fails here.
    result_ = cJSON_ParseWithLength(text.data(), text.size());
}

bool NetTransfer::fetchFiles()
{
    bool all = true;
    for (const auto& [url, path] : downloadList_) {
        all = fetchFile(url, path, limits_) && all;
    }
    return all;
}

bool NetTransfer::fetchFile(const std::string& url, const std::string& path, const TransferLimits& limits)
{
    std::string temporary;
    std::FILE* file = openTemporaryBeside(path, temporary);
    if (!file) {
        std::printf("!!! Failed to create file on the disk\n");
        return false;
    }
    Body body;
    body.file = file;
    body.cap = limits.maxBytes;
    long status = 0;
    const bool fetched = perform(url, limits, body, status);
    const bool written = std::fclose(file) == 0;
    bool ok = false;
    if (!fetched) {
        std::printf("!!! Failed to download: %s\n", url.c_str());
    } else if (status != 200 && status != 201) {
        std::printf("!!! Response code: %ld\n", status);
    } else if (!written) {
        std::printf("!!! Failed to create file on the disk\n");
    } else {
        ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        unlink(temporary.c_str());
    }
    return ok;
}

cJSON* NetTransfer::getResultJSON()
{
    if (!jsonStarted_) {
        return result_;
    }
    jsonStarted_ = false;
    if (pthread_join(jsonThread_, nullptr) != 0) {
        return nullptr;
    }
    return result_;
}

bool NetTransfer::getResultDownload()
{
    if (!downloadStarted_) {
        return false;
    }
    downloadStarted_ = false;
    return pthread_join(downloadThread_, nullptr) == 0;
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
    return fetchFile(url ? url : "", path ? path : "", limits);
}

void NetTransfer::abortAll(double waitSeconds)
{
    gAbort.store(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    while (gRunning.load() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void NetTransfer::resetAbort() { gAbort.store(false); }

int NetTransfer::runningWorkers() { return gRunning.load(); }
