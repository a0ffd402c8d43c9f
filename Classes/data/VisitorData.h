#pragma once
#include <string>

#include "data/MasterRecord.h"
#include "engine/base/Ref.h"

// Master-data record: a visitor who may knock at the home-room door.
// Created value-initialised; the reader that fills it hands it over with one reference.
class VisitorData : public engine::Ref {
public:
    VisitorData();
    ~VisitorData() override;

    MASTER_FIELD(int, No)
    MASTER_FIELD(int, Target)
    MASTER_FIELD(float, Rate)
    MASTER_FIELD(int, MinLevel)
    MASTER_FIELD(int, MaxLevel)
    MASTER_FIELD(std::string, Ask)
    MASTER_FIELD(std::string, Answer)
};
