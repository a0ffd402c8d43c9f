#pragma once
#include <string>

#include "data/MasterRecord.h"
#include "engine/base/Ref.h"

// Master-data record: one present that can be given in the club.
// Created value-initialised; the reader that fills it hands it over with one reference.
class KyabaGoodsData : public engine::Ref {
public:
    KyabaGoodsData();
    ~KyabaGoodsData() override;

    MASTER_FIELD(int, No)
    MASTER_FIELD(std::string, Name)
    MASTER_FIELD(int, Level)
    MASTER_FIELD(int, Price)
};
