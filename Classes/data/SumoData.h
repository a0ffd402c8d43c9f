#pragma once
#include <string>

#include "data/MasterRecord.h"
#include "engine/base/Ref.h"

// Master-data record: one wrestler; Rate is computed by the reader, Waku is set by the draw.
// Created value-initialised; the reader that fills it hands it over with one reference.
class SumoData : public engine::Ref {
public:
    SumoData();
    ~SumoData() override;

    MASTER_FIELD(int, No)
    MASTER_FIELD(std::string, Name)
    MASTER_FIELD(int, Level)
    MASTER_FIELD(int, Race)
    MASTER_FIELD(float, Rate)
    MASTER_FIELD(int, Waku)
    MASTER_FIELD(std::string, CallName)
    MASTER_FIELD(std::string, Rank)
};
