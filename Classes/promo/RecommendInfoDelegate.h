#pragma once

namespace mw {
class Dictionary;
class Ref;
}

/// Told by `RecommendInfo` when the promotion feed is ready and when an app's
/// pictures are on disk. Both run on the main thread.
class RecommendInfoDelegate {
public:
    virtual ~RecommendInfoDelegate() = default;
    /// The feed has become the info dictionary info ({"apps": [app, ...]}).
    virtual void recommendInfoRequestSucess(mw::Dictionary* info) {}
    /// The pictures asked for are on disk; sender is always null.
    virtual void recommendInfoCheckSucess(mw::Ref* sender) {}
};
