#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

/// A Python HTTP server on 127.0.0.1 (script: tests/Classes/promo/test_server.py)
/// started for one test and killed at the end. It prints its port, then one
/// "GET /path" line per request, which this class collects.
class HttpTestServer {
public:
    /// Starts the server over folder (served under /files/). Throws when it does not come up.
    explicit HttpTestServer(const std::string& folder)
    {
        int out[2];
        if (::pipe(out) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // A test that crashes must not leave its server behind.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            const std::string script = std::string(MW_SOURCE_DIR) + "/tests/Classes/promo/test_server.py";
            ::execlp("python3", "python3", script.c_str(), folder.c_str(), static_cast<char*>(nullptr));
            std::perror("python3");
            ::_exit(127);
        }
        ::close(out[1]);
        stream_ = ::fdopen(out[0], "r");
        char line[256];
        if (!stream_ || !std::fgets(line, sizeof line, stream_) || std::atoi(line) <= 0) {
            stop();
            throw std::runtime_error("the test HTTP server (python3) did not start");
        }
        port_ = std::atoi(line);
        reader_ = std::thread([this] {
            char request[1024];
            while (std::fgets(request, sizeof request, stream_)) {
                std::string text(request);
                text.erase(text.find_last_not_of("\r\n") + 1);
                std::lock_guard lock(mutex_);
                requests_.push_back(text);
                arrived_.notify_all();
            }
        });
    }
    ~HttpTestServer() { stop(); }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    /// "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    /// Whether the server was asked for path. The server says so on a pipe
    /// before it answers, and the line may still be on its way when the
    /// client is done: it is waited for, up to a few seconds.
    bool saw(const std::string& path) const
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(3), [&] {
            return std::find(requests_.begin(), requests_.end(), "GET " + path) != requests_.end();
        });
    }

    /// Waits, up to a few seconds, until at least count requests have
    /// arrived (their lines may still be on the pipe when the client is done);
    /// false when fewer came.
    bool waitForRequests(int count) const
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(3),
                                 [&] { return static_cast<int>(requests_.size()) >= count; });
    }

    int requestCount() const
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(requests_.size());
    }

private:
    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (reader_.joinable()) {
            reader_.join();
        }
        if (stream_) {
            std::fclose(stream_);
            stream_ = nullptr;
        }
    }

    pid_t pid_ = -1;
    int port_ = 0;
    std::FILE* stream_ = nullptr;
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<std::string> requests_;
};

} // namespace testsupport
