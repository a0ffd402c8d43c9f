/*
 * Nothing beyond a defaulted constructor and destructor; fields sit in the header.
 */
#include "data/EventResultData.h"

EventResultData::EventResultData() = default;

EventResultData::~EventResultData() = default;
