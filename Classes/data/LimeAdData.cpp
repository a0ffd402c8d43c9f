/*
 * Defines the ad record's defaulted constructor and destructor out of line.
 */
#include "data/LimeAdData.h"

LimeAdData::LimeAdData() = default;

LimeAdData::~LimeAdData() = default;
