#pragma once
#include <string>
#include <vector>

#include "data/MasterRecord.h"
#include "engine/base/Ref.h"

// Master-data record: one hostess of the club; Talks is filled by the club floor, never by a reader.
// Created value-initialised; the reader that fills it hands it over with one reference.
class KyabaData : public engine::Ref {
public:
    KyabaData();
    ~KyabaData() override;

    MASTER_FIELD(int, No)
    MASTER_FIELD(std::string, Name)
    MASTER_FIELD(std::string, Blood)
    MASTER_FIELD(std::string, Zensyoku)
    MASTER_FIELD(std::string, Seikaku)
    MASTER_FIELD(std::string, Comment)
    MASTER_FIELD(std::vector<std::string>, Welcomes)
    MASTER_FIELD(std::string, PresentComment)
    MASTER_FIELD(std::string, Lime)
    MASTER_FIELD(std::string, LimeThanks)
    MASTER_FIELD(std::string, LimeEigyo)
    MASTER_FIELD(int, Level)
    MASTER_FIELD(int, ItemNo)
    MASTER_FIELD(int, MitsugiMoney)
    MASTER_FIELD(std::vector<std::string>, Talks)
    MASTER_FIELD(int, Like1stNo)
    MASTER_FIELD(int, Like2ndNo)
    MASTER_FIELD(int, Like3rdNo)
};
