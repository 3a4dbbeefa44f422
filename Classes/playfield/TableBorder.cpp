#include "playfield/TableBorder.h"

#include "playfield/PhysicsUnits.h"

#include "engine/base/Log.h"
#include "engine/base/String.h"

#include "assets/ResourceManager.h"

TableBorder* TableBorder::create(b2World* world, const mw::Vec2& position, const mw::Size& size)
{
    TableBorder* table = new TableBorder();
    if (!table->initWithWorld(world, position, size)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

bool TableBorder::initWithWorld(b2World* world, const mw::Vec2& position, const mw::Size& size)
{
    world_ = world;
    const mw::String* frame = ResourceManager::defaultResourceManager()->getResourceName("play_platform");
    if (!Sprite::init() || frame == nullptr || !setSpriteFrame(frame->getString())) {
        MW_LOGW("TableBorder: no table frame");
        return false;
    }

    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(position.x / PhysicsUnits::kPointsPerMetre, position.y / PhysicsUnits::kPointsPerMetre);
    def.bullet = true;
    def.userData.pointer = userDataFor(this);
    b2Body* body = world->CreateBody(&def);

    const float halfWidth = 0.5f * size.width / PhysicsUnits::kPointsPerMetre;
    const float top = 0.4f * size.height / PhysicsUnits::kPointsPerMetre;
    const float bottom = -0.5f * size.height / PhysicsUnits::kPointsPerMetre;
    const b2Vec2 vertices[] = {{-halfWidth, top}, {-halfWidth, bottom}, {halfWidth, bottom}, {halfWidth, top}};
    b2PolygonShape plank;
    plank.Set(vertices, 4);
    b2FixtureDef fixture;
    fixture.shape = &plank;
    fixture.density = 5.0f;
    fixture.friction = 1.0f;
    fixture.restitution = 0.0f;
    body->CreateFixture(&fixture);
    setBody(body);
    return true;
}

void TableBorder::setTablePosition(const mw::Vec2& position)
{
    if (b2Body* body = getBody()) {
        body->SetTransform(b2Vec2(position.x / PhysicsUnits::kPointsPerMetre, position.y / PhysicsUnits::kPointsPerMetre), 0.0f);
    }
}
