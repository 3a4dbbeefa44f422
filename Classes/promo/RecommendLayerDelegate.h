#pragma once

namespace mw {
class Node;
}

/// Told by the recommendation banner after it put a new picture on show, with
/// the target node set on the banner (only when both are set).
class RecommendLayerDelegate {
public:
    virtual ~RecommendLayerDelegate() = default;
    virtual void recommendLayerDidLoadImage(mw::Node* target) {}
};
