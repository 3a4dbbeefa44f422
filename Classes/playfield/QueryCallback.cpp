#include "playfield/QueryCallback.h"

#include <algorithm>

bool QueryCallback::ReportFixture(b2Fixture* fixture)
{
    b2Body* body = fixture->GetBody();
    if (body->GetType() != b2_dynamicBody || !fixture->TestPoint(point_)) {
        return true;
    }
    if (ignored_ != nullptr && std::find(ignored_->begin(), ignored_->end(), body) != ignored_->end()) {
        return true;
    }
    fixture_ = fixture;
    return false;
}
