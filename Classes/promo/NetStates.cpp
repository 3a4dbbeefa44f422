#include "promo/NetStates.h"

NetStates* NetStates::create() { return mw::createAutoreleased<NetStates>(); }
