#pragma once
#include <string>

#include "data/MasterRecord.h"
#include "engine/base/Ref.h"

// Master-data record: one part-time job of a life level.
// Created value-initialised; the reader that fills it hands it over with one reference.
class WorkData : public engine::Ref {
public:
    WorkData();
    ~WorkData() override;

    MASTER_FIELD(int, No)
    MASTER_FIELD(std::string, Name)
    MASTER_FIELD(int, Level)
    MASTER_FIELD(int, Money)
    MASTER_FIELD(int, Min)
};
