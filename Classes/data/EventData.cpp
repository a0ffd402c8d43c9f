/*
 * Only the defaulted constructor and destructor; the fields are declared in the header.
 */
#include "data/EventData.h"

EventData::EventData() = default;

EventData::~EventData() = default;
