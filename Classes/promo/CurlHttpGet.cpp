#include "promo/CurlHttpGet.h"

#include <curl/curl.h>

#include <mutex>

namespace {

struct Calls {
    const HttpGet::Sink* sink;
    const std::function<bool()>* aborted;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* userdata)
{
    const Calls* calls = static_cast<const Calls*>(userdata);
    const std::size_t bytes = size * count;
    return (*calls->sink)(data, bytes) ? bytes : 0; // fewer bytes than given: libcurl aborts
}

int abortCheck(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return (*static_cast<const Calls*>(userdata)->aborted)() ? 1 : 0;
}

} // namespace

CurlHttpGet& CurlHttpGet::instance()
{
    static CurlHttpGet http;
    return http;
}

bool CurlHttpGet::get(const std::string& url, const TransferLimits& limits, const Sink& sink,
                      const std::function<bool()>& aborted, long& status)
{
    status = 0;
    // Global set-up is not safe to repeat while other threads use libcurl.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        return false;
    }
    Calls calls{&sink, &aborted};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // worker threads must not get SIGALRM
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortCheck);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &calls);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &calls);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return code == CURLE_OK;
}
