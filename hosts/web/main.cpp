// The page's entry points: main (after the page has put the game's files in
// place and loaded the saves), and mw_web_frame, which the page calls from
// requestAnimationFrame until the game has ended.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "FetchHttpGet.h"
#include "WebHost.h"
#include "engine/base/Log.h"
#include "promo/NetTransfer.h"

namespace {

WebHost* gHost = nullptr;

// The feed's address: the build's, unless the site's own storage names
// another ("marblewick.feedUrl", which only pages of this origin can set:
// tests and a packager's check). A string the caller frees.
EM_JS(char*, mw_web_feed_url, (const char* built), {
    let url = UTF8ToString(built);
    try {
        const stored = window.localStorage.getItem('marblewick.feedUrl');
        if (stored !== null) {
            url = stored;
        }
    } catch (e) {
        // No storage (a privacy mode): the build's address.
    }
    const size = lengthBytesUTF8(url) + 1;
    const text = _malloc(size);
    stringToUTF8(url, text, size);
    return text;
});

// Whether this tab holds the site's saves (the page took its lock).
EM_JS(int, mw_web_saving, (), { return Module.marblewickPage.saving ? 1 : 0; });

// What the stage shows, for the page's test hook (window.marblewick.state).
EM_JS(void, mw_web_publish_stage, (const char* stage, int ended), {
    const text = UTF8ToString(stage);
    const words = text.split(' ');
    const at = words.indexOf('layers');
    const layers = at < 0 ? [] : words.slice(at + 1).filter((w) => w !== 'inside').map((w) => w.split('>').pop());
    const state = (window.marblewick = window.marblewick || {}).state = window.marblewick.state || {};
    state.stage = text;
    state.layers = layers;
    state.ready = !ended && text !== 'no scene';
    state.ended = !!ended;
});

// The frames drawn and the game's ticks run so far.
EM_JS(void, mw_web_count_frame, (double ticks), {
    const state = window.marblewick && window.marblewick.state;
    if (state) {
        state.frames = (state.frames || 0) + 1;
        state.ticks = ticks;
    }
});

// The page shows why the game did not start.
EM_JS(void, mw_web_page_failed, (), { Module.marblewickPage.failed(); });

std::string gLastStage;
bool gPublishedEnd = false;

void publishStage()
{
    std::string stage = gHost ? gHost->describeStage() : std::string("no scene");
    const bool ended = gHost == nullptr;
    if (stage != gLastStage || ended != gPublishedEnd) {
        mw_web_publish_stage(stage.c_str(), ended ? 1 : 0);
        gLastStage = std::move(stage);
        gPublishedEnd = ended;
    }
}

} // namespace

// One frame; once the game has ended, window.marblewick.state.ended says so
// (the page does not read a result: a frame that enters the works off the
// frame returns to it before its end).
extern "C" EMSCRIPTEN_KEEPALIVE void mw_web_frame(double nowMilliseconds)
{
    if (gHost == nullptr) {
        return;
    }
    WebHost* host = gHost;
    if (!host->frame(nowMilliseconds / 1000.0)) {
        gHost = nullptr;
    }
    publishStage();
    mw_web_count_frame(static_cast<double>(host->getTicks()));
}

int main()
{
    mw::Log::setLevel(mw::LogLevel::Info);
    NetTransfer::setHttpGet(&FetchHttpGet::instance());
    char* feedUrl = mw_web_feed_url(MARBLEWICK_FEED_URL);
    WebHost::Options options;
    options.feedUrl = feedUrl;
    std::free(feedUrl);
    options.version = MARBLEWICK_VERSION;
    options.saving = mw_web_saving() != 0;
    // Lives as long as the page: the runtime stays after main returns.
    static WebHost host(std::move(options));
    if (!host.start()) {
        MW_LOGE("the game could not start in this browser");
        mw_web_page_failed();
        return 1;
    }
    gHost = &host;
    publishStage();
    return 0;
}
