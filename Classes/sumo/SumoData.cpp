/*
 * Defines the defaulted constructor and destructor, with no logic of its own.
 */
#include "sumo/SumoData.h"

SumoData::SumoData() = default;

SumoData::~SumoData() = default;
