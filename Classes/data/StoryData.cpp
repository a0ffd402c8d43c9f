/*
 * Gives the story line record its defaulted constructor and destructor.
 */
#include "data/StoryData.h"

StoryData::StoryData() = default;

StoryData::~StoryData() = default;
