#pragma once
#include <string>

#include "data/MasterRecord.h"
#include "engine/base/Ref.h"

// Master-data record: one line of an episode event's opening.
// Created value-initialised; the reader that fills it hands it over with one reference.
class EventEpisodeData : public engine::Ref {
public:
    EventEpisodeData();
    ~EventEpisodeData() override;

    MASTER_FIELD(int, Level)
    MASTER_FIELD(int, EpisodeNo)
    MASTER_FIELD(std::string, Episode)
    MASTER_FIELD(int, No)
    MASTER_FIELD(std::string, ImageName)
    MASTER_FIELD(std::string, Message)
};
