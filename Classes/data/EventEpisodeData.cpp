/*
 * Defaulted construction and destruction only; the header declares the record's fields.
 */
#include "data/EventEpisodeData.h"

EventEpisodeData::EventEpisodeData() = default;

EventEpisodeData::~EventEpisodeData() = default;
