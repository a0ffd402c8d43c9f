/*
 * Gives the wrestler record its defaulted constructor and destructor.
 */
#include "data/SumoData.h"

SumoData::SumoData() = default;

SumoData::~SumoData() = default;
