/*
 * Forwards Awake to whichever publisher SDK is current at that moment.
 */
#include "salon/Orbisk.h"

#include "platform/object/Reflect.h"
#include "salon/PublisherSdk.h"

SALON_REGISTER(Orbisk, Component) {}

void Orbisk::Awake() { PublisherSdk::Current().Initialize(); }
