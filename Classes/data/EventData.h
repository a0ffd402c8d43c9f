#pragma once
#include <string>

#include "data/MasterRecord.h"
#include "engine/base/Ref.h"

// Master-data record: one episode event with its three choices.
// Created value-initialised; the reader that fills it hands it over with one reference.
class EventData : public engine::Ref {
public:
    EventData();
    ~EventData() override;

    MASTER_FIELD(int, Level)
    MASTER_FIELD(int, EpisodeNo)
    MASTER_FIELD(std::string, Episode)
    MASTER_FIELD(std::string, Select1)
    MASTER_FIELD(std::string, Select2)
    MASTER_FIELD(std::string, Select3)
    MASTER_FIELD(std::string, Result1)
    MASTER_FIELD(std::string, Result2)
    MASTER_FIELD(std::string, Result3)
    MASTER_FIELD(int, ResultStatus1)
    MASTER_FIELD(int, ResultStatus2)
    MASTER_FIELD(int, ResultStatus3)
};
