#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

#include "promo/HttpGet.h"

struct cJSON;

/// HTTP GET of the promotion feed (parsed as JSON) and of promotion pictures
/// (saved to files), through the `HttpGet` the program installs with
/// `setHttpGet` (the game's hosts install `CurlHttpGet`; a program that
/// installs none, such as the tools, links no network library and its
/// transfers fail). Only http and https are spoken, also across redirects.
///
/// The asynchronous forms run one POSIX worker thread per transfer and call
/// the completion call-back on that worker as its last action: the call-back
/// must only do what is safe off the main thread (the game's clear an atomic
/// flag). The caller retains the returned transfer at once and keeps it until
/// it has joined the worker with `getResultJSON` / `getResultDownload`.
///
/// A picture is written to a temporary file beside its destination and renamed
/// into place only when it arrived whole with status 200 or 201; a failed or
/// capped download leaves no file behind. `abortAll` ends every running
/// transfer within about a second (at shutdown).
///
/// Messages go to standard output, as the other persistence and network
/// classes write theirs.
class NetTransfer : public mw::Ref {
public:
    using Callback = std::function<void()>;
    using DownloadList = std::vector<std::pair<std::string, std::string>>; ///< (url, destination path)

    ~NetTransfer() override;

    /// Fetches url and parses it as JSON on a worker; then (target->*callback)()
    /// on the worker, whether or not a result exists. Autoreleased; null when
    /// the thread cannot be started (no call-back follows).
    template <typename T>
    static NetTransfer* loadJSON(const char* url, T* target, void (T::*callback)(),
                                 TransferLimits limits = TransferLimits::feed())
    {
        return startJSON(url, target, bind(target, callback), limits);
    }
    /// Saves url to path on a worker; the call-back follows only on success.
    template <typename T>
    static NetTransfer* downloadFile(const char* url, const char* path, T* target, void (T::*callback)(),
                                     TransferLimits limits = TransferLimits::picture())
    {
        return startDownload(DownloadList{{url, path}}, false, target, bind(target, callback), limits);
    }
    /// Saves each url to its path in list order (failures do not stop the
    /// batch); then the call-back once. An empty list calls back at once.
    template <typename T>
    static NetTransfer* downloadFileList(const DownloadList& list, T* target, void (T::*callback)(),
                                         TransferLimits limits = TransferLimits::picture())
    {
        return startDownload(list, true, target, bind(target, callback), limits);
    }

    /// Joins the JSON worker; the parsed tree (owned by this transfer), or null
    /// when the request or the parse failed or the join failed.
    cJSON* getResultJSON();
    /// Joins the download worker; true when the join succeeded (not whether
    /// the downloads did).
    bool getResultDownload();
    /// The parsed tree without joining (synchronous transfers).
    cJSON* getResultJSONSynchronous() const { return result_; }
    /// Deletes the parsed tree.
    void freeResultJSON();

    /// Fetches and parses url on the calling thread. Autoreleased; null when
    /// the request or the parse failed.
    static NetTransfer* loadJSONSynchronous(const char* url, TransferLimits limits = TransferLimits::feed());
    /// Saves url to path on the calling thread; true with status 200 or 201.
    static bool downloadFileSynchronous(const char* url, const char* path,
                                        TransferLimits limits = TransferLimits::picture());

    /// Installs the HTTP GET every transfer runs on (not owned; it must outlive
    /// the transfers). Null, the start, makes every transfer fail.
    static void setHttpGet(HttpGet* http);

    /// Aborts every running transfer (they fail and their workers end within
    /// about a second) and waits up to `waitSeconds` for the workers to finish.
    /// New transfers fail at once afterwards.
    static void abortAll(double waitSeconds = 2.0);
    /// Allows transfers again after `abortAll` (tests).
    static void resetAbort();
    /// Workers started and not yet finished.
    static int runningWorkers();

private:
    NetTransfer() = default;
    bool init() { return true; }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    template <typename T>
    static Callback bind(T* target, void (T::*callback)())
    {
        return [target, callback] { (target->*callback)(); };
    }
    static NetTransfer* startJSON(const char* url, mw::Ref* target, Callback callback, TransferLimits limits);
    static NetTransfer* startDownload(const DownloadList& list, bool callBackAlways, mw::Ref* target,
                                      Callback callback, TransferLimits limits);
    /// A new autoreleased transfer reporting to target.
    static NetTransfer* prepare(mw::Ref* target, Callback callback, TransferLimits limits);
    /// Starts body on thread; started records that the thread is to be joined.
    bool startWorker(pthread_t& thread, bool& started, void* (*body)(void*));
    static void* run(void* self);
    static void* download(void* self);

    /// Fetches url_ into result_.
    void fetchJSON();
    /// Fetches every pair of the list; true when all of them arrived.
    bool fetchFiles();
    static bool fetchFile(const std::string& url, const std::string& path, const TransferLimits& limits);
    void finishWorker();

    Callback callback_;
    mw::Ref* target_ = nullptr; ///< not retained: the caller keeps it alive
    pthread_t jsonThread_{};
    pthread_t downloadThread_{};
    bool jsonStarted_ = false;
    bool downloadStarted_ = false;
    std::string url_;
    DownloadList downloadList_;
    bool callBackAlways_ = false;
    TransferLimits limits_ = TransferLimits::feed();
    cJSON* result_ = nullptr;
};
