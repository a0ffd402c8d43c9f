/*
 * Defines the record's defaulted constructor and destructor outside its header.
 */
#include "data/WorkData.h"

WorkData::WorkData() = default;

WorkData::~WorkData() = default;
