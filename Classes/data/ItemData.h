#pragma once
#include <string>

#include "data/MasterRecord.h"
#include "engine/base/Ref.h"

// Master-data record: one item: below 100 the shop items, above 100 the club rewards.
// Created value-initialised; the reader that fills it hands it over with one reference.
class ItemData : public engine::Ref {
public:
    ItemData();
    ~ItemData() override;

    MASTER_FIELD(int, No)
    MASTER_FIELD(std::string, Name)
    MASTER_FIELD(std::string, Detail)
};
