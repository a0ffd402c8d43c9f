/*
 * Defines the record's defaulted constructor and destructor outside its header.
 */
#include "data/VisitorData.h"

VisitorData::VisitorData() = default;

VisitorData::~VisitorData() = default;
