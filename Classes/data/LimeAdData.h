#pragma once
#include <string>

#include "data/MasterRecord.h"
#include "engine/base/Ref.h"

// Master-data record: the messenger ad kept in app.db.
// Created value-initialised; the reader that fills it hands it over with one reference.
class LimeAdData : public engine::Ref {
public:
    LimeAdData();
    ~LimeAdData() override;

    MASTER_FIELD(int, No)
    MASTER_FIELD(std::string, Message)
    MASTER_FIELD(std::string, Url)
    MASTER_FIELD(std::string, ImageFile)
    MASTER_FIELD(std::string, CheckScheme)
};
