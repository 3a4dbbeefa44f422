#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/runtime/OffFrameWork.h"

#include "promo/HttpGet.h"

struct cJSON;

/// HTTP GET of the promotion feed (parsed as JSON) and of promotion pictures
/// (saved to files), through the `HttpGet` the program installs with
/// `setHttpGet` (the game's hosts install `CurlHttpGet`; a program that
/// installs none, such as the tools, links no network library and its
/// transfers fail). Only http and https are spoken, also across redirects.
///
/// The asynchronous forms run one worker per transfer (mw::OffFrameWork: a
/// thread, or steps between frames in a page), owned by the transfer, and call the completion call-back on that worker as its last
/// action: the call-back must only do what is safe off the main thread (the
/// game's clear an atomic flag). The caller retains the returned transfer at
/// once and joins the worker with `getResultJSON` / `getResultDownload`;
/// destroying a transfer whose worker still runs aborts it and joins it,
/// which takes about a second at most (never a transfer's time-out).
///
/// A download is held in memory (within its cap) and replaces its destination
/// atomically (mw::FileUtils::writeFileAtomically) only when it arrived whole
/// with status 200 or 201 and passed the caller's check, which runs on the
/// worker; any other download leaves no file behind. Each transfer has its own
/// abort flag; `abortAll` sets it on every transfer alive (at shutdown), so all
/// of them end within about a second.
///
/// Messages go to standard output, as the other persistence and network
/// classes write theirs.
class NetTransfer : public mw::Ref {
public:
    using Callback = std::function<void()>;
    using DownloadList = std::vector<std::pair<std::string, std::string>>; ///< (url, destination path)
    /// Decides on the worker whether a download that arrived whole is kept:
    /// (url, destination path, body) → true to save it. Must be safe off the main thread.
    using Check = std::function<bool(const std::string&, const std::string&, const std::vector<std::uint8_t>&)>;
    /// How one download of a list ended.
    enum class DownloadOutcome {
        Saved,   ///< the destination holds the body
        Failed,  ///< no answer: no connection, a time-out, an abort, or the disk refused the file
        Refused, ///< the server's answer is not to be kept: an error status, over the cap, or refused by the check
    };

    /// Where a transfer's worker is.
    enum class State {
        Idle,     ///< no worker was started (or a synchronous transfer)
        Running,  ///< the worker is fetching
        Finished, ///< the worker has ended (joined or not)
    };

    ~NetTransfer() override;

    /// Fetches url and parses it as JSON on a worker; then (target->*callback)()
    /// on the worker, whether or not a result exists. Only a body answered
    /// with status 200 or 201 is parsed; any other status gives no result.
    /// Autoreleased; null when the thread cannot be started (no call-back follows).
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
    /// batch), keeping only what check (when given) accepts; then the
    /// call-back once. An empty list calls back at once.
    template <typename T>
    static NetTransfer* downloadFileList(const DownloadList& list, T* target, void (T::*callback)(),
                                         TransferLimits limits = TransferLimits::picture(), Check check = Check())
    {
        return startDownload(list, true, target, bind(target, callback), limits, std::move(check));
    }

    /// Joins the JSON worker; the parsed tree (owned by this transfer), or null
    /// when the request failed, answered another status than 200 or 201, did
    /// not parse, or the join failed.
    cJSON* getResultJSON();
    /// Joins the download worker; true when the join succeeded (not whether
    /// the downloads did).
    bool getResultDownload();
    /// How each download of the list ended, in list order; read after
    /// `getResultDownload` has joined the worker.
    const std::vector<DownloadOutcome>& getDownloadOutcomes() const { return outcomes_; }
    /// The parsed tree without joining (synchronous transfers).
    cJSON* getResultJSONSynchronous() const { return result_; }
    /// Deletes the parsed tree.
    void freeResultJSON();

    /// Fetches and parses url on the calling thread (status 200 or 201 only,
    /// as loadJSON). Autoreleased; null when the request or the parse failed.
    static NetTransfer* loadJSONSynchronous(const char* url, TransferLimits limits = TransferLimits::feed());
    /// Saves url to path on the calling thread; true with status 200 or 201.
    static bool downloadFileSynchronous(const char* url, const char* path,
                                        TransferLimits limits = TransferLimits::picture());

    /// Installs the HTTP GET every transfer runs on (not owned; it must outlive
    /// the transfers). Null, the start, makes every transfer fail.
    static void setHttpGet(HttpGet* http);

    /// Where this transfer's worker is.
    State getState() const { return state_.load(std::memory_order_acquire); }
    /// Makes this transfer fail: its worker ends within about a second.
    void abort() { abort_.store(true, std::memory_order_relaxed); }

    /// Aborts every transfer alive (they fail and their workers end within
    /// about a second) and waits up to `waitSeconds` for the workers to finish.
    /// New transfers fail at once afterwards, until `resetAbort`.
    static void abortAll(double waitSeconds = 2.0);
    /// Allows transfers again after `abortAll` (tests).
    static void resetAbort();
    /// Workers started and not yet finished.
    static int runningWorkers();

private:
    NetTransfer() = default;
    bool init();
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    template <typename T>
    static Callback bind(T* target, void (T::*callback)())
    {
        return [target, callback] { (target->*callback)(); };
    }
    static NetTransfer* startJSON(const char* url, mw::Ref* target, Callback callback, TransferLimits limits);
    static NetTransfer* startDownload(const DownloadList& list, bool callBackAlways, mw::Ref* target,
                                      Callback callback, TransferLimits limits, Check check = Check());
    /// A new autoreleased transfer reporting to target.
    static NetTransfer* prepare(mw::Ref* target, Callback callback, TransferLimits limits);
    /// Starts body on this transfer's worker; false when no thread could start.
    bool startWorker(void (NetTransfer::*body)());
    void run();
    void download();

    /// Fetches url_ into result_.
    void fetchJSON();
    /// Fetches every pair of the list; true when all of them arrived.
    bool fetchFiles();
    static DownloadOutcome fetchFile(const std::string& url, const std::string& path, const TransferLimits& limits,
                                     const Check& check, const std::atomic<bool>& abort);
    /// Marks the worker finished, calls back when callBack, and counts it out.
    void finishWorker(bool callBack);

    Callback callback_;
    mw::Ref* target_ = nullptr; ///< not retained: the caller keeps it alive
    std::atomic<bool> abort_{false};
    std::atomic<State> state_{State::Idle};
    std::string url_;
    DownloadList downloadList_;
    Check check_;
    std::vector<DownloadOutcome> outcomes_; ///< written by the worker, read after the join
    bool callBackAlways_ = false;
    TransferLimits limits_ = TransferLimits::feed();
    cJSON* result_ = nullptr;
    mw::OffFrameWork worker_; ///< last: joined before the fields it uses go
};
