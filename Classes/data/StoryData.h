#pragma once
#include <string>

#include "data/MasterRecord.h"
#include "engine/base/Ref.h"

// Master-data record: one line of a story or cut scene; Level holds the scenario number.
// Created value-initialised; the reader that fills it hands it over with one reference.
class StoryData : public engine::Ref {
public:
    StoryData();
    ~StoryData() override;

    MASTER_FIELD(int, No)
    MASTER_FIELD(int, Level)
    MASTER_FIELD(int, Part)
    MASTER_FIELD(std::string, ImageName)
    MASTER_FIELD(std::string, Message)
};
