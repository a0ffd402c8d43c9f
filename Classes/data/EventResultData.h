#pragma once
#include <string>

#include "data/MasterRecord.h"
#include "engine/base/Ref.h"

// Master-data record: one line of the result of a choice; isChange shows the choice's result picture.
// Created value-initialised; the reader that fills it hands it over with one reference.
class EventResultData : public engine::Ref {
public:
    EventResultData();
    ~EventResultData() override;

    MASTER_FIELD(int, Level)
    MASTER_FIELD(int, EpisodeNo)
    MASTER_FIELD(int, SelectNo)
    MASTER_FIELD(std::string, Episode)
    MASTER_FIELD(int, No)
    MASTER_FIELD(bool, isChange)
    MASTER_FIELD(std::string, ImageName)
    MASTER_FIELD(std::string, Message)
};
